// The GPU vertex records of meshes: Vertex (36 bytes, models, blocks and
// scenery) and WorldVertex (8 bytes, the world preview). The 2D renderer's
// PrimitiveVertex lives with the renderer.
#pragma once

#include "runtime/core/heap.h"

#include <cstdint>

namespace CppProject {

struct Vertex {
    float x, y, z;
    uint32_t normal;   // packed direction, bytes x, y, z, 0
    uint32_t color;    // colour integer | alpha byte << 24
    float u, v;
    uint32_t data;     // bits 0-1 wind, bit 2 flag, amount << 8; bits 16-31 object index when merged
    uint32_t tangent;  // packed direction; NoTangent when none

    static constexpr uint32_t NoTangent = 0x7F7F7F;

    // Normal normalised (a zero vector stays zero) and packed; colour with
    // alpha; data from the flags and amount; tangent none.
    static Vertex Make(double x, double y, double z, double nx, double ny, double nz, int64_t color, double alpha,
                       double u, double v, bool wind1, bool wind2, double amount, bool flag3);
};
static_assert(sizeof(Vertex) == 36, "Vertex is a 36-byte GPU record");

struct WorldVertex {
    uint32_t position;  // z bits 0-9, y + 64 bits 10-19, x bits 20-31
    uint32_t data;

    static WorldVertex Make(int64_t x, int64_t y, int64_t z, uint32_t data);
};
static_assert(sizeof(WorldVertex) == 8, "WorldVertex is an 8-byte GPU record");

ZB_HEAP_ELEMENT_NAME(Vertex, "struct CppProject::Vertex")
ZB_HEAP_ELEMENT_NAME(WorldVertex, "struct CppProject::WorldVertex")

// Each byte the low 8 bits of (c + 1) * 0.5 * 255 of an already normalised
// direction; byte 3 is 0.
uint32_t PackDirection(double x, double y, double z);
// Normalises (zero stays zero), then packs.
uint32_t PackNormal(double x, double y, double z);

}  // namespace CppProject
