// The texture window's arithmetic: corner marks, picks, and its key table.
#include <cmath>
#include <cstdint>

#include "editing.h"

namespace {

// Truncation toward zero that stays defined for coordinates no window can show: NaN gives 0
// and values beyond the 32-bit range give its nearest end.
int32_t truncate_to_int32(float f)
{
    if (std::isnan(f))
        return 0;
    if (f >= 2147483648.0f)
        return INT32_MAX;
    if (f < -2147483648.0f)
        return INT32_MIN;
    return static_cast<int32_t>(f);
}

}  // namespace

Mark mark_from_uv(float u, float v, int wwidth, int wheight)
{
    float x = static_cast<float>(wwidth) * u + 5.0f;
    float y = static_cast<float>(wheight) * v + 20.0f;
    return {truncate_to_int32(x), truncate_to_int32(y)};
}

bool pick_accepted(int x, int y, int wwidth, int wheight)
{
    return x >= 4 && x <= wwidth + 2 && y >= 23 && y <= wheight + 18;
}

UV uv_from_pick(int x, int y, int wwidth, int wheight)
{
    return {static_cast<float>(x - 3) / static_cast<float>(wwidth),
            static_cast<float>(y - 22) / static_cast<float>(wheight)};
}

namespace {

// The camera keys' translation step: added in double, stored as float.
void move(float* value, double step)
{
    if (value)
        *value = static_cast<float>(*value + step);
}

// The texture window's spins are not wrapped into 0..359, unlike the 3D view's.
void spin(float* value, float degrees)
{
    if (value)
        *value += degrees;
}

}  // namespace

TexwinKeyEffect texwin_key(int ch, uint32_t triangle_count, const CameraRefs& camera)
{
    const double step = camera.step ? *camera.step : 1.0;
    switch (ch) {
    case '+':
    case '=':
        if (triangle_count == 0)
            return TexwinKeyEffect::None;
        if (wyb_trojkat < triangle_count - 1)
            ++wyb_trojkat;
        else
            wyb_trojkat = triangle_count - 1;
        return TexwinKeyEffect::SetTriangleSlider;
    case '-':
        if (triangle_count == 0)
            return TexwinKeyEffect::None;
        if (wyb_trojkat > 0)
            --wyb_trojkat;
        if (wyb_trojkat > triangle_count - 1)
            wyb_trojkat = triangle_count - 1;
        return TexwinKeyEffect::SetTriangleSlider;
    case '1':
    case '2':
    case '3':
        rog = ch - '1';
        return TexwinKeyEffect::SetCornerSlider;
    case 'a': move(camera.x, 0.1 * step); break;
    case 'd': move(camera.x, -0.1 * step); break;
    case 'e': move(camera.y, 0.1 * step); break;
    case 'q': move(camera.y, -0.1 * step); break;
    case 'w': move(camera.z, 0.1 * step); break;
    case 's': move(camera.z, -0.1 * step); break;
    case 'j': spin(camera.spinX, 1.0f); break;
    case 'l': spin(camera.spinX, -1.0f); break;
    case 'i': spin(camera.spinY, 1.0f); break;
    case 'k': spin(camera.spinY, -1.0f); break;
    case ',': spin(camera.spinZ, 1.0f); break;
    case '.': spin(camera.spinZ, -1.0f); break;
    default: break;
    }
    return TexwinKeyEffect::None;
}
