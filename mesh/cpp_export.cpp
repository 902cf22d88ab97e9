// Exporting an object as C++ source arrays with a sample drawing loop.
#include "mesh.h"

#include "base/error.h"
#include "base/safe_file.h"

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

}  // namespace

int write_cpp(const char* path, const char* name, const MeshObject& object, Scale3 scale)
{
    const long np = object.point_count, nt = object.triangle_count;
    const char* N = name;
    if (!indices_in_range(object)) {
        Error("Cannot write file!");
        return 0;
    }
    SafeFile file(path);
    FILE* f = file.stream();
    if (!f) {
        Error("Cannot write file!");
        return 0;
    }
    fprintf(f, "/*\t\tFile exported by 'Polyskin'\n");
    fprintf(f, "\t\tby %s \n", "the Polyskin texture coordinate editor");
    fprintf(f, "\n\t objekt : %s \n\n*/\n\n", N);

    fprintf(f, "\n\n\t/*Points*/\n\tfloat PNTS%s[%ld][3]={\n", N, np);
    for (uint32_t i = 0; i < object.point_count; ++i) {
        const Point3f& p = object.points[i];
        fprintf(f, "%s{%f,%f,%f}\n", lead(i), p.x * scale.x, p.y * scale.y, p.z * scale.z);
    }
    fprintf(f, "\t};\n");

    fprintf(f, "\n\n\t/*Triangles*/\n\tint TROJ%s[%ld][3]={\n", N, nt);
    for (uint32_t t = 0; t < object.triangle_count; ++t) {
        const MeshTriangle& tri = object.triangles[t];
        fprintf(f, "%s{%d,%d,%d}\n", lead(t), tri.vertex[0], tri.vertex[1], tri.vertex[2]);
    }
    fprintf(f, "\t};\n");

    fprintf(f, "\n\n\t/*Normals*/\n\tfloat NRMS%s[%ld][3]={\n", N, nt);
    for (uint32_t t = 0; t < object.triangle_count; ++t) {
        const Point3f n = normal_of(object, t);
        fprintf(f, "%s{%f,%f,%f}\n", lead(t), n.x, n.y, n.z);
    }
    fprintf(f, "\t};\n");

    fprintf(f, "\n\n\t/*Texture Coord*/\n\tfloat TTRJ%s[%ld][3][2]={\n", N, nt);
    for (uint32_t t = 0; t < object.triangle_count; ++t) {
        // A record without texture coordinates is exported with (0, 0) at every corner.
        const TriangleUV uv = object.triangle_uvs ? object.triangle_uvs[t] : TriangleUV{};
        fprintf(f, "%s{{%f,%f},{%f,%f},{%f,%f}}\n", lead(t), uv.corner[0].u, uv.corner[0].v, uv.corner[1].u,
                uv.corner[1].v, uv.corner[2].u, uv.corner[2].v);
    }
    fprintf(f, "\t};\n");

    fprintf(f, "\n\t/*for( int i=0 ; i < %ld ; i++)\n\t\t{\n", nt);
    fprintf(f, "\t\tglBegin( GL_TRIANGLES );\n");
    for (int k = 0; k < 3; ++k) {
        fprintf(f, "\t\tglTexCoord2f( TTRJ%s[i][%d][0] , TTRJ%s[i][%d][1] ); \n", N, k, N, k);
        fprintf(f, "\t\tglVertex3f( PNTS%s[TROJ%s[i][%d]][0] , PNTS%s[TROJ%s[i][%d]][1] , PNTS%s[TROJ%s[i][%d]][2] );\n",
                N, N, k, N, N, k, N, N, k);
    }
    fprintf(f, "\t\tglEnd( ); ");
    fprintf(f, "\t\t};*/\n");

    if (!file.commit())
        Error("Cannot write file!");
    return 0;
}
