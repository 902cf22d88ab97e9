// "%f" written and read without stdio: checked against glibc's printf and sscanf.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>
#include <string>

#include "mesh/text_numbers.h"

namespace {

// The seed is fixed, so a run repeats exactly. The state is shared by the tests in this file, so
// running one alone with a filter gives it other values than a full run does.
uint64_t g_state = 2024;

uint32_t next_random()
{
    // The product wraps modulo 2^64. The low bits of such a generator repeat quickly (the lowest
    // just alternates), so the high half is returned; callers take small remainders of it.
    g_state = g_state * 6364136223846793005ULL + 1442695040888963407ULL;
    return static_cast<uint32_t>(g_state >> 32);
}

float from_bits(uint32_t bits)
{
    float f;
    memcpy(&f, &bits, 4);
    return f;
}

std::string formatted(float v)
{
    char buf[kFixedChars + 1];
    char* end = format_fixed(buf, v);
    return std::string(buf, end);
}

std::string printed(float v)
{
    // The longest finite text is the negative of the largest float: a sign, 39 digits, the point
    // and 6 decimals, 47 characters.
    char buf[64];
    snprintf(buf, sizeof buf, "%f", v);
    return buf;
}

TEST(FormatFixed, WritesWhatPrintfWrites)
{
    // Includes ties, which go to the even digit: 0.0078125 is 7812.5 millionths and gives
    // 0.007812, while 0.0234375 gives 0.023438. 0.9999995f must carry through all the nines to
    // 1.000000. The last two are NaNs of either sign with the quiet bit clear.
    const float named[] = {0.0f, -0.0f, 1.0f, -1.5f, 0.0078125f, 0.0234375f, -0.0000005f, 0.0000015f, 1e-45f, -1e-45f,
                           1.17549435e-38f, 8796093022208.0f, 8796093022207.0f, 17592186044416.0f, 3.4028235e38f,
                           -3.4028235e38f, 999999.9999995f, 0.9999995f, 123456.7890625f,
                           std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity(),
                           std::numeric_limits<float>::quiet_NaN(), -std::numeric_limits<float>::quiet_NaN(),
                           from_bits(0x7F800001), from_bits(0xFFBFFFFF)};
    for (float v : named)
        EXPECT_EQ(formatted(v), printed(v)) << v;
    // Every tie of the sixth digit below 4: k + 1/2 millionths that a float holds exactly.
    for (int k = 0; k < 512; ++k) {
        // 1/128 is 7812.5 millionths, so each odd multiple of it ends in half a millionth.
        const float v = static_cast<float>(2 * k + 1) / 128;
        EXPECT_EQ(formatted(v), printed(v)) << v;
    }
    // Random bit patterns: half of them anywhere, half with exponents from 2^-27 to 2^32.
    int differ = 0;
    for (int i = 0; i < 400000; ++i) {
        uint32_t bits = next_random();
        // Keeps sign and fraction and sets the biased exponent to 100..159; less 127, that is
        // -27..32.
        if (i % 2)
            bits = (bits & 0x807FFFFF) | ((100 + next_random() % 60) << 23);
        const float v = from_bits(bits);
        // differ grows only on a mismatch, and just the first nine are reported, so a broken
        // formatter does not flood the log.
        if (formatted(v) != printed(v) && ++differ < 10)
            ADD_FAILURE() << std::hex << bits << ": " << formatted(v) << " where printf writes " << printed(v);
    }
    EXPECT_EQ(differ, 0);
}

TEST(FormatInteger, WritesWhatPrintfWrites)
{
    // The smallest value is written as a subtraction because 9223372036854775808 does not fit a
    // long long.
    for (long long v : {0LL, 1LL, -1LL, 9LL, 10LL, 65535LL, 4294967295LL, -2147483648LL, 9223372036854775807LL,
                        -9223372036854775807LL - 1}) {
        char buf[21];
        char expected[32];
        snprintf(expected, sizeof expected, "%lld", v);
        EXPECT_EQ(std::string(buf, format_integer(buf, v)), expected);
    }
}

// The shortest form reads back as the same float with strtof, and is no longer than the
// shortest "%.*g" printf writes that reads back so.
TEST(FormatShortest, ReadsBackExactlyInTheFewestCharacters)
{
    auto shortest = [](float v) {
        char buf[kFixedChars + 1];
        return std::string(buf, format_shortest(buf, v));
    };
    // Tries one more digit at a time. Nine significant digits identify any float, so the loop ends
    // there at the latest; a NaN, which equals nothing, also stops at nine.
    auto shortest_printed = [](float v) {
        char buf[64];
        for (int digits = 1;; ++digits) {
            snprintf(buf, sizeof buf, "%.*g", digits, v);
            if (std::strtof(buf, nullptr) == v || digits == 9)
                return std::string(buf);
        }
    };
    const float named[] = {0.0f, 1.0f, -1.5f, 0.1f, 0.3f, 1e-7f, 3e-7f, 1e6f, 123456.79f, 16777216.0f, 1e-45f,
                           -1.17549435e-38f, 3.4028235e38f, -3.4028235e38f};
    for (float v : named) {
        const std::string text = shortest(v);
        EXPECT_EQ(std::strtof(text.c_str(), nullptr), v) << text;
        EXPECT_LE(text.size(), shortest_printed(v).size()) << text << " where printf writes " << shortest_printed(v);
    }
    // Checked as text, since == does not tell -0 from 0.
    EXPECT_EQ(shortest(-0.0f), "-0");
    EXPECT_EQ(shortest(std::numeric_limits<float>::infinity()), "inf");
    EXPECT_TRUE(std::isnan(std::strtof(shortest(std::numeric_limits<float>::quiet_NaN()).c_str(), nullptr)));
    int differ = 0;
    for (int i = 0; i < 100000; ++i) {
        uint32_t bits = next_random();
        if (i % 2)
            bits = (bits & 0x807FFFFF) | ((100 + next_random() % 60) << 23);
        const float v = from_bits(bits);
        if (!std::isfinite(v))
            continue;
        const std::string text = shortest(v);
        const float back = std::strtof(text.c_str(), nullptr);
        // Bytes are compared so that a lost minus sign on zero counts as a difference.
        if ((memcmp(&back, &v, 4) != 0 || text.size() > shortest_printed(v).size()) && ++differ < 10)
            ADD_FAILURE() << std::hex << bits << ": " << text << " where printf writes " << shortest_printed(v);
    }
    EXPECT_EQ(differ, 0);
}

// value and consumed are compared only when ok is true.
struct Scanned {
    bool ok;
    float value;
    long consumed;
};

Scanned scanned(const std::string& text)
{
    Scanned s{};
    const char* p = text.data();
    // scan_float moves p past what it took, which gives the count below.
    s.ok = scan_float(p, text.data() + text.size(), s.value);
    s.consumed = p - text.data();
    return s;
}

Scanned by_sscanf(const std::string& text)
{
    Scanned s{};
    // %n is stored only if the number was converted, and it does not count in sscanf's result,
    // hence the comparison with 1.
    int n = -1;
    s.ok = sscanf(text.c_str(), "%f%n", &s.value, &n) == 1;
    s.consumed = n;
    return s;
}

void expect_same(const std::string& text)
{
    const Scanned mine = scanned(text), theirs = by_sscanf(text);
    // A failed ASSERT leaves only this helper; the caller goes on with its next text.
    ASSERT_EQ(mine.ok, theirs.ok) << "'" << text << "'";
    if (mine.ok) {
        EXPECT_EQ(memcmp(&mine.value, &theirs.value, 4), 0) << "'" << text << "': " << mine.value << " where sscanf gives "
                                                             << theirs.value;
        EXPECT_EQ(mine.consumed, theirs.consumed) << "'" << text << "'";
    }
}

TEST(ScanFloat, TakesWhatScanfTakes)
{
    // The 39-digit number is 2^128 - 2^103, exactly halfway between the largest float and 2^128,
    // so the tie decides between a finite value and infinity.
    const char* const named[] = {"1", "  \t\n1.5", "-0", "+.5", ".", "-.", "1.", "1e", "1e5", "1e+", "1e+5", "1e+-5",
                                 "1ex", "1.5e-x", "1.0.2", "0e", "0", "00000.000001e0000002", "0x", "0X", "0x1", "0x1p",
                                 "0x1p3", "0x.8", "0x.", "0xg", "0X1P-2", "0x1.8p+", "0xp3", "-0x", "inf", "INF",
                                 "infinity", "INFINITYx", "infin", "infx", "inf", "nan", "NaN", "nan(123)", "nanx", "-nan",
                                 "n", "na", "i", "in", "+", "-", "+-1", "--1", "1,5", "1e99999", "1e-99999", "1e-40",
                                 "-1e-45", "5e-50", "0x1.fffffffffp127", "3.4028235e38", "3.4028236e38",
                                 "340282356779733661637539395458142568448", "0.1", "",
                                 "   ", "123456789012345678901234567890.5e-10"};
    for (const char* text : named)
        expect_same(text);
    // Long runs of digits, as hand-made files may hold.
    expect_same("0." + std::string(5000, '0') + "1e5000");
    // The value is just under 1 and rounds to 1, although the digits alone overflow and the power
    // alone underflows: the two must be combined before either is converted.
    expect_same(std::string(3000, '9') + "e-3000");
}

TEST(ScanFloat, TakesWhatScanfTakesOnRandomTexts)
{
    // Enough letters to spell inf, infinity, nan, hexadecimal digits and both kinds of exponent.
    const char alphabet[] = "0123456789.eE+-xXpPaAbBfFnNiItTyY \t(";
    int differ = 0;
    for (int i = 0; i < 300000; ++i) {
        std::string text;
        const int length = 1 + static_cast<int>(next_random() % 10);
        for (int k = 0; k < length; ++k)
            text += alphabet[next_random() % (sizeof alphabet - 1)];
        // When both refuse the text, value and position are ignored, as in expect_same.
        const Scanned mine = scanned(text), theirs = by_sscanf(text);
        const bool same = mine.ok == theirs.ok &&
                          (!mine.ok || (memcmp(&mine.value, &theirs.value, 4) == 0 && mine.consumed == theirs.consumed));
        if (!same && ++differ < 10)
            ADD_FAILURE() << "'" << text << "'";
    }
    EXPECT_EQ(differ, 0);
}

// What format_fixed writes, scan_float reads back as strtof reads the same text.
TEST(ScanFloat, ReadsBackWhatIsWritten)
{
    for (int i = 0; i < 100000; ++i) {
        // Biased exponents 90..169 give finite values from 2^-37 up. The smallest print as
        // 0.000000, so the result is compared with sscanf's reading of the text and not with v.
        // The newline must be left unread.
        const float v = from_bits((next_random() & 0x807FFFFF) | ((90 + next_random() % 80) << 23));
        expect_same(formatted(v) + "\n");
    }
}

}  // namespace
