// The object in the 3D view: scaled by the view's factors, drawn with its normals.
#include <GL/gl.h>

#include "editing/editing.h"
#include "editing/object_version.h"
#include "object_buffers.h"
#include "view.h"

namespace {

// What the last look at the object's texture coordinates was made on.
struct CoordinatesKey {
    const void* uvs = nullptr;
    uint32_t triangle_count = 0;
    uint64_t version = 0;
    bool operator==(const CoordinatesKey&) const = default;
};

CoordinatesKey looked_at;
bool all_zero = false;
bool looked = false;

// Whether every corner of the object takes the picture's corner (0, 0), looked at once per
// change of the object.
bool corners_at_zero(const MeshObject& object)
{
    const CoordinatesKey key = {object.triangle_uvs, object.triangle_count, object_version};
    if (!looked || !(key == looked_at)) {
        all_zero = texture_coordinates_all_zero(object);
        looked_at = key;
        looked = true;
    }
    return all_zero;
}

// A light from the viewer's upper left, lighting both sides of every face: the faces of an
// object turned each its own way show in their own brightness, whichever way they were wound.
void light_on()
{
    static const GLfloat direction[4] = {-0.35f, 0.45f, 1.0f, 0.0f};
    static const GLfloat ambient[4] = {0.2f, 0.2f, 0.2f, 1.0f};
    static const GLfloat diffuse[4] = {0.85f, 0.85f, 0.85f, 1.0f};
    static const GLfloat none[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    // The light stands still in front of the eye, whatever the camera and the object do.
    glPushMatrix();
    glLoadIdentity();
    glLightfv(GL_LIGHT0, GL_POSITION, direction);
    glPopMatrix();
    glLightfv(GL_LIGHT0, GL_AMBIENT, ambient);
    glLightfv(GL_LIGHT0, GL_DIFFUSE, diffuse);
    glLightfv(GL_LIGHT0, GL_SPECULAR, none);
    glLightModelfv(GL_LIGHT_MODEL_AMBIENT, none);
    glLightModeli(GL_LIGHT_MODEL_TWO_SIDE, GL_TRUE);
    // The colour sliders' colour and alpha stay the object's own.
    glColorMaterial(GL_FRONT_AND_BACK, GL_AMBIENT_AND_DIFFUSE);
    glEnable(GL_COLOR_MATERIAL);
    // The view's scale factors would lengthen the normals.
    glEnable(GL_NORMALIZE);
    glEnable(GL_LIGHT0);
    glEnable(GL_LIGHTING);
}

void light_off()
{
    glDisable(GL_LIGHTING);
    glDisable(GL_LIGHT0);
    glDisable(GL_NORMALIZE);
    glDisable(GL_COLOR_MATERIAL);
}

}  // namespace

bool object_lit(const MeshObject& object, int32_t mode)
{
    return (mode == 0 || mode == 1) && object.triangle_count != 0 && object.normals && corners_at_zero(object);
}

// The scale stays in the current matrix: the corner markers drawn after the object use it too.
void Obj_Draw(const MeshObject& object)
{
    glScalef(scalex, scaley, scalez);
    if (TEKSTUR == kTextureModeStretch) {
        // Lit, so that the shape shows through the colours.
        light_on();
        draw_stretch_object(object);
        light_off();
        return;
    }
    // Corners that all take one texel show the object in one flat colour; lit, its faces show
    // its shape.
    const bool lit = object_lit(object, TEKSTUR);
    if (lit)
        light_on();
    if (draw_from_buffers)
        // Every corner's coordinates are (0, 0), which the buffers of points and normals give
        // as well, with the normals the light needs.
        draw_object_buffers(object, lit ? 1 : TEKSTUR);
    else
        draw_triangles(object, true);
    if (lit)
        light_off();
}
