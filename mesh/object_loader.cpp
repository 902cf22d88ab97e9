// The one object loader: the readers of Load Object and of the command line, in their order.
#include "mesh.h"

#include "base/error.h"

int load_object(MeshObject& object, const char* path, LoadReport* report)
{
    // Each reader works on a record of its own, so that a file no reader takes leaves the
    // current object as it was.
    MeshObject loaded;
    const char* format = "LWOB";
    // The LightWave readers fill in what they split and passed over.
    bool read = LoadLWObj(loaded, path, report) != 1;
    if (!read) {
        CloseObj(loaded);
        format = "LWO2";
        read = LoadLW6Obj(loaded, path, report) != 1;
    }
    if (!read) {
        CloseObj(loaded);
        format = "MOBJ";
        read = LoadMOBJObject(path, loaded) != 1;
    }
    if (!read) {
        CloseObj(loaded);
        Error("Format do not reconized!\n");
        return 1;
    }
    if (report) {
        report->format = format;
        report->points = loaded.point_count;
        report->triangles = loaded.triangle_count;
    }
    finish_load(object, loaded, true);
    return 0;
}
