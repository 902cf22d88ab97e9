#include <cstdlib>

#include "fuzz_common.h"
#include "images/images.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    quiet_readers();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const char* path = input_file(data, size);
    for (SunRasterVariant variant : {SunRasterVariant::Polyskin, SunRasterVariant::Viewer})
        free(LoadSunRasterPPC(path, variant));
    return 0;
}
