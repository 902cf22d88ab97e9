// One target for every object format of the table that reads bytes: the format is named by
// POLYSKIN_FUZZ_FORMAT (its row's name, "LWO2"); "-formats" lists the names, one a line.
#include <cstdlib>
#include <cstring>

#include "fuzz_common.h"
#include "mesh/formats.h"

namespace {

const ObjectFormat* format = nullptr;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    for (int i = 1; i < *argc; ++i)
        if (strcmp((*argv)[i], "-formats") == 0) {
            for (const ObjectFormat& f : object_formats())
                if (f.parse)
                    printf("%s\n", f.name);
            exit(0);
        }
    const char* name = getenv("POLYSKIN_FUZZ_FORMAT");
    format = object_format_named(name);
    if (!format || !format->parse) {
        fprintf(stderr, "fuzz_object: POLYSKIN_FUZZ_FORMAT names no format that reads bytes (-formats lists them)\n");
        exit(2);
    }
    quiet_readers(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    MeshObject object;
    // Whether the recogniser claims the input or not, the reader must take it safely.
    format->detect(data, size);
    if (format->parse(object, data, size, nullptr) && object.point_count && !indices_in_range(object))
        __builtin_trap();
    CloseObj(object);
    return 0;
}
