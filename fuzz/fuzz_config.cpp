#include "fuzz_common.h"
#include "base/config_file.h"

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    quiet_readers(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const InputFile input(data, size);
    FILE* f = fopen(input.path(), "r");
    if (!f)
        return 0;
    ConfigFile config;
    read_config_file(f, config);
    fclose(f);
    return 0;
}
