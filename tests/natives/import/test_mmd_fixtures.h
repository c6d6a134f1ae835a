// Little-endian byte writers that the MMD tests build their PMX, PMD and VMD
// fixtures with, field by field as the formats lay them out.
#pragma once

#include "runtime/natives/import/mmd_import.h"

#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

namespace MmdFixtures {

struct Bytes {
    std::vector<uint8_t> data;

    Bytes& u8(uint32_t v) { data.push_back(uint8_t(v)); return *this; }
    Bytes& u16(uint32_t v) { u8(v & 0xFF); return u8((v >> 8) & 0xFF); }
    Bytes& i32(int64_t v)
    {
        uint32_t u = uint32_t(v);
        for (int k = 0; k < 4; ++k)
            u8((u >> (8 * k)) & 0xFF);
        return *this;
    }
    Bytes& f32(float v)
    {
        uint32_t bits;
        std::memcpy(&bits, &v, 4);
        return i32(bits);
    }
    Bytes& floats(std::initializer_list<float> values)
    {
        for (float v : values)
            f32(v);
        return *this;
    }
    Bytes& raw(const std::string& bytes)
    {
        data.insert(data.end(), bytes.begin(), bytes.end());
        return *this;
    }
    // A fixed-size field: the bytes, then NULs up to n.
    Bytes& fixed(const std::string& bytes, size_t n)
    {
        std::string field = bytes.substr(0, n);
        field.resize(n, '\0');
        return raw(field);
    }
    // A sized integer of 1, 2 or 4 bytes.
    Bytes& index(int size, int64_t v)
    {
        if (size == 1)
            return u8(uint32_t(v) & 0xFF);
        if (size == 2)
            return u16(uint32_t(v) & 0xFFFF);
        return i32(v);
    }
    // A PMX text in UTF-8 (the writer's header picks encoding 1).
    Bytes& text(const std::string& utf8) { i32(int64_t(utf8.size())); return raw(utf8); }
};

// PMX header: signature, version, 8 header values with the given sizes,
// UTF-8 texts, then the four model texts.
inline Bytes PmxHeader(float version = 2.0f, int vertexIndex = 4, int boneIndex = 4, int additionalUvs = 0,
                       const std::string& name = "model")
{
    Bytes b;
    b.raw("PMX ").f32(version).u8(8);
    b.u8(1).u8(uint32_t(additionalUvs)).u8(uint32_t(vertexIndex)).u8(4).u8(4).u8(uint32_t(boneIndex)).u8(4).u8(4);
    b.text(name).text("").text("").text("");
    return b;
}

// A BDEF1 vertex on `bone` (bone index size given).
inline void PmxVertexBdef1(Bytes& b, int boneIndex, int bone, float x = 0, float y = 0, float z = 0)
{
    b.floats({x, y, z, 0, 1, 0, 0, 0}).u8(0).index(boneIndex, bone).f32(1.0f);
}

// A plain bone with a tail offset and the given flags (no IK, append or axes).
inline void PmxBone(Bytes& b, int boneIndex, const std::string& name, int parent, float x, float y, float z,
                    uint32_t flags = 0x001A)
{
    b.text(name).text("").floats({x, y, z}).index(boneIndex, parent).i32(0).u16(flags & ~0x0001u);
    b.floats({0, 0, 0});
}

// Empty sections from `first` on: 0 = vertices ... 8 = joints.
inline void PmxEmptySections(Bytes& b, int first)
{
    for (int k = first; k <= 8; ++k)
        b.i32(0);
}

inline std::string VmdName(const std::string& name) { return name; }

}  // namespace MmdFixtures
