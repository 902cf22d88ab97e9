// Big-endian fields of the IFF formats: reading from a file image, writing to a stream.
#include "big_endian.h"

#include <cstring>

// Writes one item. A failure leaves the stream open: the writers go on writing to it and
// close it themselves, so closing it here would make their later calls use a closed stream.
static int write_item(FILE* f, const unsigned char* bytes, size_t size)
{
    return fwrite(bytes, size, 1, f) == 1 ? 1 : 0;
}

int WriteWORD(FILE* f, long value)
{
    const unsigned char b[2] = {static_cast<unsigned char>(value >> 8), static_cast<unsigned char>(value)};
    return write_item(f, b, 2);
}

int WriteLONG(FILE* f, long value)
{
    const uint32_t v = static_cast<uint32_t>(value);
    const unsigned char b[4] = {static_cast<unsigned char>(v >> 24), static_cast<unsigned char>(v >> 16),
                                static_cast<unsigned char>(v >> 8), static_cast<unsigned char>(v)};
    return write_item(f, b, 4);
}

int WriteFLOAT(FILE* f, float value)
{
    uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    return WriteLONG(f, static_cast<long>(bits));
}
