// "%f" and "%ld" without stdio, for the text object format and the C++ export.
#include "text_numbers.h"

#include <charconv>
#include <clocale>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <locale.h>
#include <string>

namespace {

// Values of 2^43 and more do not fit the 64-bit arithmetic below; they are rare in objects and
// go through the library's exact conversion.
constexpr int kLargestShift = 25;

// "00", "01", ... "99".
constexpr struct DigitPairs {
    char text[200];
    constexpr DigitPairs() : text()
    {
        for (int i = 0; i < 100; ++i) {
            text[2 * i] = static_cast<char>('0' + i / 10);
            text[2 * i + 1] = static_cast<char>('0' + i % 10);
        }
    }
    constexpr const char& operator[](size_t i) const { return text[i]; }
} kDigitPairs;

char lower(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool is_digit(char c)
{
    return c >= '0' && c <= '9';
}

bool is_hex_digit(char c)
{
    return is_digit(c) || (lower(c) >= 'a' && lower(c) <= 'f');
}

// True when the lower-case word stands at p, in any case, before end.
bool word_at(const char* p, const char* end, const char* word)
{
    const size_t n = strlen(word);
    if (static_cast<size_t>(end - p) < n)
        return false;
    for (size_t i = 0; i < n; ++i)
        if (lower(p[i]) != word[i])
            return false;
    return true;
}

// strtof of the text, in the "C" locale, whatever locale the process has set.
float strtof_c(const char* begin, const char* end)
{
    static const locale_t c_locale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    const std::string text(begin, end);
    return strtof_l(text.c_str(), nullptr, c_locale);
}

}  // namespace

char* format_fixed(char* out, float v)
{
    uint32_t bits;
    memcpy(&bits, &v, sizeof bits);
    const bool negative = bits >> 31;
    const uint32_t exponent_bits = (bits >> 23) & 0xFF;
    const uint32_t fraction = bits & 0x7FFFFF;
    if (exponent_bits == 0xFF) {
        if (negative)
            *out++ = '-';
        memcpy(out, fraction ? "nan" : "inf", 3);
        return out + 3;
    }
    // |v| = m * 2^e exactly, so |v| * 10^6 = m * 5^6 * 2^(e + 6): an integer times a power of
    // two, which is rounded to the nearest integer, ties to even, as printf rounds.
    const uint64_t m = exponent_bits ? (fraction | 0x800000u) : fraction;
    const int e = exponent_bits ? static_cast<int>(exponent_bits) - 150 : -149;
    const uint64_t scaled = m * 15625;  // below 2^38
    const int shift = e + 6;
    uint64_t n;
    if (shift > kLargestShift)
        return std::to_chars(out, out + kFixedChars, static_cast<double>(v), std::chars_format::fixed, 6).ptr;
    if (shift >= 0)
        n = scaled << shift;
    else if (-shift > 38)
        n = 0;  // below half of the last digit
    else {
        const int k = -shift;
        n = scaled >> k;
        const uint64_t rest = scaled & ((uint64_t(1) << k) - 1), half = uint64_t(1) << (k - 1);
        if (rest > half || (rest == half && (n & 1)))
            ++n;
    }
    if (negative)
        *out++ = '-';
    const uint64_t whole = n / 1000000;
    if (whole < 10)
        *out++ = static_cast<char>('0' + whole);
    else
        out = std::to_chars(out, out + 20, whole).ptr;
    *out++ = '.';
    // The six decimals as three pairs, each worked out on its own rather than one digit after
    // the other: a text save writes millions of them.
    const uint32_t digits = static_cast<uint32_t>(n % 1000000);
    memcpy(out, &kDigitPairs[2 * (digits / 10000)], 2);
    memcpy(out + 2, &kDigitPairs[2 * (digits / 100 % 100)], 2);
    memcpy(out + 4, &kDigitPairs[2 * (digits % 100)], 2);
    return out + 6;
}

char* format_integer(char* out, long long v)
{
    return std::to_chars(out, out + 20, v).ptr;
}

// The characters are taken as glibc's scanf takes them for "%f": a sign; "nan", "inf" or
// "infinity" in any case; or "0x" and hexadecimal digits; decimal digits with one point; an
// exponent mark after a digit, with a sign right after it and digits. What was taken is then
// converted as strtof converts it, so "1e+" gives 1 and "0x." gives 0; nothing but a sign, or
// only "0x", is a failure.
bool scan_float(const char*& p, const char* end, float& value)
{
    const char* s = p;
    while (s < end && is_text_space(*s))
        ++s;
    p = s;
    if (s == end)
        return false;
    const char* start = s;
    bool negative = false;
    if (*s == '+' || *s == '-') {
        negative = *s == '-';
        if (++s == end)
            return false;
    }
    const char* body = s;
    if (lower(*s) == 'n') {
        if (!word_at(s, end, "nan"))
            return false;
        p = s + 3;
        value = std::copysign(std::numeric_limits<float>::quiet_NaN(), negative ? -1.0f : 1.0f);
        return true;
    }
    if (lower(*s) == 'i') {
        if (!word_at(s, end, "inf"))
            return false;
        s += 3;
        if (s < end && lower(*s) == 'i') {
            if (!word_at(s, end, "inity"))
                return false;
            s += 5;
        }
        p = s;
        value = negative ? -std::numeric_limits<float>::infinity() : std::numeric_limits<float>::infinity();
        return true;
    }
    bool hex = false, got_digit = false, got_dot = false, got_exponent = false;
    char exponent_mark = 'e';
    if (*s == '0') {
        ++s;
        if (s < end && lower(*s) == 'x') {
            hex = true;
            exponent_mark = 'p';
            ++s;
        } else
            got_digit = true;
    }
    for (; s < end; ++s) {
        const char c = *s;
        if (is_digit(c) || (hex && !got_exponent && is_hex_digit(c)))
            got_digit = true;
        else if (got_exponent && lower(s[-1]) == exponent_mark && (c == '-' || c == '+'))
            continue;
        else if (got_digit && !got_exponent && lower(c) == exponent_mark)
            got_exponent = got_dot = true;
        else if (!got_dot && c == '.')
            got_dot = true;
        else
            break;
    }
    p = s;
    if (s == body || (hex && s - body == 2))
        return false;
    if (hex) {
        value = strtof_c(start, s);  // "0x" and at least one more character: "0" at least converts
        return true;
    }
    float v;
    const std::from_chars_result r = std::from_chars(body, s, v, std::chars_format::general);
    if (r.ec == std::errc::invalid_argument)
        return false;  // "." alone, or "." before the exponent mark
    if (r.ec == std::errc::result_out_of_range) {
        value = strtof_c(start, s);  // infinity or the rounded tiny value, as strtof gives
        return true;
    }
    value = negative ? -v : v;
    return true;
}

char* format_shortest(char* out, float v)
{
    return std::to_chars(out, out + kFixedChars, v).ptr;
}

BlockOut& BlockOut::text(const char* s, size_t n)
{
    if (used_ + n > kBlock) {
        flush();
        if (n > kBlock) {
            fwrite(s, 1, n, stream_);
            return *this;
        }
    }
    memcpy(&buf_[used_], s, n);
    used_ += n;
    return *this;
}

void BlockOut::flush()
{
    if (used_ && stream_)
        fwrite(&buf_[0], 1, used_, stream_);
    used_ = 0;
}
