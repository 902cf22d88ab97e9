// Cylindrical projection: u from the angle about an axis, v from the height along it.
#include <algorithm>

#include "uv_projection.h"
#include "uv_wrap.h"

uint32_t project_cylindrical(MeshObject& object, int axis, const Scale3& scale)
{
    return uv_wrap::wrap(object, axis, scale, [](float h, float b, float c, const uv_wrap::Frame& frame) {
        const float v = frame.height > 0.0f ? std::clamp(0.5f - h / frame.height, 0.0f, 1.0f) : 0.5f;
        // Closer to the axis than this, relative to the object's width, a point has no angle.
        const float tiny = 1e-6f * frame.width;
        if (b * b + c * c <= tiny * tiny)
            return uv_wrap::PointPlace{uv_wrap::kOnAxis, v};
        return uv_wrap::PointPlace{0.5f + uv_wrap::turns(c, b), v};
    });
}
