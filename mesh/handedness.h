// The object record in the handedness a file format wants.
#pragma once

#include "mesh/mesh.h"

// The record as it is in the given handedness: object itself when it already is, else a copy
// of it mirrored in z (z negated, each triangle's corners and their coordinates in reverse
// order, so that the faces keep their outside), which lives as long as this.
class InHandedness {
public:
    InHandedness(const MeshObject& object, Handedness wanted);
    ~InHandedness();
    InHandedness(const InHandedness&) = delete;
    InHandedness& operator=(const InHandedness&) = delete;
    // False when the copy could not be made (no memory); get() is then an empty record.
    bool ok() const { return ok_; }
    // ok(), for a writer of path: false after "Cannot write file!" with the reason.
    bool ready_to_write(const char* path) const;
    const MeshObject& get() const { return mirrored_ ? copy_ : *object_; }

private:
    const MeshObject* object_;
    MeshObject copy_;
    bool mirrored_ = false, ok_ = true;
};
