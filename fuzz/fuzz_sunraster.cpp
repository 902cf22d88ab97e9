#include <cstdlib>

#include "fuzz_common.h"
#include "images/images.h"

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    quiet_readers(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // The reader takes a stream: the bytes are one, without a file.
    if (size == 0)
        return 0;
    for (SunRasterVariant variant : {SunRasterVariant::Polyskin, SunRasterVariant::Viewer})
        free(read_sun_raster(fmemopen(const_cast<uint8_t*>(data), size, "r"), variant));
    return 0;
}
