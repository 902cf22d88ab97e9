// The text and C++ writers as the program calls them: with the view's scale factors.
#include "editing.h"

int save_ascii(const char* path, const char* name, const MeshObject& object)
{
    return write_ascii(path, name, object, scale_factors());
}

int save_cpp(const char* path, const char* name, const MeshObject& object)
{
    return write_cpp(path, name, object, scale_factors());
}
