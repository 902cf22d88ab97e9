// Numbers of the text formats (the text object format and the C++ export), written and read
// exactly as the C conversion "%f" writes and reads them in the "C" locale, but without stdio:
// no per-call locking, no format parsing, no dependence on the process's locale. And the block
// writer the object writers share, for text and for the big-endian fields of the IFF formats.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>

// The longest text format_fixed writes: a sign, the 39 digits of FLT_MAX, a point, 6 digits.
constexpr size_t kFixedChars = 48;

// Writes v as printf("%f", v) does ("-0.500000", "inf", "-nan") at out, which must have room
// for kFixedChars characters; no terminator. Returns the end of what was written.
char* format_fixed(char* out, float v);

// Writes v as printf("%ld", v) does. out needs room for 20 characters. Returns the end.
char* format_integer(char* out, long long v);

// Writes the shortest text that reads back as exactly v ("0.1", "1e-07", "-0", "inf", "nan"),
// at most kFixedChars characters; no terminator. Returns the end of what was written.
char* format_shortest(char* out, float v);

// Reads one number at p as fscanf("%f") does: skips white space, then takes the longest text
// that glibc's "%f" takes (a lone "1e" or "1e+" included, as the exponent's start) and converts
// it as strtof does. Returns false where "%f" fails; p then stands anywhere after the white space.
// On success p stands after the characters "%f" consumed. Never reads at or past end.
bool scan_float(const char*& p, const char* end, float& value);

// True for the characters isspace() accepts in the "C" locale.
inline bool is_text_space(char c)
{
    return c == ' ' || (c >= '\t' && c <= '\r');
}

// Collects text and big-endian fields in a block of its own and hands each full block to the
// stream in one write, so that writing a large object costs a few calls to the stream rather
// than several a number.
class BlockOut {
public:
    // A null stream takes the bytes and writes nothing.
    explicit BlockOut(FILE* stream) : stream_(stream), buf_(new char[kBlock]) {}
    ~BlockOut() { flush(); }
    BlockOut(const BlockOut&) = delete;
    BlockOut& operator=(const BlockOut&) = delete;

    BlockOut& text(const char* s, size_t n);
    BlockOut& text(const char* s) { return text(s, strlen(s)); }
    BlockOut& ch(char c)
    {
        room(1);
        buf_[used_++] = c;
        return *this;
    }
    // "%f" of v.
    BlockOut& fixed(float v)
    {
        room(kFixedChars);
        used_ = static_cast<size_t>(format_fixed(&buf_[used_], v) - &buf_[0]);
        return *this;
    }
    // The shortest text that reads back as v.
    BlockOut& shortest(float v)
    {
        room(kFixedChars);
        used_ = static_cast<size_t>(format_shortest(&buf_[used_], v) - &buf_[0]);
        return *this;
    }
    // "%ld" (or "%d") of v.
    BlockOut& integer(long long v)
    {
        room(20);
        used_ = static_cast<size_t>(format_integer(&buf_[used_], v) - &buf_[0]);
        return *this;
    }
    // The low 16 bits of v, most significant byte first (as WriteWORD writes them).
    BlockOut& word(uint32_t v)
    {
        const unsigned char bytes[2] = {static_cast<unsigned char>(v >> 8), static_cast<unsigned char>(v)};
        return put(bytes, 2);
    }
    // v in 4 bytes, most significant first (as WriteLONG writes it).
    BlockOut& long_word(uint32_t v)
    {
        const unsigned char bytes[4] = {static_cast<unsigned char>(v >> 24), static_cast<unsigned char>(v >> 16),
                                        static_cast<unsigned char>(v >> 8), static_cast<unsigned char>(v)};
        return put(bytes, 4);
    }
    // The IEEE-754 bits of v as long_word writes them (as WriteFLOAT writes it).
    BlockOut& single(float v)
    {
        uint32_t bits;
        memcpy(&bits, &v, sizeof bits);
        return long_word(bits);
    }
    // Hands what was collected to the stream.
    void flush();

private:
    void room(size_t n)
    {
        if (used_ + n > kBlock)
            flush();
    }
    BlockOut& put(const void* bytes, size_t n)
    {
        room(n);
        memcpy(&buf_[used_], bytes, n);
        used_ += n;
        return *this;
    }

    static constexpr size_t kBlock = 1 << 18;
    FILE* stream_;
    std::unique_ptr<char[]> buf_;
    size_t used_ = 0;
};

// The name the text writers know it by.
using TextOut = BlockOut;
