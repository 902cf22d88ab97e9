// Spherical projection: u from the angle about an axis, v from the latitude.
#include <algorithm>
#include <cmath>

#include "uv_projection.h"
#include "uv_wrap.h"

uint32_t project_spherical(MeshObject& object, int axis, const Scale3& scale)
{
    return uv_wrap::wrap(object, axis, scale, [](float h, float b, float c, const uv_wrap::Frame& frame) {
        const float radius = std::sqrt(b * b + c * c);
        // The latitude is at most a quarter turn either way: v 0 at the top, 1 at the bottom.
        const float v = std::clamp(0.5f - 2.0f * uv_wrap::turns(h, radius), 0.0f, 1.0f);
        // At the poles (closer to the axis than this, relative to the object's size) a point has
        // no angle.
        if (radius <= 1e-6f * frame.size)
            return uv_wrap::PointPlace{uv_wrap::kOnAxis, v};
        return uv_wrap::PointPlace{0.5f + uv_wrap::turns(c, b), v};
    });
}
