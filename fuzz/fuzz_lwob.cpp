/*
 * Gives each input to LoadLWObj by path, through an InputFile made from its bytes.
 */
#include "fuzz_common.h"
#include "mesh/mesh.h"

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    quiet_readers(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const InputFile input(data, size);
    const char* path = input.path();
    MeshObject object;
    LoadLWObj(object, path);
    // Runs whether or not the load succeeded.
    CloseObj(object);
    return 0;
}
