// The object in the 3D view: scaled by the view's factors, drawn with its normals.
#include <GL/gl.h>

#include "editing/editing.h"
#include "object_buffers.h"
#include "view.h"

// The scale stays in the current matrix: the corner markers drawn after the object use it too.
void Obj_Draw(const MeshObject& object)
{
    glScalef(scalex, scaley, scalez);
    if (draw_from_buffers)
        draw_object_buffers(object, TEKSTUR);
    else
        draw_triangles(object, true);
}
