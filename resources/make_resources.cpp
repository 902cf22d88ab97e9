// make_resources DIR: writes Polyskin's start pictures (data.dat, data2.dat) and its sample
// object (sample.lwo) into DIR, the directory of the polyskin executable.
#include <cstdio>
#include <string>

#include "mesh/mesh.h"
#include "base/error.h"
#include "start_pictures.h"

// The writer reports through the message box; at build time its word is only the outcome.
static bool saved_properly = false;

static void note_outcome(const char* text)
{
    saved_properly = std::string(text) == "File saved properly!";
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
    set_error_sink(note_outcome);
    SaveLW6Object(sample.c_str(), cube);
    set_error_sink(nullptr);
    ok = saved_properly && ok;
    CloseObj(cube);
    if (!ok) {
        fprintf(stderr, "make_resources: cannot write into %s\n", dir.c_str());
        return 1;
    }
    return 0;
}
