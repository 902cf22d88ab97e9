// Undo and redo of the object's edits.
#include "history.h"

#include <cstdlib>
#include <cstring>
#include <utility>

#include "editing.h"

size_t record_bytes(const MeshObject& object)
{
    size_t bytes = 0;
    if (object.points)
        bytes += sizeof(Point3f) * size_t{object.point_count};
    if (object.triangles)
        bytes += sizeof(MeshTriangle) * size_t{object.triangle_count};
    if (object.normals)
        bytes += sizeof(Point3f) * size_t{object.triangle_count};
    for (uint32_t i = 0; i < uv_set_total(object); ++i)
        if (uv_set_corners(object, i))
            bytes += sizeof(TriangleUV) * size_t{object.triangle_count};
    return bytes;
}

namespace {

// Where the record keeps the corners of set `set`: triangle_uvs for the active one. Null when
// the record has no such set.
TriangleUV* const* set_slot(const MeshObject& object, uint32_t set)
{
    if (!object.uv_sets)
        return set == 0 ? &object.triangle_uvs : nullptr;
    if (set == object.active_uv_set)
        return &object.triangle_uvs;
    return set < object.uv_set_count ? &object.uv_sets[set].uvs : nullptr;
}

TriangleUV** set_slot(MeshObject& object, uint32_t set)
{
    return const_cast<TriangleUV**>(set_slot(static_cast<const MeshObject&>(object), set));
}

// Trades name (malloc'ed) with the name of set i. The one unnamed set gets a place in the list
// for it, and a single set left named "" goes back to being the unnamed set, so that a rename
// and its undo give the record back as it was. False when memory runs out.
bool trade_name(MeshObject& object, uint32_t i, char*& name)
{
    if (!object.uv_sets) {
        if (i != 0 || !object.triangle_uvs)
            return false;
        object.uv_sets = static_cast<UVSet*>(std::calloc(1, sizeof(UVSet)));
        if (!object.uv_sets)
            return false;
        object.uv_sets[0].name = strdup("");
        if (!object.uv_sets[0].name) {
            std::free(object.uv_sets);
            object.uv_sets = nullptr;
            return false;
        }
        object.uv_set_count = 1;
        object.active_uv_set = 0;
    }
    if (i >= object.uv_set_count)
        return false;
    std::swap(name, object.uv_sets[i].name);
    if (object.uv_set_count == 1 && object.uv_sets[0].name[0] == '\0') {
        std::free(object.uv_sets[0].name);
        std::free(object.uv_sets);
        object.uv_sets = nullptr;
        object.uv_set_count = 0;
        object.active_uv_set = 0;
    }
    return true;
}

}  // namespace

EditHistory::EditHistory(size_t cap_bytes) : cap_(cap_bytes) {}

EditHistory::~EditHistory()
{
    for (Step& s : steps_)
        release(s);
}

void EditHistory::release(Step& step)
{
    std::free(step.data);
    step.data = nullptr;
    std::free(step.set.name);
    std::free(step.set.uvs);
    step.set = UVSet{};
    CloseObj(step.record);
    bytes_ -= step.bytes;
    step.bytes = 0;
}

void EditHistory::drop_front()
{
    release(steps_.front());
    steps_.pop_front();
    ++base_;
    saved_.erase(saved_.begin(), saved_.lower_bound(base_));
}

void EditHistory::drop_back()
{
    release(steps_.back());
    steps_.pop_back();
}

void EditHistory::clear()
{
    while (!steps_.empty())
        drop_back();
    base_ = pos_;
    open_ = false;
    // Only the state now can be reached.
    const bool saved = saved_.count(pos_) != 0;
    saved_.clear();
    if (saved)
        saved_.insert(pos_);
}

// An edit the history cannot keep: it still happens, so the record is in a new state that no
// step leads back from.
void EditHistory::refuse_edit()
{
    clear();
    ++pos_;
    base_ = pos_;
    saved_.clear();
}

// Drops the oldest steps while the history is over its cap; once only steps to redo are left,
// the farthest of them go (a step to redo needs every step before it).
void EditHistory::fit_cap()
{
    while (bytes_ > cap_ && !steps_.empty()) {
        if (base_ < pos_)
            drop_front();
        else
            drop_back();
    }
}

// Makes way for a new step of `bytes`: the steps to redo go, then the oldest while the new one
// would not fit. Returns false when it cannot fit at all.
bool EditHistory::make_room(size_t bytes)
{
    while (base_ + steps_.size() > pos_)
        drop_back();
    saved_.erase(saved_.upper_bound(pos_), saved_.end());
    if (bytes > cap_)
        return false;
    while (!steps_.empty() && bytes_ + bytes > cap_)
        drop_front();
    return true;
}

void EditHistory::push(Step&& step)
{
    bytes_ += step.bytes;
    steps_.push_back(std::move(step));
    ++pos_;
    open_ = true;
}

bool EditHistory::unchanged(const Step& s, const MeshObject& object) const
{
    TriangleUV* const* uvs = set_slot(object, s.uv_set);
    switch (s.kind) {
    case EditKind::Pick:
        return uvs && *uvs && s.triangle < object.triangle_count &&
               std::memcmp(&s.corners, &(*uvs)[s.triangle], sizeof s.corners) == 0;
    case EditKind::Coords:
        return uvs && *uvs && object.triangle_count == s.count &&
               std::memcmp(s.data, *uvs, sizeof(TriangleUV) * size_t{s.count}) == 0;
    case EditKind::Points:
        return object.points && object.point_count == s.count &&
               std::memcmp(s.data, object.points, sizeof(Point3f) * size_t{s.count}) == 0 &&
               s.scale_before == s.scale_after;
    case EditKind::Load:
    case EditKind::UVSets:
        return false;
    }
    return false;
}

void EditHistory::begin_pick()
{
    if (open_)
        close_open();
    pick_press_ = true;
}

void EditHistory::before_pick(const MeshObject& object, EditSelection selection)
{
    if (open_ && pick_press_) {
        const Step& s = steps_.back();
        if (s.kind == EditKind::Pick && s.triangle == selection.triangle)
            return;  // the held button repeating: the step has the corners as they were
    }
    if (!object.triangle_uvs || selection.triangle >= object.triangle_count)
        return;
    if (open_)
        close_open();
    Step s;
    s.kind = EditKind::Pick;
    s.before = s.after = selection;
    s.triangle = selection.triangle;
    s.uv_set = active_uv_set(object);
    s.corners = object.triangle_uvs[selection.triangle];
    s.bytes = sizeof(Step);
    if (!make_room(s.bytes)) {
        refuse_edit();
        return;
    }
    push(std::move(s));
    pick_press_ = true;
}

// Copies `count` items of `size` bytes into a new array, making room for it first.
void* EditHistory::keep_copy(const void* from, size_t size, uint32_t count)
{
    const size_t bytes = size * size_t{count};
    if (!make_room(sizeof(Step) + bytes))
        return nullptr;
    void* copy = std::malloc(bytes ? bytes : 1);
    if (copy)
        std::memcpy(copy, from, bytes);
    return copy;
}

void EditHistory::begin_coords(const MeshObject& object, EditSelection selection)
{
    if (open_)
        close_open();
    pick_press_ = false;
    if (!object.triangle_uvs || object.triangle_count == 0)
        return;
    Step s;
    s.kind = EditKind::Coords;
    s.before = s.after = selection;
    s.count = object.triangle_count;
    s.uv_set = active_uv_set(object);
    s.data = keep_copy(object.triangle_uvs, sizeof(TriangleUV), s.count);
    if (!s.data) {
        refuse_edit();
        return;
    }
    s.bytes = sizeof(Step) + sizeof(TriangleUV) * size_t{s.count};
    push(std::move(s));
}

void EditHistory::begin_points(const MeshObject& object, EditSelection selection, const Scale3& scale_before,
                               const Scale3& scale_after)
{
    if (open_)
        close_open();
    pick_press_ = false;
    if (!object.points || object.point_count == 0)
        return;
    Step s;
    s.kind = EditKind::Points;
    s.before = s.after = selection;
    s.count = object.point_count;
    s.scale_before = scale_before;
    s.scale_after = scale_after;
    s.data = keep_copy(object.points, sizeof(Point3f), s.count);
    if (!s.data) {
        refuse_edit();
        return;
    }
    s.bytes = sizeof(Step) + sizeof(Point3f) * size_t{s.count};
    push(std::move(s));
}

void EditHistory::begin_load(MeshObject& object, MeshObject& loaded, EditSelection selection, int32_t object_tag,
                             int32_t loaded_tag)
{
    if (open_)
        close_open();
    pick_press_ = false;
    Step s;
    s.kind = EditKind::Load;
    s.before = s.after = selection;
    s.tag_before = object_tag;
    s.tag_after = loaded_tag;
    s.bytes = sizeof(Step) + record_bytes(object);
    std::swap(s.record, object);
    object = loaded;
    loaded = MeshObject{};
    if (!make_room(s.bytes)) {
        // Too large to keep: the previous record goes, as it would without a history.
        CloseObj(s.record);
        refuse_edit();
        return;
    }
    push(std::move(s));
}

// Pushes a set step that is complete already (its change is made): it is no open step.
bool EditHistory::push_set_step(Step&& step, size_t extra_bytes)
{
    if (open_)
        close_open();
    pick_press_ = false;
    step.kind = EditKind::UVSets;
    step.bytes = sizeof(Step) + extra_bytes;
    if (!make_room(step.bytes)) {
        release(step);
        refuse_edit();
        return true;
    }
    push(std::move(step));
    open_ = false;
    return true;
}

bool EditHistory::switch_uv_set(MeshObject& object, uint32_t i, EditSelection selection)
{
    const uint32_t before = active_uv_set(object);
    if (i == before || !select_uv_set(object, i))
        return false;
    Step s;
    s.before = s.after = selection;
    s.other_active = before;
    return push_set_step(std::move(s), 0);
}

bool EditHistory::add_uv_set(MeshObject& object, const char* name, bool copy, EditSelection selection)
{
    const size_t bytes = sizeof(TriangleUV) * size_t{object.triangle_count};
    UVSet set;
    set.name = strdup(name);
    set.uvs = static_cast<TriangleUV*>(std::calloc(bytes ? bytes : 1, 1));
    if (set.name && set.uvs && copy && object.triangle_uvs && bytes)
        std::memcpy(set.uvs, object.triangle_uvs, bytes);
    const uint32_t before = active_uv_set(object);
    const uint32_t at = uv_set_total(object);
    if (!set.name || !set.uvs || !insert_uv_set(object, at, set)) {
        std::free(set.name);
        std::free(set.uvs);
        return false;
    }
    select_uv_set(object, at);
    Step s;
    s.before = s.after = selection;
    s.list_change = true;
    s.triangle = at;
    s.other_active = before;
    return push_set_step(std::move(s), 0);
}

bool EditHistory::rename_uv_set(MeshObject& object, uint32_t i, const char* name, EditSelection selection)
{
    if (i >= uv_set_total(object))
        return false;
    Step s;
    s.set.name = strdup(name);
    if (!s.set.name || !trade_name(object, i, s.set.name)) {
        std::free(s.set.name);
        return false;
    }
    s.triangle = i;
    s.before = s.after = selection;
    s.other_active = active_uv_set(object);
    return push_set_step(std::move(s), 0);
}

bool EditHistory::delete_uv_set(MeshObject& object, uint32_t i, EditSelection selection)
{
    const uint32_t before = active_uv_set(object);
    Step s;
    if (uv_set_total(object) < 2 || !remove_uv_set(object, i, s.set))
        return false;
    s.before = s.after = selection;
    s.list_change = true;
    s.triangle = i;
    s.other_active = before;
    return push_set_step(std::move(s), sizeof(TriangleUV) * size_t{object.triangle_count});
}

void EditHistory::end_edit(const MeshObject& object, EditSelection selection)
{
    pick_press_ = false;
    if (!open_)
        return;
    open_ = false;
    Step& s = steps_.back();
    s.after = selection;
    if (unchanged(s, object)) {
        drop_back();
        --pos_;
    }
}

// Closes the open step as it stands. Only a pick can still be open when another edit begins
// (the other edits end at once); its first write has been made, so it is kept.
void EditHistory::close_open()
{
    pick_press_ = false;
    open_ = false;
}

bool EditHistory::can_undo() const
{
    return pos_ > base_;
}

bool EditHistory::can_redo() const
{
    return pos_ < base_ + steps_.size();
}

// Trades what the step keeps with the record: afterwards the record holds the other side of
// the edit and the step what the record held.
bool EditHistory::trade(Step& s, MeshObject& object)
{
    // A step on coordinates trades with the set it edited, whichever is active now.
    TriangleUV** uvs = set_slot(object, s.uv_set);
    switch (s.kind) {
    case EditKind::Pick:
        if (!uvs || !*uvs || s.triangle >= object.triangle_count)
            return false;
        std::swap(s.corners, (*uvs)[s.triangle]);
        return true;
    case EditKind::Coords: {
        if (!uvs || !*uvs || object.triangle_count != s.count)
            return false;
        void* old = *uvs;
        *uvs = static_cast<TriangleUV*>(s.data);
        s.data = old;
        return true;
    }
    case EditKind::Points: {
        if (!object.points || object.point_count != s.count)
            return false;
        void* points = object.points;
        object.points = static_cast<Point3f*>(s.data);
        s.data = points;
        return true;
    }
    case EditKind::UVSets: {
        const uint32_t active = active_uv_set(object);
        if (s.list_change) {
            if (s.set.name) {
                if (!insert_uv_set(object, s.triangle, s.set))
                    return false;
            } else if (!remove_uv_set(object, s.triangle, s.set)) {
                return false;
            }
        } else if (s.set.name && !trade_name(object, s.triangle, s.set.name)) {
            return false;
        }
        if (uv_set_total(object) > 0 && !select_uv_set(object, s.other_active))
            return false;
        s.other_active = active;
        // The step holds corners while it keeps a set to put back.
        const size_t bytes = sizeof(Step) + (s.set.uvs ? sizeof(TriangleUV) * size_t{object.triangle_count} : 0);
        bytes_ = bytes_ - s.bytes + bytes;
        s.bytes = bytes;
        return true;
    }
    case EditKind::Load: {
        std::swap(s.record, object);
        const size_t bytes = sizeof(Step) + record_bytes(s.record);
        bytes_ = bytes_ - s.bytes + bytes;
        s.bytes = bytes;
        return true;
    }
    }
    return false;
}

bool EditHistory::undo(MeshObject& object, EditRestore& restore)
{
    if (open_)
        end_edit(object, steps_.back().before);
    if (!can_undo())
        return false;
    Step& s = steps_[pos_ - 1 - base_];
    if (!trade(s, object)) {
        clear();
        return false;
    }
    --pos_;
    restore.kind = s.kind;
    restore.selection = s.before;
    restore.scale = s.scale_before;
    restore.tag = s.tag_before;
    fit_cap();
    return true;
}

bool EditHistory::redo(MeshObject& object, EditRestore& restore)
{
    if (open_)
        end_edit(object, steps_.back().before);
    if (!can_redo())
        return false;
    Step& s = steps_[pos_ - base_];
    if (!trade(s, object)) {
        clear();
        return false;
    }
    ++pos_;
    restore.kind = s.kind;
    restore.selection = s.after;
    restore.scale = s.scale_after;
    restore.tag = s.tag_after;
    fit_cap();
    return true;
}

bool EditHistory::changed() const
{
    return saved_.count(pos_) == 0;
}

void EditHistory::mark_saved()
{
    if (open_)
        close_open();
    // The states of this object lie between the loads before and after it.
    for (uint64_t i = pos_; i > base_ && steps_[i - 1 - base_].kind != EditKind::Load; --i)
        saved_.erase(i - 1);
    for (uint64_t i = pos_; i < base_ + steps_.size() && steps_[i - base_].kind != EditKind::Load; ++i)
        saved_.erase(i + 1);
    saved_.insert(pos_);
}

EditHistory edit_history;

EditSelection current_selection()
{
    return {wyb_trojkat, rog};
}
