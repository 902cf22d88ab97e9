// What every test that touches files shares: a directory of its own and reading a file back.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>
#include <vector>

// A directory of its own for a test, removed with everything in it afterwards.
class TempDir {
public:
    explicit TempDir(const char* prefix = "polyskin_test")
    {
        std::string pattern = (std::filesystem::temp_directory_path() / (std::string(prefix) + ".XXXXXX")).string();
        if (mkdtemp(pattern.data()))
            path = pattern;
    }
    ~TempDir()
    {
        std::error_code ec;
        if (!path.empty())
            std::filesystem::remove_all(path, ec);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    // The path of a name inside the directory.
    std::string file(const std::string& name) const { return (path / name).string(); }

    // The names of what the directory holds, sorted.
    std::vector<std::string> names() const
    {
        std::vector<std::string> out;
        for (const auto& entry : std::filesystem::directory_iterator(path))
            out.push_back(entry.path().filename().string());
        std::sort(out.begin(), out.end());
        return out;
    }

    // Writes the bytes (any container of chars or bytes) to a file of that name; returns its path.
    template <class Container>
    std::string write(const std::string& name, const Container& bytes) const
    {
        const std::string p = file(name);
        std::ofstream out(p, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
        return p;
    }
    std::string write(const std::string& name, const std::vector<uint8_t>& bytes) const
    {
        return write<std::vector<uint8_t>>(name, bytes);
    }

    std::filesystem::path path;
};

// The whole content of a file, or empty when it cannot be read.
inline std::string read_file(const std::filesystem::path& p)
{
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The same as bytes.
inline std::vector<uint8_t> read_bytes(const std::filesystem::path& p)
{
    const std::string s = read_file(p);
    return std::vector<uint8_t>(s.begin(), s.end());
}
