// Files made to hurt the readers, each holding the bytes of a fault that fuzzing showed.
#include <gtest/gtest.h>

#include "lightwave_fixture.h"

// Every "POLS" tag at an even offset is read as a chunk of its own, even inside another
// chunk's polygons. A polygon list made of such tags, each announcing the rest of the list,
// made the reader walk the same bytes thousands of times (half a minute for a 2 MB file); it
// is now refused once the walking exceeds a multiple of the file's size.
TEST(HostileLwo2, NestedPolygonListsAreRefusedInsteadOfWalkedOverAndOver)
{
    const uint32_t units = 2048, unit = 16;
    Iff list;
    list.tag("FACE");
    for (uint32_t k = 0; k < units; ++k) {
        const uint32_t rest = (units - k) * unit - 8;  // from this tag's FACE to the list's end
        list.tag("POLS").u32(rest < 16384 ? rest : 16384).tag("FACE").u32(0);
    }
    const Bytes file = form("LWO2", {pnts({{0, 0, 0}}), chunk("POLS", list)});
    MeshObject o;
    const LoadResult r = load_bytes(LoadLW6Obj, file, o);
    EXPECT_EQ(r.result, 1);
    EXPECT_EQ(r.out, "Polygon lists overlap too often, the file is damaged!\n");
    EXPECT_TRUE(record_empty(o));

    // A handful of tags inside polygons, as any file may hold by chance, are still read.
    Iff few;
    few.tag("FACE");
    for (uint32_t k = 0; k < 8; ++k)
        few.tag("POLS").u32(16 + (7 - k) * 16).tag("FACE").u16(1).u16(0);
    few.u16(3).u16(0).u16(0).u16(0);
    MeshObject ok;
    const LoadResult r2 = load_bytes(LoadLW6Obj, form("LWO2", {pnts({{0, 0, 0}}), chunk("POLS", few)}), ok);
    EXPECT_EQ(r2.result, 0) << r2.out;
    EXPECT_EQ(ok.triangle_count, 1u);
    CloseObj(ok);
}
