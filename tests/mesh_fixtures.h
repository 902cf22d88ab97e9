// Small helpers for the object format tests: temporary files, records built in the test,
// captured standard output and a recording message sink.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "file_size_limit.h"
#include "temp_dir.h"
#include "mesh/mesh.h"
#include "base/error.h"

namespace fixtures {

using ::TempDir;

inline void write_file(const std::string& path, const std::string& bytes)
{
    std::ofstream out(path, std::ios::binary);
    out << bytes;
}

inline std::string slurp(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// Names of the files in a directory, sorted, separated by blanks.
inline std::string listing(const std::string& dir)
{
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(dir))
        names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    std::string out;
    for (const auto& n : names)
        out += n + " ";
    return out;
}

template <typename T>
T* copy_array(const std::vector<T>& v)
{
    if (v.empty())
        return nullptr;
    T* a = static_cast<T*>(malloc(sizeof(T) * v.size()));
    memcpy(a, v.data(), sizeof(T) * v.size());
    return a;
}

// A record as a reader would leave it: its arrays malloc'ed, normals computed.
inline MeshObject make_object(const std::vector<Point3f>& points, const std::vector<MeshTriangle>& triangles,
                              const std::vector<TriangleUV>& uvs = {})
{
    MeshObject o;
    o.point_count = static_cast<uint32_t>(points.size());
    o.points = copy_array(points);
    o.triangle_count = static_cast<uint32_t>(triangles.size());
    o.triangles = copy_array(triangles);
    o.triangle_uvs = copy_array(uvs);
    if (!triangles.empty()) {
        o.normals = static_cast<Point3f*>(malloc(sizeof(Point3f) * triangles.size()));
        compute_normals(o);
    }
    return o;
}

// True when the record is as CloseObj leaves it.
inline bool is_empty(const MeshObject& o)
{
    return o.point_count == 0 && o.triangle_count == 0 && !o.points && !o.triangles && !o.normals &&
           !o.triangle_uvs && !o.point_uvs;
}

// Runs fn and returns what it printed on standard output.
inline std::string captured_stdout(const std::function<void()>& fn)
{
    fflush(stdout);
    testing::internal::CaptureStdout();
    fn();
    fflush(stdout);
    return testing::internal::GetCapturedStdout();
}

// Records every Error text while it lives.
class ErrorRecorder {
public:
    ErrorRecorder()
    {
        texts().clear();
        set_error_sink(&ErrorRecorder::record);
    }
    ~ErrorRecorder() { set_error_sink(nullptr); }
    static std::vector<std::string>& texts()
    {
        static std::vector<std::string> t;
        return t;
    }

private:
    static void record(const char* text) { texts().emplace_back(text); }
};

// Records every Error given with a detail, as "text | detail", while it lives. Made after
// an ErrorRecorder (a new plain sink resets the detail sink).
class DetailRecorder {
public:
    DetailRecorder()
    {
        shown().clear();
        set_error_detail_sink(&DetailRecorder::record);
    }
    ~DetailRecorder() { set_error_detail_sink(nullptr); }
    static std::vector<std::string>& shown()
    {
        static std::vector<std::string> s;
        return s;
    }

private:
    static void record(const char* text, const char* detail) { shown().push_back(std::string(text) + " | " + detail); }
};

}  // namespace fixtures
