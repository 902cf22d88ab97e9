// Undo and redo of the object's edits, the memory cap and the changed flag.
#include <gtest/gtest.h>

#include <malloc.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "editing/editing.h"
#include "editing/history.h"

namespace {

// Copies a vector into a malloc block, because a record's arrays are given back with std::free. An
// empty vector still gets room for one element, so the result does not depend on what malloc
// returns for zero bytes.
template <typename T>
T* array_of(const std::vector<T>& items)
{
    T* a = static_cast<T*>(std::malloc(sizeof(T) * (items.size() ? items.size() : 1)));
    std::memcpy(a, items.data(), sizeof(T) * items.size());
    return a;
}

// A small record built in the test: an uneven box of 8 points and 6 triangles, with normals and
// coordinates that no projection gives, so that every edit changes something.
MeshObject make_box(float size = 1.0f)
{
    std::vector<Point3f> points;
    // Bit 0 of the index picks the x side, bit 1 the y side and bit 2 the z side: point 5 is (1.5,
    // -1, 0.75) at size 1. The sides measure 2, 3 and 3.75, so all axes have an extent and swapped
    // axes would show.
    for (int j = 0; j < 8; ++j)
        points.push_back({size * (j & 1 ? 1.5f : -0.5f), size * (j & 2 ? 2.0f : -1.0f), size * (j & 4 ? 0.75f : -3.0f)});
    // Two triangles each for the two z faces and the low y face; together they use all eight
    // points.
    std::vector<MeshTriangle> triangles = {{{0, 1, 3}}, {{0, 3, 2}}, {{4, 6, 7}}, {{4, 7, 5}}, {{0, 4, 5}}, {{0, 5, 1}}};
    std::vector<TriangleUV> uvs(triangles.size());
    // The slopes over t and k give each corner its own pair: triangle 4, corner 1 starts at about
    // (0.341, 0.617). A step given back to the wrong corner would therefore be noticed.
    for (size_t t = 0; t < uvs.size(); ++t)
        for (int k = 0; k < 3; ++k)
            uvs[t].corner[k] = {0.3f + 0.01f * t + 0.001f * k, 0.7f - 0.02f * t - 0.003f * k};
    MeshObject ob;
    ob.point_count = static_cast<uint32_t>(points.size());
    ob.points = array_of(points);
    ob.triangle_count = static_cast<uint32_t>(triangles.size());
    ob.triangles = array_of(triangles);
    ob.triangle_uvs = array_of(uvs);
    // Normals are counted per triangle, not per point, and the array has to exist before they are
    // computed.
    ob.normals = static_cast<Point3f*>(std::malloc(sizeof(Point3f) * triangles.size()));
    compute_normals(ob);
    return ob;
}

// Every byte of a record, for comparing records bit for bit.
struct Snapshot {
    uint32_t point_count = 0, triangle_count = 0;
    // Whether an array exists is kept apart from its bytes, because a null pointer and an empty
    // array both give an empty string.
    bool has_points = false, has_triangles = false, has_normals = false, has_uvs = false;
    std::string points, triangles, normals, uvs;

    // A null array becomes an empty string here, since a std::string must not be built from a null
    // pointer.
    static std::string bytes(const void* p, size_t n) { return p ? std::string(static_cast<const char*>(p), n) : std::string(); }

    explicit Snapshot(const MeshObject& o)
        : point_count(o.point_count), triangle_count(o.triangle_count), has_points(o.points), has_triangles(o.triangles),
          has_normals(o.normals), has_uvs(o.triangle_uvs), points(bytes(o.points, sizeof(Point3f) * o.point_count)),
          triangles(bytes(o.triangles, sizeof(MeshTriangle) * o.triangle_count)),
          normals(bytes(o.normals, sizeof(Point3f) * o.triangle_count)),
          uvs(bytes(o.triangle_uvs, sizeof(TriangleUV) * o.triangle_count))
    {
    }
    // Member by member: counts, presence flags, then bytes. Floats are thus compared by their
    // bits, so 0 and -0 differ while two NaNs with the same bits are equal.
    bool operator==(const Snapshot&) const = default;
};

// Closes the record when the test leaves its scope, also when a failed ASSERT_ returns early. The
// history works on the guard's own ob, so after a load or an undo it closes whichever record is in
// place by then. Copying a guard would close the same record twice.
struct ObjectGuard {
    MeshObject ob;
    explicit ObjectGuard(MeshObject o) : ob(o) {}
    ~ObjectGuard() { CloseObj(ob); }
};

struct ScaleReset {
    ~ScaleReset() { scalex = scaley = scalez = 1.0f; }
};

// Must name the same corner that the pick cases below write. A pick is never handed kBefore: its
// undo reports the corner that was picked, and the shared check compares that with kBefore. kAfter
// differs in both fields, so a mix-up of the two sides shows.
const EditSelection kBefore = {4, 1};
const EditSelection kAfter = {2, 2};

// Picks as the texture window makes them: corner `corner` of `triangle` gets (u, v).
void pick(EditHistory& h, MeshObject& ob, uint32_t triangle, int corner, UV uv)
{
    // The history has to see the corner before it is overwritten, as this is its only chance to
    // learn the old value. The triangle must lie inside the record, because the write below does
    // not check it.
    h.before_pick(ob, {triangle, corner});
    ob.triangle_uvs[triangle].corner[corner] = uv;
}

// One kind of edit together with what undo and redo must report about it. The edit function makes
// the whole step, from the begin call to end_edit.
struct Case {
    std::string what;
    EditKind kind;
    // Makes the edit on the record, recording it; the record was loaded and saved before.
    std::function<void(EditHistory&, MeshObject&)> edit;
    // Compared only for EditKind::Points: undo must report the first, redo the second.
    Scale3 scale_before = {}, scale_after = {};
};

// The cases run in two ways: each on a fresh box, and all in this order on one record. Each must
// therefore change the record in both settings, because an edit that changes nothing leaves no
// step and would upset the step count.
std::vector<Case> edit_cases()
{
    std::vector<Case> cases;
    cases.push_back({"pick", EditKind::Pick, [](EditHistory& h, MeshObject& ob) {
                         // The press opens the step, before_pick notes the old corner, and
                         // end_edit closes the step with the selection that redo has to report.
                         h.begin_pick();
                         pick(h, ob, 4, 1, {0.25f, 0.125f});
                         h.end_edit(ob, kAfter);
                     }});
    cases.push_back({"held pick, 200 repeats", EditKind::Pick, [](EditHistory& h, MeshObject& ob) {
                         h.begin_pick();
                         // Only the last write survives, about (0.199, 0.602) at i 199. From the
                         // second round on, before_pick is called on a corner already changed, yet
                         // undo must return to the value from before the press.
                         for (int i = 0; i < 200; ++i)  // the pointer wanders while the button is held
                             pick(h, ob, 4, 1, {0.001f * i, 1.0f - 0.002f * i});
                         h.end_edit(ob, kAfter);
                     }});
    // The variant is captured by value, because the lambdas run after this loop and this function
    // have ended.
    for (unsigned variant = 0; variant < 6; ++variant)
        cases.push_back({"Put coords " + std::to_string(variant), EditKind::Coords,
                         [variant](EditHistory& h, MeshObject& ob) {
                             // The history is told before the projection writes, and it is given
                             // the selection here because no pick names one.
                             h.begin_coords(ob, kBefore);
                             siatka(variant, 100, ob, Scale3{});
                             h.end_edit(ob, kAfter);
                         }});
    Case scale{"Perform scale", EditKind::Points, [](EditHistory& h, MeshObject& ob) {
                   const Scale3 before = {1.5f, 0.25f, 3.0f}, after = {1, 1, 1};
                   // Both sets of factors go into the step: the points are multiplied by the
                   // first, after which the second applies. Undo has to give back the old factors
                   // along with the old points, or the object would show at another size.
                   h.begin_points(ob, kBefore, before, after);
                   perform_scale(ob, before);
                   h.end_edit(ob, kAfter);
               }};
    // scale_after keeps its default, which the test expects to equal the factors of 1 passed to
    // begin_points.
    scale.scale_before = {1.5f, 0.25f, 3.0f};
    cases.push_back(scale);
    cases.push_back({"load", EditKind::Load, [](EditHistory& h, MeshObject& ob) {
                         MeshObject loaded = make_box(4.0f);
                         // begin_load puts the new record in place and takes its arrays, so
                         // nothing is left here to free; the null points checked below show it. Of
                         // the two tags, 11 comes back on undo and 22 on redo.
                         h.begin_load(ob, loaded, kBefore, 11, 22);
                         EXPECT_EQ(loaded.points, nullptr);
                         h.end_edit(ob, kAfter);
                     }});
    // Has to stay the last case. In the run over all cases on one record, a pick after it would
    // write through null coordinates, and Put coords would change nothing and leave no step.
    cases.push_back({"load of an object without coordinates", EditKind::Load, [](EditHistory& h, MeshObject& ob) {
                         MeshObject loaded = make_box(2.0f);
                         std::free(loaded.triangle_uvs);
                         // Cleared after the free so that the history does not take over a
                         // dangling pointer.
                         loaded.triangle_uvs = nullptr;
                         h.begin_load(ob, loaded, kBefore, 11, 22);
                         h.end_edit(ob, kAfter);
                     }});
    return cases;
}

// Walks each kind of edit through undo, redo, undo and redo on its own box, comparing the whole
// record each time and not just the part the edit touches.
TEST(EditHistory, UndoAndRedoGiveBackEachSideBitForBit)
{
    for (const Case& c : edit_cases()) {
        SCOPED_TRACE(c.what);
        ObjectGuard o(make_box());
        EditHistory h;
        // Marks the untouched box as saved, which is what lets the changed flag fall back to false
        // after the undo.
        h.mark_saved();
        const Snapshot before(o.ob);
        c.edit(h, o.ob);
        const Snapshot after(o.ob);
        ASSERT_FALSE(before == after) << "the edit must change the record";
        EXPECT_TRUE(h.changed());
        EXPECT_EQ(h.steps(), 1u);

        EditRestore r;
        ASSERT_TRUE(h.undo(o.ob, r));
        EXPECT_TRUE(Snapshot(o.ob) == before);
        EXPECT_EQ(r.kind, c.kind);
        EXPECT_EQ(r.selection.triangle, kBefore.triangle);
        EXPECT_EQ(r.selection.corner, kBefore.corner);
        EXPECT_FALSE(h.changed()) << "back at the saved state";
        EXPECT_FALSE(h.can_undo());
        if (c.kind == EditKind::Points) {
            EXPECT_EQ(r.scale.x, c.scale_before.x);
            EXPECT_EQ(r.scale.y, c.scale_before.y);
            EXPECT_EQ(r.scale.z, c.scale_before.z);
        }
        if (c.kind == EditKind::Load) {
            EXPECT_EQ(r.tag, 11);
        }

        ASSERT_TRUE(h.redo(o.ob, r));
        EXPECT_TRUE(Snapshot(o.ob) == after);
        EXPECT_EQ(r.selection.triangle, kAfter.triangle);
        EXPECT_EQ(r.selection.corner, kAfter.corner);
        EXPECT_TRUE(h.changed());
        EXPECT_FALSE(h.can_redo());
        if (c.kind == EditKind::Points) {
            EXPECT_EQ(r.scale.x, c.scale_after.x);
            EXPECT_EQ(r.scale.y, c.scale_after.y);
            EXPECT_EQ(r.scale.z, c.scale_after.z);
        }
        if (c.kind == EditKind::Load) {
            EXPECT_EQ(r.tag, 22);
        }

        // And again: the step survives any number of trades.
        ASSERT_TRUE(h.undo(o.ob, r));
        EXPECT_TRUE(Snapshot(o.ob) == before);
        ASSERT_TRUE(h.redo(o.ob, r));
        EXPECT_TRUE(Snapshot(o.ob) == after);
    }
}

TEST(EditHistory, EditsInARowUndoInReverseOrder)
{
    ObjectGuard o(make_box());
    EditHistory h;
    // states[0] is the untouched box and states[i] the record after the i-th edit, so undoing step
    // i must give states[i - 1].
    std::vector<Snapshot> states{Snapshot(o.ob)};
    for (const Case& c : edit_cases()) {
        c.edit(h, o.ob);
        states.push_back(Snapshot(o.ob));
    }
    ASSERT_EQ(h.steps(), states.size() - 1);
    EditRestore r;
    for (size_t i = states.size() - 1; i > 0; --i) {
        ASSERT_TRUE(h.undo(o.ob, r));
        EXPECT_TRUE(Snapshot(o.ob) == states[i - 1]) << "undo to state " << i - 1;
    }
    // With no step left, undo reports false; the redo walk that follows starts from the first
    // state and ends the same way.
    EXPECT_FALSE(h.undo(o.ob, r));
    for (size_t i = 1; i < states.size(); ++i) {
        ASSERT_TRUE(h.redo(o.ob, r));
        EXPECT_TRUE(Snapshot(o.ob) == states[i]) << "redo to state " << i;
    }
    EXPECT_FALSE(h.redo(o.ob, r));
}

TEST(EditHistory, OnePressIsOneStepAndEachPressAnother)
{
    ObjectGuard o(make_box());
    EditHistory h;
    const Snapshot start(o.ob);
    h.begin_pick();
    // Fifty calls with the same corner and value inside one press must add up to a single step.
    for (int i = 0; i < 50; ++i)
        pick(h, o.ob, 0, 0, {0.5f, 0.5f});
    h.end_edit(o.ob, {0, 0});
    const Snapshot first(o.ob);
    h.begin_pick();
    pick(h, o.ob, 0, 0, {0.75f, 0.5f});
    h.end_edit(o.ob, {0, 0});
    EXPECT_EQ(h.steps(), 2u);

    // A press that writes what is already there, or writes nothing, leaves no step.
    h.begin_pick();
    // The corner already holds (0.75, 0.5) from the press before, so the old and new values are
    // equal when the step closes.
    pick(h, o.ob, 0, 0, {0.75f, 0.5f});
    h.end_edit(o.ob, {0, 0});
    h.begin_pick();
    h.end_edit(o.ob, {0, 0});
    EXPECT_EQ(h.steps(), 2u);

    // A triangle outside the record is never picked, and never recorded.
    h.begin_pick();
    // The index equal to triangle_count is the first one past the end. before_pick is called
    // directly, since the helper would go on to write outside the array.
    h.before_pick(o.ob, {o.ob.triangle_count, 0});
    h.end_edit(o.ob, {0, 0});
    EXPECT_EQ(h.steps(), 2u);

    EditRestore r;
    ASSERT_TRUE(h.undo(o.ob, r));
    EXPECT_TRUE(Snapshot(o.ob) == first);
    ASSERT_TRUE(h.undo(o.ob, r));
    EXPECT_TRUE(Snapshot(o.ob) == start);
}

// There is no end_edit between the two picks: the second before_pick has to close the first step
// itself. The snapshot between them is the state that the first undo must return to.
TEST(EditHistory, PickOnAnotherTriangleDuringOnePressStartsAnotherStep)
{
    ObjectGuard o(make_box());
    EditHistory h;
    const Snapshot start(o.ob);
    h.begin_pick();
    pick(h, o.ob, 1, 2, {0.1f, 0.2f});
    const Snapshot one(o.ob);
    pick(h, o.ob, 3, 0, {0.3f, 0.4f});
    h.end_edit(o.ob, {3, 0});
    EXPECT_EQ(h.steps(), 2u);
    EditRestore r;
    ASSERT_TRUE(h.undo(o.ob, r));
    EXPECT_TRUE(Snapshot(o.ob) == one);
    // Each undo reports the corner its own step was picked on: first triangle 3, then triangle 1
    // with corner 2.
    EXPECT_EQ(r.selection.triangle, 3u);
    ASSERT_TRUE(h.undo(o.ob, r));
    EXPECT_TRUE(Snapshot(o.ob) == start);
    EXPECT_EQ(r.selection.triangle, 1u);
    EXPECT_EQ(r.selection.corner, 2);
}

// No end_edit is called here, so undo itself must close the open step before taking it back.
TEST(EditHistory, UndoClosesAHeldPick)
{
    ObjectGuard o(make_box());
    EditHistory h;
    const Snapshot start(o.ob);
    h.begin_pick();
    pick(h, o.ob, 2, 1, {0.9f, 0.1f});
    // The release never came (the window lost it): undo takes the pick back all the same.
    EditRestore r;
    ASSERT_TRUE(h.undo(o.ob, r));
    EXPECT_TRUE(Snapshot(o.ob) == start);
    EXPECT_EQ(r.kind, EditKind::Pick);
}

// After one undo there is one step to undo and one to redo. The pick replaces the latter, which
// leaves two steps, and it holds a single corner where the dropped step held the coordinates of
// all six triangles, so the byte count falls.
TEST(EditHistory, NewEditDropsWhatCouldBeRedone)
{
    ObjectGuard o(make_box());
    EditHistory h;
    h.begin_coords(o.ob, {});
    siatka(0, 100, o.ob, Scale3{});
    h.end_edit(o.ob, {});
    h.begin_coords(o.ob, {});
    siatka(2, 100, o.ob, Scale3{});
    h.end_edit(o.ob, {});
    EditRestore r;
    ASSERT_TRUE(h.undo(o.ob, r));
    ASSERT_TRUE(h.can_redo());
    const size_t bytes_with_redo = h.bytes();
    h.begin_pick();
    pick(h, o.ob, 0, 0, {0.5f, 0.5f});
    h.end_edit(o.ob, {});
    EXPECT_FALSE(h.can_redo());
    EXPECT_EQ(h.steps(), 2u);
    EXPECT_LT(h.bytes(), bytes_with_redo) << "the step to redo released its copy";
}

TEST(EditHistory, EditThatChangesNothingLeavesNoStep)
{
    ObjectGuard o(make_box());
    EditHistory h;
    h.mark_saved();
    h.begin_coords(o.ob, {});
    siatka(0, 100, o.ob, Scale3{});
    h.end_edit(o.ob, {});
    h.begin_coords(o.ob, {});
    // Gives the same bits as the run before. That nothing changed is known only once the edit is
    // done, so the step is dropped at end_edit, not at begin_coords.
    siatka(0, 100, o.ob, Scale3{});  // the same projection again
    h.end_edit(o.ob, {});
    EXPECT_EQ(h.steps(), 1u);
    // Scaling by 1 leaves the points as they were, so this step is dropped as well.
    const Scale3 ones = {1, 1, 1};
    h.begin_points(o.ob, {}, ones, ones);
    perform_scale(o.ob, ones);
    h.end_edit(o.ob, {});
    EXPECT_EQ(h.steps(), 1u);

    // Without coordinates Put coords changes nothing and records nothing.
    ObjectGuard bare(make_box());
    std::free(bare.ob.triangle_uvs);
    // Must be null after the free, or the guard would free the array a second time.
    bare.ob.triangle_uvs = nullptr;
    EditHistory h2;
    h2.mark_saved();
    h2.begin_coords(bare.ob, {});
    siatka(0, 100, bare.ob, Scale3{});
    h2.end_edit(bare.ob, {});
    EXPECT_EQ(h2.steps(), 0u);
    EXPECT_FALSE(h2.changed());
}

TEST(EditHistory, ChangedSinceLoadOrSave)
{
    ObjectGuard o(make_box());
    EditHistory h;
    EXPECT_FALSE(h.changed()) << "nothing loaded, nothing changed";
    // Each call must use a variant whose result differs from the coordinates in place; otherwise
    // no step is made and the undo counts below are off by one.
    auto put = [&](unsigned variant) {
        h.begin_coords(o.ob, {});
        siatka(variant, 100, o.ob, Scale3{});
        h.end_edit(o.ob, {});
    };
    EditRestore r;
    MeshObject loaded = make_box(3.0f);
    h.begin_load(o.ob, loaded, {}, 0, 0);
    h.end_edit(o.ob, {});
    // Comes after end_edit because the load is itself a step, and the mark belongs to the state
    // that step leads to.
    h.mark_saved();  // a load is what the file holds
    EXPECT_FALSE(h.changed());
    put(0);
    EXPECT_TRUE(h.changed());
    h.mark_saved();  // a successful save
    EXPECT_FALSE(h.changed());
    put(2);
    EXPECT_TRUE(h.changed());
    h.undo(o.ob, r);
    EXPECT_FALSE(h.changed()) << "undone back to what was saved";
    // This goes back past the save made after put(0), to the bare load. The record then differs
    // from the saved state although it is an older one.
    h.undo(o.ob, r);
    EXPECT_TRUE(h.changed()) << "undone past the save";
    h.redo(o.ob, r);
    EXPECT_FALSE(h.changed());
    h.undo(o.ob, r);
    // Drops the step leading to the saved coordinates of put(0). No undo or redo can reach them
    // now, so the flag stays true on both sides of this step.
    put(4);  // the saved state can no longer be reached
    EXPECT_TRUE(h.changed());
    h.undo(o.ob, r);
    EXPECT_TRUE(h.changed()) << "this is the loaded state, saved over since";
    h.redo(o.ob, r);
    EXPECT_TRUE(h.changed());

    // Another object loaded: undoing the load brings back the previous one as it stood,
    // changed; a saved object comes back unchanged.
    MeshObject third = make_box(5.0f);
    h.begin_load(o.ob, third, {}, 0, 0);
    h.end_edit(o.ob, {});
    h.mark_saved();
    h.undo(o.ob, r);
    EXPECT_TRUE(h.changed());
    // Marks the previous object, now back in place, as saved. The third object keeps its own mark,
    // so the redo below still finds it unchanged.
    h.mark_saved();
    h.redo(o.ob, r);
    EXPECT_FALSE(h.changed()) << "the third object as loaded";
    put(0);
    h.mark_saved();  // the third object saved: the previous one stays saved in its own file
    // The first undo takes back put(0) on the third object, the second takes back its load. What
    // was saved for the third must not disturb the mark of the object before it.
    h.undo(o.ob, r);
    h.undo(o.ob, r);
    EXPECT_FALSE(h.changed()) << "the previous object as saved";
    h.redo(o.ob, r);
    EXPECT_TRUE(h.changed()) << "the third as loaded, saved over since";

    // Clearing keeps the flag as it was.
    h.clear();
    EXPECT_TRUE(h.changed());
    EXPECT_FALSE(h.can_undo());
    h.mark_saved();
    h.clear();
    EXPECT_FALSE(h.changed());
}

TEST(EditHistory, UndoOfALoadBringsBackThePreviousObjectAndItsSize)
{
    ObjectGuard o(make_box());
    EditHistory h;
    const Snapshot first(o.ob);
    // A larger object replaces the box; afterwards Put coords on it.
    MeshObject loaded = make_box(2.0f);
    // Taken before begin_load, which empties the loaded record.
    const Snapshot second(loaded);
    h.begin_load(o.ob, loaded, {5, 0}, 1, 2);
    h.end_edit(o.ob, {0, 0});
    h.begin_coords(o.ob, {0, 0});
    siatka(1, 100, o.ob, Scale3{});
    h.end_edit(o.ob, {0, 0});
    EditRestore r;
    // The first undo takes back Put coords on the loaded box; only the second brings back the
    // object from before the load.
    ASSERT_TRUE(h.undo(o.ob, r));
    EXPECT_TRUE(Snapshot(o.ob) == second);
    ASSERT_TRUE(h.undo(o.ob, r));
    EXPECT_TRUE(Snapshot(o.ob) == first);
    EXPECT_EQ(r.kind, EditKind::Load);
    EXPECT_EQ(r.selection.triangle, 5u);
    EXPECT_EQ(r.tag, 1);
    // The step now holds the loaded record, and counts its size: 8 points, 6 triangles with
    // their normals and coordinates.
    EXPECT_GE(h.bytes(), 8 * sizeof(Point3f) + 6 * (sizeof(MeshTriangle) + sizeof(Point3f) + sizeof(TriangleUV)));
    ASSERT_TRUE(h.redo(o.ob, r));
    EXPECT_TRUE(Snapshot(o.ob) == second);
    EXPECT_EQ(r.tag, 2);
}

// Undo must check that the record still has the size its step was made for, as writing a copy for
// six triangles into a record of two could run outside its arrays. It then refuses, leaves the
// record alone and drops the whole history.
TEST(EditHistory, RecordChangedBehindItsBackClearsTheHistory)
{
    ObjectGuard o(make_box());
    EditHistory h;
    h.begin_coords(o.ob, {});
    siatka(0, 100, o.ob, Scale3{});
    h.end_edit(o.ob, {});
    // Another record of another size takes the place of the one the step was made on.
    ObjectGuard other(make_box());
    // Only the count is lowered; the arrays keep their six triangles. It is set back at the end so
    // that the guard closes the record as it was built.
    other.ob.triangle_count = 2;
    const Snapshot untouched(other.ob);
    EditRestore r;
    EXPECT_FALSE(h.undo(other.ob, r));
    EXPECT_TRUE(Snapshot(other.ob) == untouched);
    EXPECT_EQ(h.steps(), 0u);
    EXPECT_EQ(h.bytes(), 0u);
    other.ob.triangle_count = 6;
}

TEST(EditHistory, StepLargerThanTheCapIsNotKept)
{
    ObjectGuard o(make_box());
    // The coordinates alone are 6 × 24 = 144 bytes. It takes what a step counts beyond its corners
    // to pass 200, so a change to the box or to the cap can turn this test around.
    EditHistory h(200);  // less than one copy of the coordinates
    h.mark_saved();
    h.begin_pick();
    pick(h, o.ob, 0, 0, {0.5f, 0.5f});
    h.end_edit(o.ob, {});
    h.begin_coords(o.ob, {});
    siatka(0, 100, o.ob, Scale3{});
    h.end_edit(o.ob, {});
    EXPECT_EQ(h.steps(), 0u) << "an edit that cannot be undone leaves nothing to undo before it";
    EXPECT_LE(h.bytes(), h.cap());
    EXPECT_TRUE(h.changed());

    // A load too large to keep releases the previous record.
    MeshObject loaded = make_box(2.0f);
    const Snapshot second(loaded);
    // The load still has to happen when its step cannot be kept: the new record goes in, and the
    // history lets go of the old one.
    h.begin_load(o.ob, loaded, {}, 0, 0);
    h.end_edit(o.ob, {});
    EXPECT_TRUE(Snapshot(o.ob) == second);
    EXPECT_EQ(h.steps(), 0u);
    EXPECT_EQ(h.bytes(), 0u);
}

// 64-bit FNV-1a over the coordinates: tells twenty states apart without keeping them.
uint64_t coords_hash(const MeshObject& o)
{
    // Each byte is mixed in before the multiplication, so its position matters as well as its
    // value. The unsigned product wraps around, which is well defined and wanted here.
    uint64_t h = 1469598103934665603ull;
    const unsigned char* p = reinterpret_cast<const unsigned char*>(o.triangle_uvs);
    for (size_t i = 0, n = sizeof(TriangleUV) * size_t{o.triangle_count}; i < n; ++i)
        h = (h ^ p[i]) * 1099511628211ull;
    return h;
}

// Bytes the C library's allocator has handed out; 0 under the sanitizers, whose allocator
// it does not see.
int64_t heap_in_use()
{
#if defined(__SANITIZE_ADDRESS__)
    // The caller takes a baseline of 0 as "not measurable" and skips its memory checks.
    return 0;
#else
    // Large blocks are usually mapped on their own and counted in hblkhd, not in uordblks. Copies
    // of 24 MB would be missed without the sum.
    struct mallinfo2 m = mallinfo2();
    return static_cast<int64_t>(m.uordblks + m.hblkhd);
#endif
}

// Checks the cap by the history's own count and, where it can be measured, by the heap, so that a
// dropped step which kept its memory would show. Undoing everything then tells which steps were
// kept.
TEST(EditHistory, CapDropsTheOldestStepsAndTheirMemory)
{
    // A 1,000,000-triangle strip; twenty Put coords with the variants in turn, each one changing
    // every corner, each step a copy of 24 MB.
    constexpr uint32_t kTriangles = 1000000;
    MeshObject ob;
    ob.point_count = kTriangles + 2;
    ob.points = static_cast<Point3f*>(std::malloc(sizeof(Point3f) * ob.point_count));
    // Rows of 1000 points, odd ones raised by half a row, with a sine in z. All three axes have an
    // extent, so each of the six variants has a grid to project on.
    for (uint32_t j = 0; j < ob.point_count; ++j)
        ob.points[j] = {static_cast<float>(j % 1000) * 0.001f, static_cast<float>(j / 1000) * 0.001f + 0.0005f * (j & 1),
                        std::sin(static_cast<float>(j) * 0.01f)};
    ob.triangle_count = kTriangles;
    ob.triangles = static_cast<MeshTriangle*>(std::malloc(sizeof(MeshTriangle) * kTriangles));
    for (uint32_t t = 0; t < kTriangles; ++t)
        ob.triangles[t] = {{int32_t(t), int32_t(t + 1), int32_t(t + 2)}};
    // Zeroed, because the first hash reads the coordinates before any projection has written them.
    ob.triangle_uvs = static_cast<TriangleUV*>(std::calloc(kTriangles, sizeof(TriangleUV)));
    ObjectGuard o(ob);

    // Taken once the record exists and before the history does, so that only what the history adds
    // is counted.
    const int64_t baseline = heap_in_use();
    const int64_t cap = static_cast<int64_t>(EditHistory::kDefaultCap);
    EditHistory h;
    std::vector<uint64_t> state_hash{coords_hash(o.ob)};
    // No two neighbours are alike, also where the list wraps from 5 to 0; a repeated projection
    // would leave no step.
    const unsigned variants[] = {0, 2, 4, 1, 3, 5};
    for (int i = 0; i < 20; ++i) {
        // The loop index serves as the selected triangle and so labels each step for the check
        // after the undo walk.
        h.begin_coords(o.ob, {static_cast<uint32_t>(i), 0});
        siatka(variants[i % 6], 100, o.ob, Scale3{});
        h.end_edit(o.ob, {static_cast<uint32_t>(i), 0});
        state_hash.push_back(coords_hash(o.ob));
        ASSERT_NE(state_hash[i + 1], state_hash[i]) << "each Put coords must change the coordinates";
        EXPECT_LE(h.bytes(), h.cap()) << "after Put coords " << i + 1;
        if (baseline != 0) {
            EXPECT_LE(heap_in_use() - baseline, cap) << "after Put coords " << i + 1;
        }
    }
    const size_t step_bytes = sizeof(TriangleUV) * size_t{kTriangles};
    const size_t kept = h.cap() / step_bytes;  // 11 of 24 MB under 256 MB
    EXPECT_EQ(h.steps(), kept);
    // Strictly more than the bare corners, because a step also counts something for itself.
    EXPECT_GT(h.bytes(), kept * step_bytes);

    EditRestore r;
    size_t undone = 0;
    while (h.undo(o.ob, r))
        ++undone;
    EXPECT_EQ(undone, kept);
    // With 11 steps kept, undoing them all ends at state 9, which the edit with index 9 started
    // from; the last undo therefore reports triangle 9.
    EXPECT_EQ(coords_hash(o.ob), state_hash[20 - kept]) << "the oldest steps went, the newest stay";
    EXPECT_EQ(r.selection.triangle, 20 - kept);
    while (h.redo(o.ob, r))
        ;
    EXPECT_EQ(coords_hash(o.ob), state_hash[20]);

    h.clear();
    EXPECT_EQ(h.bytes(), 0u);
    if (baseline != 0) {
        EXPECT_LT(heap_in_use() - baseline, int64_t{1} << 20) << "cleared steps released their memory";
    }
}

}  // namespace

// A step on coordinates belongs to the set it edited: undone and redone after another set
// has become the active one, it changes the set it was made on and leaves the active one.
TEST(EditHistory, CoordinateStepsStayWithTheSetTheyEdited)
{
    ObjectGuard o(make_box());
    const uint32_t n = o.ob.triangle_count;
    const std::vector<TriangleUV> first(o.ob.triangle_uvs, o.ob.triangle_uvs + n);
    std::vector<TriangleUV> second_values(n, TriangleUV{{{0.5f, 0.25f}, {0.125f, 1}, {1, 0}}});
    std::vector<NamedUVs> sets = {{"Texture", o.ob.triangle_uvs}, {"Light", array_of(second_values)}};
    // The list above now holds this array. The record lets go of it, so that it does not have two
    // owners while the sets are attached.
    o.ob.triangle_uvs = nullptr;
    ASSERT_TRUE(attach_uv_sets(o.ob, sets, 0));
    // Looks a set up by its index, whichever one is active, so the edited set can be checked while
    // the other is in use.
    auto same = [&](uint32_t set, const std::vector<TriangleUV>& want) {
        return std::memcmp(uv_set_corners(o.ob, set), want.data(), sizeof(TriangleUV) * n) == 0;
    };

    EditHistory h;
    h.begin_coords(o.ob, {0, 0});
    o.ob.triangle_uvs[2].corner[1] = {0.9f, 0.1f};
    h.end_edit(o.ob, {0, 0});
    std::vector<TriangleUV> edited = first;
    edited[2].corner[1] = {0.9f, 0.1f};
    // No begin_pick comes first: a pick on its own must open a step too.
    h.before_pick(o.ob, {4, 2});
    o.ob.triangle_uvs[4].corner[2] = {0.2f, 0.3f};
    h.end_edit(o.ob, {4, 2});
    std::vector<TriangleUV> picked = edited;
    picked[4].corner[2] = {0.2f, 0.3f};
    ASSERT_TRUE(same(0, picked));

    // Switches directly and not through the history, so it leaves no step and the next undo
    // reaches the pick on set 0.
    ASSERT_TRUE(select_uv_set(o.ob, 1));
    EditRestore r;
    ASSERT_TRUE(h.undo(o.ob, r));
    EXPECT_TRUE(same(0, edited));
    ASSERT_TRUE(h.undo(o.ob, r));
    EXPECT_TRUE(same(0, first));
    EXPECT_TRUE(same(1, second_values));
    // The undos changed set 0 without making it the active one.
    EXPECT_EQ(active_uv_set(o.ob), 1u);
    ASSERT_TRUE(h.redo(o.ob, r));
    ASSERT_TRUE(h.redo(o.ob, r));
    EXPECT_TRUE(same(0, picked));
    EXPECT_TRUE(same(1, second_values));
}

namespace {

// The sets of a record bit for bit: whether it keeps a list, the active index, and each set's
// name and corners in order.
std::string sets_bytes(const MeshObject& o)
{
    // One unnamed set without a list and a list holding one such set would otherwise read alike;
    // undo has to bring back the right one.
    std::string s = o.uv_sets ? "list " : "no list ";
    s += std::to_string(active_uv_set(o)) + "/" + std::to_string(uv_set_total(o)) + ";";
    for (uint32_t i = 0; i < uv_set_total(o); ++i) {
        s += std::string(uv_set_name(o, i)) + ":";
        const TriangleUV* c = uv_set_corners(o, i);
        s += c ? std::string(reinterpret_cast<const char*>(c), sizeof(TriangleUV) * o.triangle_count) : "null";
        s += ";";
    }
    return s;
}

}  // namespace

TEST(EditHistory, SetChangesAreStepsThatGiveTheSetsBackBitForBit)
{
    ObjectGuard o(make_box());
    MeshObject& ob = o.ob;
    const uint32_t n = ob.triangle_count;
    const std::vector<TriangleUV> start(ob.triangle_uvs, ob.triangle_uvs + n);
    // Returns a copy, so values kept from here stay valid when sets are later added, moved or
    // deleted.
    auto corners = [&](uint32_t set) {
        const TriangleUV* c = uv_set_corners(ob, set);
        return std::vector<TriangleUV>(c, c + n);
    };
    auto equal = [](const std::vector<TriangleUV>& a, const std::vector<TriangleUV>& b) {
        return a.size() == b.size() && std::memcmp(a.data(), b.data(), sizeof(TriangleUV) * a.size()) == 0;
    };
    const std::vector<TriangleUV> zero(n, TriangleUV{});

    EditHistory h;
    std::vector<std::string> states = {sets_bytes(ob)};
    // Each change checked against what it must make, then kept for the walk back.
    ASSERT_TRUE(h.add_uv_set(ob, "Light", false, kBefore));  // from the one unnamed set
    // The record had no list; adding a set puts the unnamed one first and makes the new one
    // active, with zeroed corners as no copy was asked for.
    EXPECT_EQ(uv_set_total(ob), 2u);
    EXPECT_EQ(active_uv_set(ob), 1u);
    EXPECT_STREQ(uv_set_name(ob, 0), "");
    EXPECT_TRUE(equal(corners(0), start));
    EXPECT_TRUE(equal(corners(1), zero));
    states.push_back(sets_bytes(ob));

    h.begin_coords(ob, kBefore);  // a tool edits the new set
    siatka(0, 100, ob, Scale3{});
    h.end_edit(ob, kAfter);
    const std::vector<TriangleUV> projected = corners(1);
    EXPECT_FALSE(equal(projected, zero));
    EXPECT_TRUE(equal(corners(0), start));
    states.push_back(sets_bytes(ob));

    ASSERT_TRUE(h.rename_uv_set(ob, 0, "Texture", kBefore));  // the unnamed set gets a name
    EXPECT_STREQ(uv_set_name(ob, 0), "Texture");
    states.push_back(sets_bytes(ob));

    ASSERT_TRUE(h.switch_uv_set(ob, 0, kBefore));
    // The active set is not a copy: the record's coordinate pointer is the set's own array, so
    // tools that write through it edit the set.
    EXPECT_EQ(ob.triangle_uvs, uv_set_corners(ob, 0));
    EXPECT_TRUE(equal(corners(0), start));
    states.push_back(sets_bytes(ob));

    // The flag asks for a copy of the active set, here set 0, and the new set goes to the end of
    // the list.
    ASSERT_TRUE(h.add_uv_set(ob, "Copy", true, kBefore));
    EXPECT_EQ(active_uv_set(ob), 2u);
    EXPECT_TRUE(equal(corners(2), start));
    states.push_back(sets_bytes(ob));

    ASSERT_TRUE(h.switch_uv_set(ob, 1, kBefore));
    states.push_back(sets_bytes(ob));
    // Deleting the active set in the middle: the one before it becomes active.
    ASSERT_TRUE(h.delete_uv_set(ob, 1, kBefore));
    EXPECT_EQ(uv_set_total(ob), 2u);
    EXPECT_EQ(active_uv_set(ob), 0u);
    EXPECT_STREQ(uv_set_name(ob, 1), "Copy");
    EXPECT_TRUE(equal(corners(0), start));
    states.push_back(sets_bytes(ob));
    // Set 0 is the active one and has none before it, so "Copy" moves down to index 0 and is the
    // only one left.
    ASSERT_TRUE(h.delete_uv_set(ob, 0, kBefore));
    EXPECT_EQ(uv_set_total(ob), 1u);
    EXPECT_STREQ(uv_set_name(ob, 0), "Copy");
    states.push_back(sets_bytes(ob));

    // What cannot be done is no step: the last set, a set that is not there, the active set.
    const size_t steps = h.steps();
    EXPECT_FALSE(h.delete_uv_set(ob, 0, kBefore));
    EXPECT_FALSE(h.switch_uv_set(ob, 0, kBefore));
    EXPECT_FALSE(h.switch_uv_set(ob, 3, kBefore));
    EXPECT_FALSE(h.rename_uv_set(ob, 2, "X", kBefore));
    EXPECT_EQ(h.steps(), steps);
    EXPECT_EQ(sets_bytes(ob), states.back());
    EXPECT_EQ(h.steps(), states.size() - 1);

    EditRestore r;
    for (size_t i = states.size() - 1; i > 0; --i) {
        ASSERT_TRUE(h.undo(ob, r)) << i;
        EXPECT_EQ(sets_bytes(ob), states[i - 1]) << "undo to state " << i - 1;
    }
    // Undoing the first add must remove the list altogether, not leave one with a single unnamed
    // set.
    EXPECT_EQ(ob.uv_sets, nullptr);
    EXPECT_FALSE(h.changed());
    for (size_t i = 1; i < states.size(); ++i) {
        ASSERT_TRUE(h.redo(ob, r)) << i;
        EXPECT_EQ(sets_bytes(ob), states[i]) << "redo to state " << i;
    }
    // The set left after all redos is "Copy", whose corners were taken from the starting ones.
    EXPECT_TRUE(equal(corners(0), start));
    // The steps count what they hold: the two deleted sets' corners.
    const size_t held = h.bytes();
    h.clear();
    EXPECT_EQ(h.bytes(), 0u);
    EXPECT_GE(held, 2 * sizeof(TriangleUV) * n);
}

// A name needs a list to be kept in, so renaming the only set creates one; undo has to remove it
// again and redo to build it anew.
TEST(EditHistory, RenameOfTheOneSetAndItsUndoGiveTheUnnamedSetBack)
{
    ObjectGuard o(make_box());
    const std::string before = sets_bytes(o.ob);
    EditHistory h;
    ASSERT_TRUE(h.rename_uv_set(o.ob, 0, "Wood", kBefore));
    EXPECT_STREQ(uv_set_name(o.ob, 0), "Wood");
    EXPECT_NE(o.ob.uv_sets, nullptr);
    EXPECT_TRUE(h.changed());
    EditRestore r;
    ASSERT_TRUE(h.undo(o.ob, r));
    EXPECT_EQ(sets_bytes(o.ob), before);
    EXPECT_EQ(o.ob.uv_sets, nullptr);
    EXPECT_EQ(r.kind, EditKind::UVSets);
    ASSERT_TRUE(h.redo(o.ob, r));
    EXPECT_STREQ(uv_set_name(o.ob, 0), "Wood");
}
