#include "fuzz_common.h"
#include "base/config_file.h"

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
    FILE* f = fmemopen(const_cast<uint8_t*>(data), size, "r");
    if (!f)
        return 0;
    ConfigFile config;
    read_config_file(f, config);
    fclose(f);
    return 0;
}
