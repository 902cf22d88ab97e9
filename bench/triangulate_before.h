// The triangulator as it was before its per-load budget was removed: ear clipping that tests
// every corner of the ring, and fans the rest of a load once 2^26 corner tests are spent. The
// bench measures today's triangulator beside it.
#pragma once

#include <cstdint>
#include <vector>

#include "mesh/mesh.h"

namespace before {

class BudgetTriangulator {
public:
    explicit BudgetTriangulator(uint64_t work = uint64_t(1) << 26) : work_(work) {}
    uint32_t split(const Point3f* points, const uint32_t* corners, uint32_t n, uint32_t* out);

private:
    bool convex(const Point3f* points, const uint32_t* corners, uint32_t n, const double normal[3]) const;
    void clip_ears(uint32_t n, uint32_t* out);
    bool turns_left(uint32_t a, uint32_t b, uint32_t c) const;
    bool is_ear(uint32_t a, uint32_t b, uint32_t c);

    uint64_t work_;
    std::vector<double> x_, y_;
    std::vector<uint32_t> prev_, next_;
};

}  // namespace before
