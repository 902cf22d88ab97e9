// Helpers for the LightWave tests: temporary files, stdout capture, a recording message
// sink and record checks.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

#include "iff_builder.h"
#include "temp_dir.h"
#include "mesh/mesh.h"
#include "base/error.h"

// A file in a temporary directory of its own, removed at the end of the test.
class TempFile {
public:
    explicit TempFile(const std::string& name) : name_(name), path_(dir_.file(name)) {}
    explicit TempFile(const std::string& name, const Bytes& contents) : TempFile(name) { write(contents); }
    void write(const Bytes& contents) const { dir_.write(name_, contents); }
    Bytes read() const { return read_bytes(path_); }
    const char* path() const { return path_.c_str(); }

private:
    TempDir dir_{"polyskin_lw"};
    std::string name_;
    std::string path_;
};

// Records every text shown through Error while it lives.
class ErrorRecorder {
public:
    ErrorRecorder()
    {
        texts().clear();
        set_error_sink([](const char* text) { texts().emplace_back(text); });
    }
    ~ErrorRecorder() { set_error_sink(nullptr); }
    const std::vector<std::string>& shown() const { return texts(); }

private:
    static std::vector<std::string>& texts()
    {
        static std::vector<std::string> t;
        return t;
    }
};

// True when the record is as CloseObj leaves it.
inline bool record_empty(const MeshObject& o)
{
    return o.point_count == 0 && o.triangle_count == 0 && !o.points && !o.triangles && !o.normals
           && !o.triangle_uvs && !o.point_uvs;
}

// True when the record is a consistent loaded object: arrays present for its counts and
// every index inside the points.
inline bool record_consistent(const MeshObject& o)
{
    if ((o.point_count != 0) != (o.points != nullptr) || o.point_uvs)
        return false;
    if (o.triangle_count && (!o.triangles || !o.normals || !o.triangle_uvs))
        return false;
    return indices_in_range(o);
}


// What a reader did with one file: its result, everything it printed and every text it
// showed through Error.
struct LoadResult {
    int result;
    std::string out;
    std::vector<std::string> shown;
    LoadReport report;
};

// Writes bytes to a temporary file and runs the reader (LoadLWObj or LoadLW6Obj) on it.
template <class Reader>
LoadResult load_bytes(Reader reader, const Bytes& bytes, MeshObject& object)
{
    TempFile file("load.lwo", bytes);
    ErrorRecorder errors;
    LoadReport report;
    testing::internal::CaptureStdout();
    const int result = reader(object, file.path(), &report);
    fflush(stdout);
    return {result, testing::internal::GetCapturedStdout(), errors.shown(), report};
}

// A file a reader must refuse, and everything it prints doing so.
struct Refusal {
    const char* what;
    Bytes file;
    const char* out;
};

// Runs the reader on each file: each fails with exactly its printed text, shows nothing
// through Error and leaves the record empty. Then a path that does not open fails with
// "Cannot open file!\n".
template <class Reader, size_t N>
void expect_refusals(Reader reader, const Refusal (&cases)[N])
{
    for (const Refusal& c : cases) {
        SCOPED_TRACE(c.what);
        MeshObject o;
        const LoadResult r = load_bytes(reader, c.file, o);
        EXPECT_EQ(r.result, 1);
        EXPECT_EQ(r.out, c.out);
        EXPECT_TRUE(r.shown.empty());
        EXPECT_TRUE(record_empty(o));
        CloseObj(o);
    }

    MeshObject o;
    testing::internal::CaptureStdout();
    EXPECT_EQ(reader(o, "/nonexistent/dir/object.lwo", nullptr), 1);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Cannot open file!\n");
}

// Runs the reader on every prefix of a valid file, cut as it is (the FORM then claims more
// than the file holds) and with the FORM size set to what is left (the chunks then do): each
// ends in a clean failure with an empty record or in a consistent object.
template <class Reader>
void expect_every_prefix_clean(Reader reader, const Bytes& file)
{
    MeshObject whole;
    ASSERT_EQ(load_bytes(reader, file, whole).result, 0);
    CloseObj(whole);
    for (size_t n = 0; n < file.size(); ++n) {
        Bytes cut(file.begin(), file.begin() + static_cast<long>(n));
        for (int patched = 0; patched < 2; ++patched) {
            if (patched && n >= 8) {
                const uint32_t size = static_cast<uint32_t>(n - 8);
                for (int i = 0; i < 4; ++i)
                    cut[4 + i] = static_cast<unsigned char>(size >> (24 - 8 * i));
            }
            MeshObject o;
            const LoadResult r = load_bytes(reader, cut, o);
            if (r.result == 1)
                EXPECT_TRUE(record_empty(o)) << n;
            else
                EXPECT_TRUE(record_consistent(o)) << n;
            CloseObj(o);
        }
    }
}
