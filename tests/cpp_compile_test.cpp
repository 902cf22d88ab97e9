// What the C++ export writes compiles: exported files handed to the C++ compiler.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdio>
#include <string>
#include <sys/wait.h>

#include "editing/editing.h"
#include "mesh_fixtures.h"

using namespace fixtures;

namespace {

// Runs the compiler on the arguments; returns its exit status and puts what it said in out.
int compile(const std::string& arguments, std::string& out)
{
    const std::string command = std::string(POLYSKIN_CXX) + " " + arguments + " 2>&1";
    FILE* p = popen(command.c_str(), "r");
    if (!p)
        return -1;
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, p)) > 0)
        out.append(buf, n);
    const int status = pclose(p);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

struct ExportCase {
    const char* what;
    const char* name;
    MeshObject object;
    float scale;
};

TEST(CppExportCompiles, EveryExportedFileIsValidSource)
{
    const float inf = INFINITY, nan = NAN;
    const std::vector<Point3f> square = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
    const TriangleUV uv = {{{0, 0}, {1, 0}, {1, 1}}};
    ExportCase cases[] = {
        {"a plain square", "box", make_object(square, {{{0, 1, 2}}, {{0, 2, 3}}}, {uv, uv}), 1},
        // Collinear and coincident corners: every such triangle has a NaN normal.
        {"degenerate triangles", "degenerate",
         make_object({{0, 0, 0}, {1, 1, 1}, {2, 2, 2}, {5, 5, 5}}, {{{0, 1, 2}}, {{3, 3, 3}}, {{0, 0, 1}}, {{0, 1, 3}}},
                     {uv, uv, uv, uv}),
         1},
        // Scaled past the largest float: infinite points.
        {"extreme values", "_1",
         make_object({{FLT_MAX, -FLT_MAX, 1e-45f}, {-0.0f, 3e38f, -1e-38f}, {1, 2, 3}}, {{{0, 1, 2}}},
                     {{{{nan, -nan}, {inf, -inf}, {FLT_MAX, -0.0f}}}}),
         4},
        {"a name that starts with a digit", "1box", make_object(square, {{{0, 1, 2}}}), 1},
        {"points only, no name", "", make_object(square, {}), 1},
    };
    // A record whose normals are missing gets them computed for the export.
    free(cases[3].object.normals);
    cases[3].object.normals = nullptr;

    TempDir dir;
    std::string sources;
    for (ExportCase& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string path = dir.file(std::string("export_") + c.name + ".cpp");
        ErrorRecorder errors;
        scalex = scaley = scalez = c.scale;
        save_cpp(path.c_str(), c.name, c.object);
        scalex = scaley = scalez = 1.0f;
        ASSERT_TRUE(errors.texts().empty());
        std::string out;
        EXPECT_EQ(compile("-std=c++17 -fsyntax-only -Wall -Wextra -Werror -x c++ " + path, out), 0) << out;
        sources += " " + path;
        CloseObj(c.object);
    }

    // The values are the ones exported: NaN and infinity included.
    const std::string program = dir.file("check.cpp");
    write_file(program, "#include \"export_degenerate.cpp\"\n#include \"export__1.cpp\"\n"
                        "int main() {\n"
                        "    return !(std::isnan(NRMSdegenerate[0][0]) && std::isnan(NRMSdegenerate[1][2]) &&\n"
                        "             std::isnan(NRMSdegenerate[3][0]) && std::isinf(PNTS_1[0][0]) && PNTS_1[0][1] < 0 &&\n"
                        "             std::isinf(PNTS_1[1][1]) && std::isnan(TTRJ_1[0][0][1]) && TTRJ_1[0][1][1] < 0 &&\n"
                        "             std::signbit(TTRJ_1[0][0][1]) && PNTS_1[2][2] == 12);\n"
                        "}\n");
    std::string out;
    const std::string binary = dir.file("check");
    ASSERT_EQ(compile("-std=c++17 -I" + dir.path.string() + " -o " + binary + " " + program, out), 0) << out;
    EXPECT_EQ(system(binary.c_str()), 0);
}

}  // namespace
