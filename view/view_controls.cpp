// The camera's turns, which wrap at a whole circle.
#include "view.h"

float spin_up(float degrees)
{
    degrees += 1;
    return degrees > 359 ? 0 : degrees;
}

float spin_down(float degrees)
{
    degrees -= 1;
    return degrees < 0 ? 359 : degrees;
}
