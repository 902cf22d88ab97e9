// Undo and redo of the object's edits, and whether the object changed since it was last loaded
// or saved. No GUI: the callers record each edit around the code that makes it, and bring
// their display up to date from what an undo or redo reports.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <set>

#include "mesh/mesh.h"

// The selection a step brings back with the object: wyb_trojkat and rog.
struct EditSelection {
    uint32_t triangle = 0;
    int32_t corner = 0;
};

enum class EditKind {
    Pick,    // the corners of one triangle
    Coords,  // every corner's coordinates (Put coords and other whole-layout edits)
    Points,  // every point, with the scale factors ("Perform scale")
    Load,    // the whole record
    UVSets,  // the list of UV sets: the active one, a name, a set added or removed
};

// What an undo or redo put back, for the caller to show.
struct EditRestore {
    EditKind kind = EditKind::Pick;
    EditSelection selection;
    Scale3 scale;     // Points: the factors that go with the points now
    int32_t tag = 0;  // Load: the caller's word for the record now in place
};

// The history of edits of one object record. Each step keeps only what its edit replaced and
// trades it with the record on undo and again on redo, so undo and redo of a whole array cost
// no copy. The steps together stay under a memory cap; the oldest go first, and a step that is
// dropped or cleared releases its memory at once.
//
// Recording: a begin_* call opens a step before the edit changes the record, end_edit closes it
// afterwards. A step whose edit changed nothing is dropped. Opening a step, undo, redo and
// mark_saved close a step that is still open. A new step drops every step that could be redone.
//
// The record must change only through recorded edits (or after clear()): a step trades arrays
// of the sizes it was recorded with, and a history that finds the record of another size clears
// itself rather than restore something else.
class EditHistory {
public:
    static constexpr size_t kDefaultCap = size_t{256} << 20;

    explicit EditHistory(size_t cap_bytes = kDefaultCap);
    ~EditHistory();
    EditHistory(const EditHistory&) = delete;
    EditHistory& operator=(const EditHistory&) = delete;

    // A press of the picking button: the picks that follow, up to end_edit at the release, are
    // one step, however many times the held button repeats them.
    void begin_pick();
    // Before a pick writes a corner of selection.triangle: keeps the triangle's three corners as
    // they were, once per press. A pick on another triangle than the open step's closes that
    // step and opens another. Does nothing for a triangle the record's coordinates do not have.
    void before_pick(const MeshObject& object, EditSelection selection);

    // Before an edit that rewrites the coordinates of every corner: keeps a copy of them. An
    // object without coordinates records nothing.
    void begin_coords(const MeshObject& object, EditSelection selection);

    // Before an edit of every point ("Perform scale"): keeps a copy of them and the factors
    // before and after the edit.
    void begin_points(const MeshObject& object, EditSelection selection, const Scale3& scale_before,
                      const Scale3& scale_after);

    // A load: moves the object's record into the step and the loaded record into the object;
    // loaded is empty afterwards. The tags are the caller's words for the two records, given
    // back when undo or redo puts that record in place.
    void begin_load(MeshObject& object, MeshObject& loaded, EditSelection selection, int32_t object_tag,
                    int32_t loaded_tag);

    // The set changes of the panel's "UV set" chooser, each made here as one step. Each returns
    // false and changes nothing when it cannot be made (no such set, the last set, no memory).
    // Makes set i the active one.
    bool switch_uv_set(MeshObject& object, uint32_t i, EditSelection selection);
    // Adds a set named name at the end of the list and makes it active: its corners a copy of
    // the active set's, or all (0, 0) when copy is false (or the object has no coordinates).
    bool add_uv_set(MeshObject& object, const char* name, bool copy, EditSelection selection);
    // Gives set i the name.
    bool rename_uv_set(MeshObject& object, uint32_t i, const char* name, EditSelection selection);
    // Removes set i, not the last one left; the one before it becomes active if it was.
    bool delete_uv_set(MeshObject& object, uint32_t i, EditSelection selection);

    // Closes the open step with the selection after the edit. Does nothing when none is open.
    void end_edit(const MeshObject& object, EditSelection selection);

    bool can_undo() const;
    bool can_redo() const;
    // Undoes the last step, or redoes the next one, on the record. Returns false and changes
    // nothing when there is none (or when the record is not the one the step was made on; the
    // history is then cleared).
    bool undo(MeshObject& object, EditRestore& restore);
    bool redo(MeshObject& object, EditRestore& restore);

    // True when the record differs from what was last loaded or saved: after any edit, until a
    // save, or until undo or redo comes back to a state that was loaded or saved. Undo of a
    // load comes back to the previous object as it was: unchanged if it was then.
    bool changed() const;
    // The record now is what was just loaded or saved. The other states of the same object
    // (those not parted from this one by a load) no longer count as saved: its file now holds
    // this one.
    void mark_saved();

    // Drops every step (the record stays as it is, and so does changed()).
    void clear();

    size_t bytes() const { return bytes_; }         // memory the steps hold
    size_t cap() const { return cap_; }
    size_t steps() const { return steps_.size(); }  // steps to undo and to redo

private:
    struct Step {
        EditKind kind = EditKind::Pick;
        EditSelection before, after;
        uint32_t triangle = 0;  // Pick
        TriangleUV corners{};   // Pick
        uint32_t uv_set = 0;    // Pick, Coords: the set of coordinates edited
        void* data = nullptr;   // Coords: TriangleUV[count]; Points: Point3f[count]
        uint32_t count = 0;
        Scale3 scale_before, scale_after;  // Points
        MeshObject record;      // Load
        int32_t tag_before = 0, tag_after = 0;  // Load
        // UVSets: the active set to make active on the trade, and what the step keeps of a set:
        // a name alone (a rename), or a name and corners (a set to put back at index triangle),
        // or nothing (a switch, or a set to take out at index triangle).
        uint32_t other_active = 0;
        UVSet set;
        bool list_change = false;
        size_t bytes = 0;
    };

    void push(Step&& step);
    void release(Step& step);
    bool unchanged(const Step& step, const MeshObject& object) const;
    bool trade(Step& step, MeshObject& object);
    bool make_room(size_t bytes);
    void* keep_copy(const void* from, size_t size, uint32_t count);
    void close_open();
    void fit_cap();
    void drop_front();
    void drop_back();
    void refuse_edit();
    bool push_set_step(Step&& step, size_t extra_bytes);

    size_t cap_;
    size_t bytes_ = 0;
    std::deque<Step> steps_;
    // States are numbered by the steps applied since the history began: steps_[i] leads from
    // state base_ + i to base_ + i + 1, and pos_ is the record's state now.
    uint64_t base_ = 0, pos_ = 0;
    std::set<uint64_t> saved_{0};  // the states that are as loaded or saved
    bool open_ = false;        // steps_.back() is still being recorded
    bool pick_press_ = false;  // picks go to the open step until the release
};

// Memory an object record's arrays take.
size_t record_bytes(const MeshObject& object);

// ---- The program's history of ob ----

// Every edit of ob goes through this history (the texture window's picks, the panel's
// commands); it starts with ob as loaded at start-up, unchanged.
extern EditHistory edit_history;

// The selection as it stands: wyb_trojkat and rog.
EditSelection current_selection();
