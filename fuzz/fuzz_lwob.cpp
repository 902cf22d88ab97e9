#include "fuzz_common.h"
#include "mesh/mesh.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    quiet_readers();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const char* path = input_file(data, size);
    MeshObject object;
    LoadLWObj(object, path);
    CloseObj(object);
    return 0;
}
