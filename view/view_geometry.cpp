/*
 * Reads an X-style geometry text into a ViewGeometry by moving one pointer through it: an optional
 * "=", then the size, then the offsets. The helpers advance that pointer, and parse_geometry
 * copies its local result to out only once the whole text has matched.
 */
#include "view_geometry.h"

#include <cctype>

ViewGeometry view_geometry_asked;

namespace {

constexpr long kLargest = 32767;

// Reads decimal digits (at least one) into value, at most kLargest.
bool read_number(const char*& p, int& value)
{
    if (!isdigit(static_cast<unsigned char>(*p)))
        return false;
    long n = 0;
    while (isdigit(static_cast<unsigned char>(*p))) {
        n = n * 10 + (*p++ - '0');
        // Checked after every digit, so n cannot overflow however long the text is: "32768" fails
        // at its last digit.
        if (n > kLargest)
            return false;
    }
    value = static_cast<int>(n);
    return true;
}

// Reads "+N" or "-N"; negative tells which.
bool read_offset(const char*& p, int& value, bool& negative)
{
    if (*p != '+' && *p != '-')
        return false;
    // The sign is kept apart from the value because "-0" and "+0" name different edges.
    negative = *p++ == '-';
    return read_number(p, value);
}

}  // namespace

bool parse_geometry(const char* text, ViewGeometry& out)
{
    if (!text)
        return false;
    const char* p = text;
    if (*p == '=')
        ++p;
    ViewGeometry g;
    if (isdigit(static_cast<unsigned char>(*p))) {
        if (!read_number(p, g.width) || (*p != 'x' && *p != 'X'))
            return false;
        ++p;
        if (!read_number(p, g.height) || g.width == 0 || g.height == 0)
            return false;
        g.has_size = true;
    }
    if (*p == '+' || *p == '-') {
        if (!read_offset(p, g.x, g.from_right) || !read_offset(p, g.y, g.from_bottom))
            return false;
        g.has_position = true;
    }
    if (*p != '\0' || (!g.has_size && !g.has_position))
        return false;
    out = g;
    return true;
}
