// Exporting an object as C++ source arrays with a sample drawing loop.
#include "mesh.h"

#include <cmath>
#include <string>

#include "base/save.h"
#include "mesh/text_numbers.h"

namespace {

// The element line of an array: the first without a leading comma, every further one with.
const char* lead(uint32_t i)
{
    return i == 0 ? "\t\t" : "\t\t,";
}

// The normal the readers would have stored, for a record that carries none.
Point3f normal_of(const MeshObject& object, uint32_t t)
{
    if (object.normals)
        return object.normals[t];
    const MeshTriangle& tri = object.triangles[t];
    Point3f n;
    VecMul(object.points[tri.vertex[0]], object.points[tri.vertex[1]], object.points[tri.vertex[2]], n);
    Norm(n);
    return n;
}

// The arrays are named PNTS, TROJ, NRMS and TTRJ followed by the name, so the name may hold
// letters, digits and underscores only (and may start with a digit, or be empty).
bool names_arrays(const char* name)
{
    for (const char* c = name; *c; ++c)
        if (!((*c >= 'a' && *c <= 'z') || (*c >= 'A' && *c <= 'Z') || (*c >= '0' && *c <= '9') || *c == '_'))
            return false;
    return true;
}

bool finite(float v)
{
    return std::isfinite(v);
}

// True when some value of the arrays is infinite or not a number (every degenerate triangle's
// normal is), which the file then writes with the macros of <cmath>.
bool has_non_finite(const MeshObject& object, Scale3 scale)
{
    for (uint32_t i = 0; i < object.point_count; ++i) {
        const Point3f& p = object.points[i];
        if (!finite(p.x * scale.x) || !finite(p.y * scale.y) || !finite(p.z * scale.z))
            return true;
    }
    for (uint32_t t = 0; t < object.triangle_count; ++t) {
        const Point3f n = normal_of(object, t);
        if (!finite(n.x) || !finite(n.y) || !finite(n.z))
            return true;
        if (object.triangle_uvs)
            for (const UV& uv : object.triangle_uvs[t].corner)
                if (!finite(uv.u) || !finite(uv.v))
                    return true;
    }
    return false;
}

// A float as "%f" writes it, but NAN and INFINITY where "%f" would write "nan" or "inf", which
// would not compile.
void value(TextOut& out, float v)
{
    if (std::isnan(v))
        out.text(std::signbit(v) ? "-NAN" : "NAN");
    else if (std::isinf(v))
        out.text(v < 0 ? "-INFINITY" : "INFINITY");
    else
        out.fixed(v);
}

// "{x,y,z}" of an element line.
void triple(TextOut& out, uint32_t i, float x, float y, float z)
{
    out.text(lead(i)).ch('{');
    value(out, x);
    out.ch(',');
    value(out, y);
    out.ch(',');
    value(out, z);
    out.text("}\n");
}

void write_source(FILE* f, const char* N, const MeshObject& object, Scale3 scale)
{
    const long np = object.point_count, nt = object.triangle_count;
    TextOut out(f);
    out.text("/*\t\tFile exported by 'Polyskin'\n");
    out.text("\t\tby ").text("the Polyskin texture coordinate editor").text(" \n");
    out.text("\n\t objekt : ").text(N).text(" \n\n*/\n\n");
    if (has_non_finite(object, scale))
        out.text("#include <cmath>\n");

    out.text("\n\n\t/*Points*/\n\tfloat PNTS").text(N).ch('[').integer(np).text("][3]={\n");
    for (uint32_t i = 0; i < object.point_count; ++i) {
        const Point3f& p = object.points[i];
        triple(out, i, p.x * scale.x, p.y * scale.y, p.z * scale.z);
    }
    out.text("\t};\n");

    out.text("\n\n\t/*Triangles*/\n\tint TROJ").text(N).ch('[').integer(nt).text("][3]={\n");
    for (uint32_t t = 0; t < object.triangle_count; ++t) {
        const MeshTriangle& tri = object.triangles[t];
        out.text(lead(t)).ch('{').integer(tri.vertex[0]).ch(',').integer(tri.vertex[1]).ch(',');
        out.integer(tri.vertex[2]).text("}\n");
    }
    out.text("\t};\n");

    out.text("\n\n\t/*Normals*/\n\tfloat NRMS").text(N).ch('[').integer(nt).text("][3]={\n");
    for (uint32_t t = 0; t < object.triangle_count; ++t) {
        const Point3f n = normal_of(object, t);
        triple(out, t, n.x, n.y, n.z);
    }
    out.text("\t};\n");

    out.text("\n\n\t/*Texture Coord*/\n\tfloat TTRJ").text(N).ch('[').integer(nt).text("][3][2]={\n");
    for (uint32_t t = 0; t < object.triangle_count; ++t) {
        // A record without texture coordinates is exported with (0, 0) at every corner.
        const TriangleUV uv = object.triangle_uvs ? object.triangle_uvs[t] : TriangleUV{};
        out.text(lead(t)).ch('{');
        for (int k = 0; k < 3; ++k) {
            out.text(k ? ",{" : "{");
            value(out, uv.corner[k].u);
            out.ch(',');
            value(out, uv.corner[k].v);
            out.ch('}');
        }
        out.text("}\n");
    }
    out.text("\t};\n");

    out.text("\n\t/*for( int i=0 ; i < ").integer(nt).text(" ; i++)\n\t\t{\n");
    out.text("\t\tglBegin( GL_TRIANGLES );\n");
    for (int k = 0; k < 3; ++k) {
        const char corner = static_cast<char>('0' + k);
        out.text("\t\tglTexCoord2f( TTRJ").text(N).text("[i][").ch(corner).text("][0] , TTRJ").text(N);
        out.text("[i][").ch(corner).text("][1] ); \n");
        out.text("\t\tglVertex3f( ");
        for (int axis = 0; axis < 3; ++axis) {
            out.text(axis ? " , PNTS" : "PNTS").text(N).text("[TROJ").text(N).text("[i][").ch(corner).text("]][");
            out.ch(static_cast<char>('0' + axis)).ch(']');
        }
        out.text(" );\n");
    }
    out.text("\t\tglEnd( ); ");
    out.text("\t\t};*/\n");
}

}  // namespace

SaveResult write_cpp_source(const char* path, const char* name, const MeshObject& object, Scale3 scale)
{
    const char* N = name ? name : "";
    if (!names_arrays(N))
        return save_refused(std::string("The object name \"") + N +
                            "\" cannot name C++ arrays; use only letters, digits and _ in Preferences.");
    if (!indices_in_range(object))
        return save_refused(std::string(path) + ": a triangle names a point the object does not have.");
    return save_file(path, [&](FILE* f) { write_source(f, N, object, scale); });
}

int write_cpp(const char* path, const char* name, const MeshObject& object, Scale3 scale)
{
    report_save(write_cpp_source(path, name, object, scale), false);
    return 0;
}
