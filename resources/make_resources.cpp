// make_resources DIR: writes Polyskin's start pictures (data.dat, data2.dat) and its sample
// object (sample.lwo) into DIR, the directory of the polyskin executable.
#include <cstdio>
#include <string>

#include "mesh/mesh.h"
#include "mesh/safe_file.h"
#include "start_pictures.h"

// A minimal LWO2 file: points, triangles and a per-corner TXUV map, as Polyskin saves objects.
static bool write_lwo2(const char* path, const MeshObject& object)
{
    SafeFile out(path);
    FILE* f = out.stream();
    if (!f)
        return false;
    const long np = object.point_count, nt = object.triangle_count;
    auto tag = [f](const char* t) { fwrite(t, 1, 4, f); };
    tag("FORM");
    WriteLONG(f, 64 + 12 * np + 44 * nt);
    tag("LWO2");
    tag("TAGS");
    WriteLONG(f, 4);
    WriteLONG(f, 0);
    tag("LAYR");
    WriteLONG(f, 4);
    WriteLONG(f, 0);
    tag("PNTS");
    WriteLONG(f, 12 * np);
    for (long i = 0; i < np; ++i) {
        WriteFLOAT(f, object.points[i].x);
        WriteFLOAT(f, object.points[i].y);
        WriteFLOAT(f, object.points[i].z);
    }
    tag("POLS");
    WriteLONG(f, 4 + 8 * nt);
    tag("FACE");
    for (long t = 0; t < nt; ++t) {
        WriteWORD(f, 3);
        for (int k = 0; k < 3; ++k)
            WriteWORD(f, object.triangles[t].vertex[k]);
    }
    tag("VMAD");
    WriteLONG(f, 8 + 36 * nt);
    tag("TXUV");
    WriteWORD(f, 2);
    fwrite("T", 1, 2, f);  // the name and its terminating zero
    for (long t = 0; t < nt; ++t)
        for (int k = 0; k < 3; ++k) {
            WriteWORD(f, object.triangles[t].vertex[k]);
            WriteWORD(f, t);
            WriteFLOAT(f, object.triangle_uvs[t].corner[k].u);
            WriteFLOAT(f, object.triangle_uvs[t].corner[k].v);
        }
    return out.commit();
}

int main(int argc, char** argv)
{
    if (argc != 2) {
        fprintf(stderr, "usage: make_resources DIR\n");
        return 2;
    }
    const std::string dir = argv[1];
    const std::string pictures = dir + "/data.dat", labels = dir + "/data2.dat", sample = dir + "/sample.lwo";

    bool ok = write_jpeg(pictures.c_str(), make_checker_picture(), 92);
    ok = write_sun_raster(labels.c_str(), make_label_picture()) && ok;
    MeshObject cube;
    make_sample_object(cube);
    ok = write_lwo2(sample.c_str(), cube) && ok;
    CloseObj(cube);
    if (!ok) {
        fprintf(stderr, "make_resources: cannot write into %s\n", dir.c_str());
        return 1;
    }
    return 0;
}
