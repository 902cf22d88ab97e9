/*
 * Decodes each input from memory as a JPEG; free also takes the null of a failed decode.
 */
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
    free(decode_jpeg(data, size));
    return 0;
}
