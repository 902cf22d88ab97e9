// The MOBJ object format: LoadMOBJObject and SaveMOBJObject.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>

#include "editing/editing.h"
#include "mesh_fixtures.h"

using namespace fixtures;
using namespace std::string_literals;

namespace {

// ---- A small IFF builder ----

struct Bytes {
    // The bytes built so far. They may hold zeros, so take the length from size() and never from a
    // C string function.
    std::string s;
    // Like the other methods it returns the object itself, so calls can be chained. A literal with
    // embedded zeros must be passed as a std::string with the s suffix, or it ends at its first
    // zero.
    Bytes& raw(const std::string& t)
    {
        s += t;
        return *this;
    }
    // Writes the highest byte first whatever the host's byte order: 0x68 becomes 00 00 00 68.
    Bytes& u32(uint32_t v)
    {
        for (int shift = 24; shift >= 0; shift -= 8)
            s += static_cast<char>(v >> shift);
        return *this;
    }
    // Takes a wide argument but keeps its low 16 bits, so 65536 would be written as 0. Callers
    // keep their indices within 65535.
    Bytes& u16(uint32_t v)
    {
        s += static_cast<char>(v >> 8);
        s += static_cast<char>(v);
        return *this;
    }
    // Copies the bit pattern instead of converting the value, so 1.0f becomes 3F 80 00 00 and a
    // float returns from a file bit for bit.
    Bytes& f32(float f)
    {
        uint32_t bits;
        memcpy(&bits, &f, 4);
        return u32(bits);
    }
};

// The size field counts the data without the 8 header bytes. No pad byte is added after odd data,
// so a case that wants one has to append it. The tag must have exactly four characters.
std::string chunk(const char* tag, const std::string& data)
{
    return Bytes().raw(tag).u32(static_cast<uint32_t>(data.size())).raw(data).s;
}

// A chunk whose size field says size, whatever its data holds.
std::string chunk_sized(const char* tag, uint32_t size, const std::string& data)
{
    return Bytes().raw(tag).u32(size).raw(data).s;
}

// The size leaves out the FORM tag and the size field themselves, so a file is 8 bytes longer than
// its FORM says.
std::string form(const std::string& contents)
{
    return Bytes().raw("FORM").u32(static_cast<uint32_t>(contents.size())).raw(contents).s;
}

// Lets a case claim a size that differs from the contents, which form() cannot do.
std::string form_sized(uint32_t size, const std::string& contents)
{
    return Bytes().raw("FORM").u32(size).raw(contents).s;
}

// Twelve bytes. The version follows VERS directly, with no size field between them, so this part
// is not a chunk and the regular chunks begin behind it.
std::string header(uint32_t version = 2)
{
    return Bytes().raw("MOBJ").raw("VERS").u32(version).s;
}

// Kept apart from pnts() so that a case can wrap the same data in a chunk header with a false
// size. Each point takes 12 bytes.
std::string pnts_data(const std::vector<Point3f>& points)
{
    Bytes b;
    for (const Point3f& p : points)
        b.f32(p.x).f32(p.y).f32(p.z);
    return b.s;
}

std::string pnts(const std::vector<Point3f>& points)
{
    return chunk("PNTS", pnts_data(points));
}

using Entry = std::array<uint16_t, 4>;  // corner count, then three point indices

// An entry takes 8 bytes whatever corner count it states: a count of 4 or 2 is still followed by
// three indices. Such entries let the cases test what the reader drops.
std::string poly(const std::vector<Entry>& entries)
{
    Bytes b;
    for (const Entry& e : entries)
        b.u16(e[0]).u16(e[1]).u16(e[2]).u16(e[3]);
    return chunk("POLY", b.s);
}

// The values run u, v for each corner and then on to the next triangle, six floats or 24 bytes per
// triangle. The caller must supply the right number, since nothing is checked here.
std::string texs(const std::vector<float>& values)
{
    Bytes b;
    for (float v : values)
        b.f32(v);
    return chunk("TEXS", b.s);
}

// Counter-clockwise seen from above, so the triangle 0 1 2 has the normal (0, 0, 1). These
// constants and the case table are initialised in the order they stand, so each must come after
// those it uses.
const std::vector<Point3f> kPoints3 = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
const std::string kPnts3 = pnts(kPoints3);
const std::string kPoly1 = poly({{3, 0, 1, 2}});
const std::string kTexs1 = texs({0.25f, 0.5f, 1, 0, 0, 1});
// 112 bytes in all: 8 for the FORM, 12 for the header, 44 for PNTS, 16 for POLY and 32 for TEXS.
const std::string kValid = form(header() + kPnts3 + kPoly1 + kTexs1);

// Blanks may stand between bytes but not inside one, since two characters are taken at a time. An
// odd number of digits would pair the last one with the terminating zero.
std::string from_hex(const char* hex)
{
    std::string out;
    for (const char* p = hex; *p;) {
        if (*p == ' ' || *p == '\n') {
            ++p;
            continue;
        }
        out += static_cast<char>(std::stoi(std::string(p, 2), nullptr, 16));
        p += 2;
    }
    return out;
}

// The float whose big-endian bytes are the four letters.
float float_of(const char* letters)
{
    uint32_t bits = 0;
    // Reads four bytes without looking for an end, so the letters may include zeros. The unsigned
    // cast keeps a byte above 7F from setting the higher bits. Passing the result to f32() writes
    // the same four bytes again, which is how a coordinate can spell a tag.
    for (int i = 0; i < 4; ++i)
        bits = bits << 8 | static_cast<unsigned char>(letters[i]);
    float f;
    memcpy(&f, &bits, 4);
    return f;
}

// Text printed on standard output and text given to the Error sink are kept apart, because the
// reader uses both and the cases check through which of them a message came.
struct LoadResult {
    int rc;
    std::string out;
    std::vector<std::string> errors;
};

LoadResult load(const std::string& path, MeshObject& o)
{
    ErrorRecorder recorder;
    LoadResult r{};
    r.out = captured_stdout([&] { r.rc = LoadMOBJObject(path.c_str(), o); });
    // A copy is needed, because the recorder's list is static and the next recorder clears it.
    r.errors = recorder.texts();
    return r;
}

// What every successful load must leave: arrays that fit their counts and indices in range.
void expect_consistent(const MeshObject& o)
{
    // Compares in both directions: a count without an array fails, and so does an array without a
    // count.
    EXPECT_EQ(o.points != nullptr, o.point_count > 0);
    EXPECT_EQ(o.triangles != nullptr, o.triangle_count > 0);
    EXPECT_EQ(o.normals != nullptr, o.triangle_count > 0);
    // With triangles present the texture array may still be null, since TEXS is optional. Without
    // triangles there is nothing it could belong to.
    if (o.triangle_count == 0) {
        EXPECT_EQ(o.triangle_uvs, nullptr);
    }
    EXPECT_TRUE(indices_in_range(o));
    EXPECT_EQ(o.point_uvs, nullptr);
}

// A load either succeeds with a sound record or fails and leaves the record empty.
void expect_sound(const LoadResult& r, const MeshObject& o)
{
    // Must be a fatal check, as the branch below would otherwise treat an unexpected code such as
    // 2 as a failed load. It ends only this helper, so the caller goes on and still releases the
    // record.
    ASSERT_TRUE(r.rc == 0 || r.rc == 1);
    if (r.rc == 0)
        expect_consistent(o);
    else
        EXPECT_TRUE(is_empty(o));
}

// ---- Reader ----

const char* const kNotMobj = "This is not MOBJ format!\n";

// One file and what loading it must give. Where rc is 1, the counts are 0 and uvs is false,
// because a failed load empties the record even if some chunks had already been read.
struct LoadCase {
    const char* what;
    std::string bytes;
    int rc;
    // Not necessarily empty on success: an empty PNTS prints a message and the load still returns
    // 0.
    std::string out;
    std::vector<std::string> errors;
    uint32_t points, triangles;
    bool uvs;
};

// The offsets in the names count from the start of the FORM's contents: MOBJ is found at 40 but no
// longer at 42. In the last case two triangles need 48 bytes of texture data and the chunk holds
// 24, so the load is refused instead of leaving the second triangle without coordinates.
const LoadCase kLoadCases[] = {
    {"the writer's layout", kValid, 0, "", {}, 3, 1, true},
    {"without TEXS", form(header() + kPnts3 + kPoly1), 0, "", {}, 3, 1, false},
    {"no chunks at all", form(header()), 0, "", {}, 0, 0, false},
    {"other chunks are walked through", form(header() + chunk("NAME", "abcd") + kPnts3 + chunk("XTRA", "zz") + kPoly1),
     0, "", {}, 3, 1, false},
    {"VERS 1", form(header(1) + kPnts3 + kPoly1), 1, "", {kNotMobj}, 0, 0, false},
    {"VERS 3", form(header(3) + kPnts3 + kPoly1), 1, "", {kNotMobj}, 0, 0, false},
    {"MOBJ at offset 2", form("xx" + header() + kPnts3 + kPoly1), 0, "", {}, 3, 1, false},
    {"MOBJ at offset 40", form(std::string(40, '\0') + header() + kPnts3 + kPoly1), 0, "", {}, 3, 1, false},
    {"MOBJ first at offset 42", form(std::string(42, '\0') + header() + kPnts3 + kPoly1), 1, "", {kNotMobj}, 0, 0,
     false},
    // VERS at 40 has its value at 44..47, beyond the window but inside the buffer.
    {"VERS 3 at offset 40", form("MOBJ" + std::string(36, '\0') + Bytes().raw("VERS").u32(3).s + kPnts3), 1, "",
     {kNotMobj}, 0, 0, false},
    {"VERS 2 at offset 40", form("MOBJ" + std::string(36, '\0') + Bytes().raw("VERS").u32(2).s + kPnts3), 0, "", {}, 3,
     0, false},
    {"buffer of 2 bytes", form("MO"), 1, "", {kNotMobj}, 0, 0, false},
    {"buffer of just MOBJ", form("MOBJ"), 0, "", {}, 0, 0, false},
    {"VERS whose value is missing", form("MOBJVERS"), 1, "", {kNotMobj}, 0, 0, false},

    {"empty file", "", 1, "File not contains any IFF data!\n", {}, 0, 0, false},
    {"not IFF", "LIST" + kValid.substr(4), 1, "File not contains any IFF data!\n", {}, 0, 0, false},
    {"two bytes", "FO", 1, "File not contains any IFF data!\n", {}, 0, 0, false},
    {"FORM without its size", "FORM\0\0"s, 1, "Cannot read a file!\n", {}, 0, 0, false},
    {"FORM size 0", form(""), 1, "not enough memory for file!\n", {}, 0, 0, false},
    {"FORM bigger than the file", form_sized(1000, header()), 1, "Cannot read a file!\n", {}, 0, 0, false},
    {"FORM with no contents", form_sized(4, ""), 1, "Cannot read a file!\n", {}, 0, 0, false},
    // A file cut short is refused, however little is missing.
    {"FORM size 4 beyond the data", form_sized(static_cast<uint32_t>(kValid.size() - 4), kValid.substr(8)), 1,
     "Cannot read a file!\n", {}, 0, 0, false},
    {"bytes after the FORM are not read", kValid + "POLY", 0, "", {}, 3, 1, true},

    {"empty PNTS", form(header() + pnts({})), 0, "Cannot allocate memory to Points!\n", {}, 0, 0, false},
    {"empty POLY", form(header() + kPnts3 + poly({})), 0, "Cannot allocate memory for Polygons!\n", {}, 3, 0, false},
    {"TEXS without triangles", form(header() + kPnts3 + kTexs1), 0, "Cannot allocate memory for Texture Coords!\n", {},
     3, 0, false},
    {"no entry with three corners", form(header() + kPnts3 + poly({{4, 0, 1, 2}, {2, 0, 1, 0}})), 1,
     "Object contains not only 3 point polygons!\nObject contains not only 3 point polygons!\n"
     "Cannot allocate memory for Normals!\n",
     {}, 0, 0, false},
    {"an entry with four corners is dropped", form(header() + kPnts3 + poly({{3, 0, 1, 2}, {4, 0, 1, 2}, {3, 2, 1, 0}})),
     0, "Object contains not only 3 point polygons!\n", {}, 3, 2, false},
    {"index equal to the point count", form(header() + kPnts3 + poly({{3, 0, 1, 3}})), 1,
     "Triangle 0 uses point 3, but the object has only 3 points!\n", {}, 0, 0, false},
    {"POLY before PNTS", form(header() + kPoly1 + kPnts3), 1,
     "Triangle 0 uses point 0, but the object has only 0 points!\n", {}, 0, 0, false},
    {"later PNTS too small for the triangles", form(header() + kPnts3 + kPoly1 + chunk("NAME", "ab") + pnts({{0, 0, 0}})), 1,
     "Triangle 0 uses point 1, but the object has only 1 points!\n", {}, 0, 0, false},
    {"repeated PNTS replaces the points", form(header() + pnts({{9, 9, 9}}) + chunk("NAME", "ab") + kPnts3 + kPoly1), 0,
     "", {}, 3, 1, false},
    {"PNTS data past the end", form(header() + chunk_sized("PNTS", 1200, pnts_data(kPoints3))), 1,
     "Chunk PNTS runs past the end of the file!\n", {}, 0, 0, false},
    {"PNTS without its size", form(header() + "PNTS"), 1, "Chunk PNTS runs past the end of the file!\n", {}, 0, 0,
     false},
    {"POLY data past the end", form(header() + kPnts3 + chunk_sized("POLY", 16, kPoly1.substr(8))), 1,
     "Chunk POLY runs past the end of the file!\n", {}, 0, 0, false},

    // Data that spells a tag is data, as long as the chunks' sizes lead from one to the next.
    {"first point spells VERS", form(header() + pnts({{float_of("VERS"), 7, 0}, {1, 0, 0}, {0, 1, 0}}) + kPoly1 + kTexs1),
     0, "", {}, 3, 1, true},
    {"POLY spelled inside another chunk", form(header() + chunk("NAME", "POLY" + kPoly1.substr(4)) + kPnts3), 0, "", {}, 3,
     0, false},
    {"second point spells VERS 3",
     form(header() + pnts({{0, 0, 0}, {float_of("VERS"), float_of("\0\0\0\3"), 0}, {0, 1, 0}}) + kPoly1), 0, "", {}, 3,
     1, false},
    {"an odd chunk and its pad byte", form(header() + chunk("NAME", "abc") + std::string(1, '\0') + kPnts3 + kPoly1), 0, "",
     {}, 3, 1, false},
    {"an odd last chunk without its pad byte", form(header() + kPnts3 + kPoly1 + chunk("NAME", "abc")), 0, "", {}, 3, 1,
     false},
    {"no VERS, then chunks", form("MOBJ" + kPnts3 + kPoly1 + chunk("NAME", "VERS")), 0, "", {}, 3, 1, false},
    // Layouts the sizes do not describe are looked through two bytes at a time, as they come.
    {"stray bytes after the chunks", form(header() + kPnts3 + kPoly1 + "xy"), 0, "", {}, 3, 1, false},
    {"stray bytes: a spelt POLY is taken",
     form(header() + chunk("NAME", "POLY" + kPoly1.substr(4)) + "xy" + pnts({{0, 0, 0}})), 1,
     "Triangle 0 uses point 0, but the object has only 0 points!\n", {}, 0, 0, false},
    {"a chunk tag that is not text", form(header() + chunk("\x01\x02\x03\x04", "") + kPnts3 + kPoly1), 0, "", {}, 3, 1,
     false},
    // The FORM type of another object format ends the reading at once, leaving the file to the
    // object loader's own message.
    {"FORM LWO2", form("LWO2" + header() + kPnts3 + kPoly1), 1, "", {}, 0, 0, false},
    {"FORM LWOB", form("LWOB" + header() + kPnts3 + kPoly1), 1, "", {}, 0, 0, false},
    {"FORM of another type, MOBJ at offset 4", form("ILBM" + header() + kPnts3 + kPoly1), 0, "", {}, 3, 1, false},

    {"TEXS shorter than the triangles need",
     form(header() + kPnts3 + poly({{3, 0, 1, 2}, {3, 2, 1, 0}}) + kTexs1), 1,
     "Chunk TEXS runs past the end of the file!\n", {}, 0, 0, false},
};

TEST(MobjReader, LoadsOrRefusesAsTheTableSays)
{
    TempDir dir;
    const std::string path = dir.file("obj.mobj");
    for (const LoadCase& c : kLoadCases) {
        SCOPED_TRACE(c.what);
        // Replaces the previous case's file under the same name, so nothing of a longer earlier
        // file remains behind a shorter one.
        write_file(path, c.bytes);
        MeshObject o;
        const LoadResult r = load(path, o);
        // Non-fatal checks here and below let the loop reach CloseObj and the remaining cases
        // after a mismatch.
        EXPECT_EQ(r.rc, c.rc);
        EXPECT_EQ(r.out, c.out);
        EXPECT_EQ(r.errors, c.errors);
        EXPECT_EQ(o.point_count, c.points);
        EXPECT_EQ(o.triangle_count, c.triangles);
        EXPECT_EQ(o.triangle_uvs != nullptr, c.uvs);
        expect_sound(r, o);
        // Called after failed loads too, so it has to accept an empty record.
        CloseObj(o);
    }
}

TEST(MobjReader, ReadsTheValuesAndKeepsTriangleOrder)
{
    TempDir dir;
    const std::string path = dir.file("obj.mobj");
    const std::vector<Point3f> points = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0.5f, -2, 3}};
    // The four-cornered entry in the middle is dropped, yet TEXS holds 12 floats, enough for the
    // two triangles that are kept. Texture data is therefore matched to the kept triangles and not
    // to the POLY entries.
    write_file(path, form(header() + pnts(points) + poly({{3, 0, 1, 2}, {4, 0, 1, 2}, {3, 2, 1, 3}}) +
                          texs({0.25f, 0.5f, 1, 0, 0, 1, 0.125f, 0.75f, 2, -1, 0, 0})));
    MeshObject o;
    ASSERT_EQ(load(path, o).rc, 0);
    ASSERT_EQ(o.point_count, 4u);
    ASSERT_EQ(o.triangle_count, 2u);
    EXPECT_FLOAT_EQ(o.points[3].x, 0.5f);
    EXPECT_FLOAT_EQ(o.points[3].y, -2.0f);
    EXPECT_FLOAT_EQ(o.points[3].z, 3.0f);
    // The third POLY entry has become triangle 1: the kept triangles close up without a gap and
    // stay in file order.
    EXPECT_EQ(o.triangles[1].vertex[0], 2);
    EXPECT_EQ(o.triangles[1].vertex[1], 1);
    EXPECT_EQ(o.triangles[1].vertex[2], 3);
    EXPECT_FLOAT_EQ(o.normals[0].z, 1.0f);
    // The seventh float in TEXS, the first one behind the six of triangle 0.
    EXPECT_FLOAT_EQ(o.triangle_uvs[1].corner[0].u, 0.125f);
    EXPECT_FLOAT_EQ(o.triangle_uvs[1].corner[1].u, 2.0f);
    // Coordinates outside 0 to 1 are kept as they are and not clamped.
    EXPECT_FLOAT_EQ(o.triangle_uvs[1].corner[1].v, -1.0f);
    CloseObj(o);
}

TEST(MobjReader, MissingFileAndEarlierContents)
{
    TempDir dir;
    // Starts from a filled record, because the point is that a load drops the earlier contents
    // even when the file cannot be opened.
    MeshObject o = make_object(kPoints3, {{{0, 1, 2}}});
    const LoadResult r = load(dir.file("none.mobj"), o);
    EXPECT_EQ(r.rc, 1);
    EXPECT_EQ(r.out, "Cannot open file!\n");
    EXPECT_TRUE(is_empty(o));
}

// Every prefix of a valid file, with its FORM size as it was, matching the prefix, or a little
// larger than what remains: the load either succeeds with a sound record or fails empty.
TEST(MobjReader, TruncationSweepNeverHalfLoads)
{
    TempDir dir;
    const std::string path = dir.file("cut.mobj");
    const std::string full = form(header() + chunk("NAME", "ab") + pnts({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 1}}) +
                                  poly({{3, 0, 1, 2}, {3, 3, 2, 1}}) + texs(std::vector<float>(12, 0.5f)));
    int loaded = 0;
    // Stops one byte short of the whole file, so each pass has something missing.
    for (size_t len = 0; len < full.size(); ++len) {
        for (int variant = 0; variant < 3; ++variant) {
            SCOPED_TRACE("prefix " + std::to_string(len) + " variant " + std::to_string(variant));
            std::string bytes = full.substr(0, len);
            // A shorter prefix has no complete size field to replace, and len - 8 would wrap
            // around below zero.
            if (variant > 0 && len < 8)
                continue;
            if (variant > 0) {
                // For a prefix of 100 bytes variant 1 writes 92, which is exactly what follows the
                // size field, and variant 2 writes 96, four bytes more than there are.
                const uint32_t size = static_cast<uint32_t>(len - 8 + (variant == 2 ? 4 : 0));
                bytes.replace(4, 4, Bytes().u32(size).s);
            }
            write_file(path, bytes);
            MeshObject o;
            const LoadResult r = load(path, o);
            expect_sound(r, o);
            loaded += r.rc == 0;
            if (variant == 0) {
                EXPECT_EQ(r.rc, 1);  // its FORM claims more than the file
            }
            CloseObj(o);
        }
    }
    // Makes sure the sweep also covers successful loads. The first 20 bytes with a matching size,
    // for instance, are a FORM with a header and no chunks, which loads as an empty object. If
    // everything were refused, the soundness checks would prove little.
    EXPECT_GT(loaded, 0);
}

// Every byte of a valid file set to a few hostile values: never a crash, never an unsound record.
TEST(MobjReader, CorruptedBytesNeverCrash)
{
    TempDir dir;
    const std::string path = dir.file("bad.mobj");
    const std::string full = form(header() + pnts({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 1}}) +
                                  poly({{3, 0, 1, 2}, {3, 3, 2, 1}}) + texs(std::vector<float>(12, 0.5f)));
    // Covers tags, size fields, counts, indices and floats alike, one byte at a time: 156 bytes
    // with four values each. A 7F at offset 4, for example, turns the FORM size of 148 into
    // 7F000094.
    for (size_t i = 0; i < full.size(); ++i)
        for (unsigned char value : {0x00, 0x03, 0x7F, 0xFF}) {
            std::string bytes = full;
            bytes[i] = static_cast<char>(value);
            write_file(path, bytes);
            MeshObject o;
            // Whether the load succeeds depends on the byte, so no result is demanded. The record
            // is passed by reference, so the check sees it as the load left it.
            expect_sound(load(path, o), o);
            CloseObj(o);
        }
}

// ---- Writer ----

TEST(MobjWriter, WritesTheSmallestObjectByteForByte)
{
    TempDir dir;
    const std::string path = dir.file("tri.mobj");
    // The same points, triangle and coordinates as in kValid, but put through the writer instead
    // of the test's own builder.
    MeshObject o = make_object(kPoints3, {{{0, 1, 2}}}, {{{{0.25f, 0.5f}, {1, 0}, {0, 1}}}});
    ErrorRecorder errors;
    {
        // Points go out as the record holds them, whatever the view's scale.
        scalex = 2;
        EXPECT_EQ(SaveMOBJObject(path.c_str(), o), 0);
        // scalex is a global, so it is put back to 1 for the tests that follow. The check above is
        // non-fatal, so this line is reached in either case.
        scalex = 1;
    }
    // The sizes can be checked by hand: 68 is 104, the file's 112 bytes less 8; 24 is 36 for three
    // points of 12 bytes; 8 is one entry; 18 is 24 for six floats. The literals join into one
    // string.
    const std::string expected = from_hex(
        "464F524D 00000068 4D4F424A 56455253 00000002"
        "504E5453 00000024 00000000 00000000 00000000 3F800000 00000000 00000000 00000000 3F800000 00000000"
        "504F4C59 00000008 0003 0000 0001 0002"
        "54455853 00000018 3E800000 3F000000 3F800000 00000000 00000000 3F800000");
    EXPECT_EQ(expected.size(), 112u);
    EXPECT_EQ(slurp(path), expected);
    EXPECT_EQ(errors.texts(), std::vector<std::string>{"File saved properly!"});
    // Nothing else may remain in the directory, such as a temporary file from the saving. The
    // blank at the end comes from listing(), which adds one after each name.
    EXPECT_EQ(listing(dir.path.string()), "tri.mobj ");
    CloseObj(o);
}

// An object of several of the writer's blocks (2 MB): the most points MOBJ numbers, indices
// up to 65535, every field of its own value. The bytes are worked out from the layout.
TEST(MobjWriter, WritesALargeObjectByteForByte)
{
    TempDir dir;
    const std::string path = dir.file("large.mobj");
    std::vector<Point3f> points;
    for (uint32_t i = 0; i < 65536; ++i)
        points.push_back({i * 0.5f, -static_cast<float>(i), i / 3.0f});
    std::vector<MeshTriangle> triangles;
    std::vector<TriangleUV> uvs;
    std::vector<Entry> entries;
    std::vector<float> coordinates;
    for (uint32_t t = 0; t < 40000; ++t) {
        // One index counts up, one jumps about and one counts down from 65535, so swapped or
        // shifted fields show. The product stays below 2^32 for t up to 39999, so the remainder is
        // taken from the true value.
        const uint16_t a = static_cast<uint16_t>(t), b = static_cast<uint16_t>(t * 7919 % 65536),
                       c = static_cast<uint16_t>(65535 - t);
        triangles.push_back({{a, b, c}});
        entries.push_back({3, a, b, c});
        TriangleUV uv;
        for (int k = 0; k < 3; ++k) {
            // The same numbers go into the record and into the flat list for texs(), so the
            // expected file is made without using the writer.
            uv.corner[k] = {t * 0.25f + k, -(t * 0.125f) - k};
            coordinates.insert(coordinates.end(), {uv.corner[k].u, uv.corner[k].v});
        }
        uvs.push_back(uv);
    }
    MeshObject o = make_object(points, triangles, uvs);
    ErrorRecorder errors;
    EXPECT_EQ(SaveMOBJObject(path.c_str(), o), 0);
    const std::string expected = form(header() + pnts(points) + poly(entries) + texs(coordinates));
    // 8 is the FORM header, and 36 is the 12-byte header plus three chunk headers of 8. A point
    // takes 12 bytes, and a triangle 32: 8 in POLY and 24 in TEXS.
    EXPECT_EQ(expected.size(), 8 + 36 + 12 * 65536 + 32 * 40000u);
    const std::string written = slurp(path);
    // Must stop the test on a mismatch, because std::mismatch below walks the expected bytes for
    // the length of the written ones and would run past their end if they were shorter.
    ASSERT_EQ(written.size(), expected.size());
    // Compares inside EXPECT_TRUE so that a failure reports one offset instead of printing two
    // strings of 2 MB.
    EXPECT_TRUE(written == expected) << "first difference at byte "
                                     << std::mismatch(written.begin(), written.end(), expected.begin()).first - written.begin();
    EXPECT_EQ(errors.texts(), std::vector<std::string>{"File saved properly!"});
    CloseObj(o);
}

TEST(MobjWriter, RecordWithoutTextureGetsZeros)
{
    TempDir dir;
    const std::string path = dir.file("tri.mobj");
    MeshObject o = make_object(kPoints3, {{{0, 1, 2}}});
    ErrorRecorder errors;
    SaveMOBJObject(path.c_str(), o);
    const std::string bytes = slurp(path);
    ASSERT_EQ(bytes.size(), 112u);
    // TEXS begins at 80, behind 8 + 12 + 44 + 16 bytes. The writer includes the chunk even without
    // texture data, so the file is as long as one with it. The s suffix keeps the zeros in the
    // literal.
    EXPECT_EQ(bytes.substr(80, 8), "TEXS\0\0\0\x18"s);
    EXPECT_EQ(bytes.substr(88), std::string(24, '\0'));
    CloseObj(o);
}

TEST(MobjWriter, RefusesOrFailsWithoutTouchingTheOldFile)
{
    TempDir dir;
    const std::string old_path = dir.file("old.mobj");
    write_file(old_path, "old contents");
    std::filesystem::create_directory(dir.file("sub"));
    MeshObject small = make_object(kPoints3, {{{0, 1, 2}}});
    // One point more than 16-bit indices can number. The triangle uses index 65536, which would
    // turn into 0 if it were cut to 16 bits.
    MeshObject big = make_object(std::vector<Point3f>(65537, Point3f{0, 0, 0}), {{{0, 1, 65536}}});
    MeshObject largest = make_object(std::vector<Point3f>(65536, Point3f{0, 0, 0}), {{{0, 1, 65535}}});

    struct Case {
        const char* what;
        std::string path;
        const MeshObject& object;
        // The small object needs 112 bytes, so a limit of 50 breaks the save off after writing has
        // begun.
        rlim_t size_limit;
        std::string error;
    } cases[] = {
        {"drawer missing", dir.file("none/obj.mobj"), small, 0, "Cannot write file!"},
        {"target is a drawer", dir.file("sub"), small, 0, "Cannot write file!"},
        {"disk full halfway", old_path, small, 50, "Cannot write file!"},
        {"more points than 16-bit indices reach", old_path, big, 0,
         "MOBJ stores at most 65536 points; this object has more!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ErrorRecorder errors;
        // The return value is 0 here just as after a successful save, so the error text is what
        // tells the two apart.
        with_file_size_limit(c.size_limit, [&] { EXPECT_EQ(SaveMOBJObject(c.path.c_str(), c.object), 0); });
        EXPECT_EQ(errors.texts(), std::vector<std::string>{c.error});
    }
    // Checked after all the cases, two of which named this very path. A writer that opened the
    // target before it had finished or refused would have emptied it.
    EXPECT_EQ(slurp(old_path), "old contents");
    EXPECT_TRUE(std::filesystem::is_directory(dir.file("sub")));
    // The failed saves must leave no partly written file behind either.
    EXPECT_EQ(listing(dir.path.string()), "old.mobj sub ");

    // 65536 points still fit: the last index is 65535.
    ErrorRecorder errors;
    SaveMOBJObject(old_path.c_str(), largest);
    // Has to come before the load below: load() makes a recorder of its own, which clears the
    // shared list of texts.
    EXPECT_EQ(errors.texts(), std::vector<std::string>{"File saved properly!"});
    MeshObject back;
    ASSERT_EQ(load(old_path, back).rc, 0);
    EXPECT_EQ(back.point_count, 65536u);
    // Index 65535 needs all 16 bits and must not come back as -1, as it would if read as a signed
    // value.
    EXPECT_EQ(back.triangles[0].vertex[2], 65535);
    CloseObj(back);
    CloseObj(small);
    CloseObj(big);
    CloseObj(largest);
}

TEST(MobjRoundTrip, GivesBackPointsTrianglesAndTexture)
{
    TempDir dir;
    const std::string path = dir.file("obj.mobj");
    // Includes large, tiny and negative values that a conversion through decimal text could round.
    const std::vector<Point3f> points = {{0, 0, 0}, {1, 0.5f, 0}, {0, 1, -0.25f}, {2, 2, 2}, {-1e6f, 3.14159f, 1e-7f}};
    const std::vector<MeshTriangle> triangles = {{{0, 1, 2}}, {{3, 2, 1}}, {{4, 0, 3}}};
    const std::vector<TriangleUV> uvs = {{{{0.25f, 0.5f}, {1, 0}, {0, 1}}},
                                         {{{0.1f, 0.7f}, {0.5f, 0.5f}, {1, 1}}},
                                         {{{-0.5f, 1.5f}, {0.3f, 0.3f}, {0.9f, 0.01f}}}};
    MeshObject saved = make_object(points, triangles, uvs);
    {
        // The recorder ends with this block, before load() sets up its own. Two at once would
        // share one list, and the end of the inner one would remove the sink of the outer.
        ErrorRecorder errors;
        SaveMOBJObject(path.c_str(), saved);
    }
    // 44 bytes of headers, 12 for each of the five points and 32 for each of the three triangles
    // make 200. There is no room for normals in that.
    EXPECT_EQ(slurp(path).size(), 44u + 12 * 5 + 32 * 3);
    MeshObject loaded;
    ASSERT_EQ(load(path, loaded).rc, 0);
    // The counts must match before the comparisons below, which read a fixed number of elements
    // from both records.
    ASSERT_EQ(loaded.point_count, saved.point_count);
    ASSERT_EQ(loaded.triangle_count, saved.triangle_count);
    // Floats travel as their bit patterns, so everything comes back exactly.
    EXPECT_EQ(memcmp(loaded.points, saved.points, sizeof(Point3f) * 5), 0);
    EXPECT_EQ(memcmp(loaded.triangles, saved.triangles, sizeof(MeshTriangle) * 3), 0);
    EXPECT_EQ(memcmp(loaded.triangle_uvs, saved.triangle_uvs, sizeof(TriangleUV) * 3), 0);
    // The normals are not stored, so the reader works them out again from the points. They match
    // bit for bit only if it does so in the same way as compute_normals in make_object.
    EXPECT_EQ(memcmp(loaded.normals, saved.normals, sizeof(Point3f) * 3), 0);
    CloseObj(saved);
    CloseObj(loaded);
}

}  // namespace
