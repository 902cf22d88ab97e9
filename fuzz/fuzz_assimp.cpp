// The assimp path over small OBJ, PLY and STL files, read from memory as the loader reads them.
// The first byte chooses the format by its value modulo 3 ('0' OBJ, '1' PLY, '2' STL); the
// rest is the file.
#include "fuzz_common.h"
#include "mesh/assimp_import.h"

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    quiet_readers(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 2)
        return 0;
    static const char* const hints[] = {"obj", "ply", "stl"};
    MeshObject object;
    load_assimp_memory(object, data + 1, size - 1, hints[data[0] % 3]);
    // Whatever was accepted must be a record the rest of the program can use.
    if (object.point_count && !indices_in_range(object))
        __builtin_trap();
    CloseObj(object);
    return 0;
}
