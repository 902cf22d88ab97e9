// Small text helpers shared by every subsystem.
#include "text.h"

#include <cstring>

void copy_text(char* dest, size_t size, const char* text)
{
    if (size == 0)
        return;
    if (!text)
        text = "";
    size_t n = strnlen(text, size);
    if (n >= size) {
        n = size - 1;
        // Never cut inside a UTF-8 sequence: step back over continuation bytes.
        while (n > 0 && (static_cast<unsigned char>(text[n]) & 0xC0) == 0x80)
            --n;
    }
    memcpy(dest, text, n);
    dest[n] = '\0';
}

std::string ascii_lowercase(std::string text)
{
    for (char& c : text)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return text;
}
