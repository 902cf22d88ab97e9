// The C++ source export.
#include <gtest/gtest.h>

#include <cmath>

#include "editing/editing.h"
#include "lightwave_fixture.h"
#include "lwo2_objects.h"
#include "mesh_fixtures.h"

namespace {

// Builds the string from the whole range of bytes, so a zero byte in the file would not cut the
// text short.
std::string text_of(const TempFile& file)
{
    const Bytes b = file.read();
    return std::string(b.begin(), b.end());
}

// The sample loop as it stands in the exported file, inside a comment there. The name box and the
// count of 2 are fixed in the text, so it fits only an object of that name with two triangles.
const char* const loop_box =
    "\n\t/*for( int i=0 ; i < 2 ; i++)\n\t\t{\n"
    "\t\tglBegin( GL_TRIANGLES );\n"
    "\t\tglTexCoord2f( TTRJbox[i][0][0] , TTRJbox[i][0][1] ); \n"
    "\t\tglVertex3f( PNTSbox[TROJbox[i][0]][0] , PNTSbox[TROJbox[i][0]][1] , PNTSbox[TROJbox[i][0]][2] );\n"
    "\t\tglTexCoord2f( TTRJbox[i][1][0] , TTRJbox[i][1][1] ); \n"
    "\t\tglVertex3f( PNTSbox[TROJbox[i][1]][0] , PNTSbox[TROJbox[i][1]][1] , PNTSbox[TROJbox[i][1]][2] );\n"
    "\t\tglTexCoord2f( TTRJbox[i][2][0] , TTRJbox[i][2][1] ); \n"
    "\t\tglVertex3f( PNTSbox[TROJbox[i][2]][0] , PNTSbox[TROJbox[i][2]][1] , PNTSbox[TROJbox[i][2]][2] );\n"
    "\t\tglEnd( ); \t\t};*/\n";

// Leaves its comment open on purpose: the line with the object name and the closing mark follow in
// the expected text.
const char* const header =
    "/*\t\tFile exported by 'Polyskin'\n"
    "\t\tby the Polyskin texture coordinate editor \n";

}  // namespace

TEST(CppExport, WritesTheArraysAndSampleLoopLineByLine)
{
    TestObject box = grid_object(1, 1);
    // The normals are not computed again after this change. The second one expected below,
    // -0.447214 and 0.894427, still belongs to the corner as it was; the new corner would give
    // about -0.164 and 0.986.
    box.record.points[3] = {1.5f, -2.0f, 0.25f};
    box.record.triangle_uvs[1].corner[2] = {0.5f, 0.125f};
    box.record.normals[0] = {0.0f, 0.6f, 0.8f};  // written as stored, not scaled
    // Only x is doubled, so the point at 1.5 is written as 3.000000 while its y and z stay. The
    // scales are globals and must go back to 1 after the export, or later tests would write scaled
    // points.
    scalex = 2.0f;
    scaley = 1.0f;
    scalez = 1.0f;
    TempFile file("box.cpp");
    ErrorRecorder errors;
    EXPECT_EQ(save_cpp(file.path(), "box", box.record), 0);
    scalex = scaley = scalez = 1.0f;
    EXPECT_TRUE(errors.shown().empty());
    const std::string expected = std::string(header) +
        "\n\t objekt : box \n\n*/\n\n"
        "\n\n\t/*Points*/\n\tfloat PNTSbox[4][3]={\n"
        "\t\t{0.000000,0.000000,0.000000}\n"
        "\t\t,{2.000000,0.000000,0.000000}\n"
        "\t\t,{0.000000,1.000000,0.000000}\n"
        "\t\t,{3.000000,-2.000000,0.250000}\n"
        "\t};\n"
        "\n\n\t/*Triangles*/\n\tint TROJbox[2][3]={\n"
        "\t\t{0,1,3}\n"
        "\t\t,{0,3,2}\n"
        "\t};\n"
        "\n\n\t/*Normals*/\n\tfloat NRMSbox[2][3]={\n"
        "\t\t{0.000000,0.600000,0.800000}\n"
        "\t\t,{-0.447214,-0.000000,0.894427}\n"
        "\t};\n"
        "\n\n\t/*Texture Coord*/\n\tfloat TTRJbox[2][3][2]={\n"
        "\t\t{{0.000000,1.000000},{0.001000,0.900000},{0.002000,0.800000}}\n"
        "\t\t,{{0.003000,0.990000},{0.004000,0.890000},{0.500000,0.125000}}\n"
        "\t};\n" +
        loop_box;
    // Compares the whole file, blanks and line ends included. From the second row on, the comma
    // stands in front of a row, so the last one needs no special case.
    EXPECT_EQ(text_of(file), expected);
}

TEST(CppExport, EmptyTriangleArraysAndMissingCoordinates)
{
    TestObject points = points_only_object();
    TempFile file("points.cpp");
    ErrorRecorder errors;
    save_cpp(file.path(), "p", points.record);
    const std::string text = text_of(file);
    EXPECT_NE(text.find("\tfloat PNTSp[2][3]={\n\t\t{0.000000,0.000000,0.000000}\n\t\t,{1.000000,2.000000,3.000000}\n\t};\n"),
              std::string::npos);
    // Without triangles the three arrays are still written, with a size of 0 and no rows, and the
    // loop counts to 0.
    EXPECT_NE(text.find("\tint TROJp[0][3]={\n\t};\n"), std::string::npos);
    EXPECT_NE(text.find("\tfloat NRMSp[0][3]={\n\t};\n"), std::string::npos);
    EXPECT_NE(text.find("\tfloat TTRJp[0][3][2]={\n\t};\n\n\t/*for( int i=0 ; i < 0 ; i++)"), std::string::npos);

    TestObject bare = no_uv_object();
    // With every z at 0 the faces lie flat, so the normal to expect is known: 0, 0 and 1, apart
    // from the signs of the zeros.
    for (uint32_t i = 0; i < bare.record.point_count; ++i)
        bare.record.points[i].z = 0;
    // The pointer must be cleared after the free, since null is what marks the normals as missing.
    // The export then works them out itself, as the NRMSb row below shows.
    free(bare.record.normals);
    bare.record.normals = nullptr;
    save_cpp(file.path(), "b", bare.record);
    const std::string bare_text = text_of(file);
    // Missing texture coordinates do not leave the array out: each corner is written as 0,0.
    EXPECT_NE(bare_text.find("\tfloat TTRJb[4][3][2]={\n\t\t{{0.000000,0.000000},{0.000000,0.000000},{0.000000,0.000000}}\n"),
              std::string::npos);
    EXPECT_NE(bare_text.find("\tfloat NRMSb[4][3]={\n\t\t{-0.000000,-0.000000,1.000000}\n"), std::string::npos);
    EXPECT_TRUE(errors.shown().empty());
}

TEST(CppExport, FailedWriteIsReported)
{
    TestObject box = grid_object(1, 1);
    ErrorRecorder errors;
    // The return value is 0 here just as after a good export, so only the recorded message tells
    // the two apart.
    EXPECT_EQ(save_cpp("/nonexistent/dir/box.cpp", "box", box.record), 0);
    EXPECT_EQ(errors.shown(), std::vector<std::string>{"Cannot write file!"});
}

// The arrays are named after the object: PNTS, TROJ, NRMS and TTRJ followed by the name,
// which must leave them C++ identifiers.
TEST(CppExport, RefusesNamesThatCannotNameTheArrays)
{
    TestObject box = grid_object(1, 1);
    TempFile file("named.cpp");
    // Content to recognise later: a refused name must leave the file as it was, so the name has to
    // be checked before the file is opened for writing.
    file.write({'o', 'l', 'd'});
    for (const char* name : {"cube-1", "a b", "a.b", "x*/y", "kostka\xc5\xbc", "tab\t", "a%sb"}) {
        SCOPED_TRACE(name);
        ErrorRecorder errors;
        // The refusal comes with an explanation and arrives at this recorder, while the plain
        // error recorder must stay empty.
        fixtures::DetailRecorder details;
        EXPECT_EQ(save_cpp(file.path(), name, box.record), 0);
        EXPECT_EQ(details.shown(), std::vector<std::string>{"Cannot write file! | The object name \"" + std::string(name) +
                                                            "\" cannot name C++ arrays; use only letters, digits and _ "
                                                            "in Preferences."});
        EXPECT_TRUE(errors.shown().empty());
        EXPECT_EQ(text_of(file), "old");
    }
    // A leading digit or an empty name is fine, because the prefix comes first: the arrays become
    // PNTS1box and PNTS.
    for (const char* name : {"box", "_", "1box", "Mixed_Case_2", ""}) {
        SCOPED_TRACE(name);
        ErrorRecorder errors;
        save_cpp(file.path(), name, box.record);
        EXPECT_TRUE(errors.shown().empty());
        EXPECT_NE(text_of(file).find("\tfloat PNTS" + std::string(name) + "[4][3]={\n"), std::string::npos);
    }
}

// "%f" writes "nan", "-nan", "inf" and "-inf", which are no C++ values: such values are written
// with the macros of <cmath>, which the file then includes. Other files stay as they were.
TEST(CppExport, WritesNanAndInfinityAsCmathMacros)
{
    TestObject o = triangle_object();
    // Doubled by scalex, 3e38 becomes 6e38, which is past the largest float of about 3.4e38, and
    // so turns into infinity. The y value is not scaled and stays finite, so one row shows both
    // kinds.
    o.record.points[2] = {3e38f, -3e38f, 0};
    o.record.triangles[0] = {{0, 0, 1}};  // two corners on one point: no normal
    compute_normals(o.record);
    ASSERT_TRUE(std::isnan(o.record.normals[0].x));
    o.record.triangle_uvs[0] = {{{std::nanf(""), -std::nanf("")}, {INFINITY, -INFINITY}, {0.5f, 1}}};
    scalex = 2.0f;
    TempFile file("nan.cpp");
    ErrorRecorder errors;
    save_cpp(file.path(), "n", o.record);
    scalex = 1.0f;
    EXPECT_TRUE(errors.shown().empty());
    const std::string text = text_of(file);
    // The sign of a NaN that comes out of a calculation can differ between platforms, so the
    // expected text takes it from the stored normal.
    const auto nan = [](float v) { return std::string(std::signbit(v) ? "-NAN" : "NAN"); };
    const Point3f n = o.record.normals[0];
    EXPECT_NE(text.find("\n\t objekt : n \n\n*/\n\n#include <cmath>\n\n\n\t/*Points*/\n"), std::string::npos);
    // Printed here rather than spelled out, because the nearest float to -3e38 has its own long
    // row of digits. It needs 47 characters, so 64 are enough.
    char finite[64];
    snprintf(finite, sizeof finite, "%f", -3e38f);
    EXPECT_NE(text.find("\t\t,{INFINITY," + std::string(finite) + ",0.000000}\n"), std::string::npos);
    EXPECT_NE(text.find("\t\t{" + nan(n.x) + "," + nan(n.y) + "," + nan(n.z) + "}\n"), std::string::npos);
    EXPECT_NE(text.find("\t\t{{NAN,-NAN},{INFINITY,-INFINITY},{0.500000,1.000000}}\n"), std::string::npos);
    // The search minds upper and lower case, so the macros NAN and INFINITY do not match; a hit
    // would be a value written by "%f" alone.
    for (const char* word : {"nan", "inf"})
        EXPECT_EQ(text.find(word), std::string::npos) << word;
}
