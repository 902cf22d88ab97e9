#include <cstdlib>

#include "fuzz_common.h"
#include "images/images.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    quiet_readers();
    // libjpeg writes its messages on the error output.
    if (!freopen("/dev/null", "w", stderr))
        return 0;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    free(LoadPictureJPEG24(input_file(data, size)));
    return 0;
}
