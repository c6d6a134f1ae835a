// Integer block positions and half-open boxes of them, in Minecraft's axis
// order (x, y up, z).
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <utility>

namespace CppProject {

struct BlockPos {
    int64_t x = 0, y = 0, z = 0;

    friend BlockPos operator+(BlockPos a, BlockPos b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
    friend BlockPos operator-(BlockPos a, BlockPos b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
    friend BlockPos operator*(BlockPos a, BlockPos b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
    friend BlockPos operator+(BlockPos a, int64_t s) { return {a.x + s, a.y + s, a.z + s}; }
    friend BlockPos operator-(BlockPos a, int64_t s) { return {a.x - s, a.y - s, a.z - s}; }
    friend BlockPos operator*(BlockPos a, int64_t s) { return {a.x * s, a.y * s, a.z * s}; }
    friend bool operator==(BlockPos a, BlockPos b) { return a.x == b.x && a.y == b.y && a.z == b.z; }
    friend bool operator!=(BlockPos a, BlockPos b) { return !(a == b); }

    std::array<double, 3> ToVector() const { return {double(x), double(y), double(z)}; }
    // The position inside a chunk packed with a value: x in bits 20 and up,
    // y + 64 in bits 10 to 19, z in bits 0 to 9.
    std::pair<int32_t, int32_t> PackedKey(int32_t value) const {
        return {int32_t((y * 1024 + 65536) | (x << 20) | z), value};
    }
};

// Half-open: p is inside when min <= p < max on every axis.
struct BlockBox {
    bool set = false;
    BlockPos min, max;

    // The corners in order, per axis at least one block thick: a box given
    // with min above max covers the same blocks, one with min equal to max
    // is one block thick there.
    BlockPos Start() const { return {std::min(min.x, max.x), std::min(min.y, max.y), std::min(min.z, max.z)}; }
    BlockPos End() const {
        const BlockPos s = Start();
        return {std::max({min.x, max.x, s.x + 1}), std::max({min.y, max.y, s.y + 1}), std::max({min.z, max.z, s.z + 1})};
    }
    void Normalise() {
        const BlockPos start = Start(), end = End();
        min = start;
        max = end;
    }
    bool Contains(BlockPos p) const {
        return min.x <= p.x && p.x < max.x && min.y <= p.y && p.y < max.y && min.z <= p.z && p.z < max.z;
    }
    bool Intersects(const BlockBox& o) const {
        return min.x < o.max.x && o.min.x < max.x && min.y < o.max.y && o.min.y < max.y && min.z < o.max.z &&
               o.min.z < max.z;
    }
};

// The name the world opener and the import view use for the same box.
using WorldBox = BlockBox;

}  // namespace CppProject
