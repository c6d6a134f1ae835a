// VecType: the payload of a Vector value, 2 to 4 double components, with its
// lazily made component references and the registry that releases them.
#include "runtime/core/var_type.h"

#ifndef ZB_RUNTIME_CORE_VEC_TYPE_H
#define ZB_RUNTIME_CORE_VEC_TYPE_H

#include "runtime/core/heap.h"

#include <cstdint>

namespace CppProject {

struct VecType {
    double v[4];
    VarType* refs;   // 4 Real& values, one per component; made on first reference access
    int64_t refSlot; // this vector's slot in the registry while refs is set
    uint8_t size;    // components in use, 2 to 4

    // The zero vector of size 4.
    VecType() noexcept : v{0, 0, 0, 0}, refs(nullptr), refSlot(0), size(4) {}
    VecType(double x, double y) noexcept : v{x, y, 0, 0}, refs(nullptr), refSlot(0), size(2) {}
    VecType(double x, double y, double z) noexcept : v{x, y, z, 0}, refs(nullptr), refSlot(0), size(3) {}
    VecType(double x, double y, double z, double w) noexcept : v{x, y, z, w}, refs(nullptr), refSlot(0), size(4) {}
    // Copies never share references.
    VecType(const VecType& o) noexcept : v{o.v[0], o.v[1], o.v[2], o.v[3]}, refs(nullptr), refSlot(0), size(o.size) {}
    // Copies components and size; keeps this vector's own references.
    VecType& operator=(const VecType& o) noexcept {
        v[0] = o.v[0];
        v[1] = o.v[1];
        v[2] = o.v[2];
        v[3] = o.v[3];
        size = o.size;
        return *this;
    }
    ~VecType() {
        if (refs) DropRefs();
    }

    // Size = the array's length clamped to 2..4; elements read as numbers.
    static VecType FromArr(const ArrType& a);

    // Component i (0 to 3 whatever the size); any other index is fatal.
    double& Real(uint64_t i) {
        if (i > 3) IndexFatal(i, false);
        return v[i];
    }
    // The Real& reference of component i (0 to 3); any other index is fatal.
    VarType& operator[](uint64_t i) {
        if (i > 3) IndexFatal(i, true);
        if (!refs) MakeRefs();
        return refs[i];
    }
    // Real holding component i when 0 <= i < size; Integer 0 otherwise.
    VarType Value(int64_t i) const {
        if (i >= 0 && i < size) return VarType(v[i]);
        return VarType(int64_t(0));
    }
    ArrType ToArr() const;

    // Square root of the four squares, taken in single precision.
    double Length() const;
    VecType Normalize() const;
    double Dot(const VecType& o) const {
        if (size == 3 || o.size == 3) return v[0] * o.v[0] + v[1] * o.v[1] + v[2] * o.v[2];
        return v[0] * o.v[0] + v[1] * o.v[1] + v[2] * o.v[2] + v[3] * o.v[3];
    }
    static VecType Cross(const VecType& a, const VecType& b) {
        return VecType(a.v[1] * b.v[2] - a.v[2] * b.v[1], a.v[2] * b.v[0] - a.v[0] * b.v[2],
                       a.v[0] * b.v[1] - a.v[1] * b.v[0]);
    }

    // Binary arithmetic works on all four components and gives size 4.
    friend VecType operator+(const VecType& a, const VecType& b) {
        return VecType(a.v[0] + b.v[0], a.v[1] + b.v[1], a.v[2] + b.v[2], a.v[3] + b.v[3]);
    }
    friend VecType operator-(const VecType& a, const VecType& b) {
        return VecType(a.v[0] - b.v[0], a.v[1] - b.v[1], a.v[2] - b.v[2], a.v[3] - b.v[3]);
    }
    friend VecType operator-(const VecType& a) { return VecType(-a.v[0], -a.v[1], -a.v[2], -a.v[3]); }
    friend VecType operator*(const VecType& a, double s) {
        return VecType(a.v[0] * s, a.v[1] * s, a.v[2] * s, a.v[3] * s);
    }
    friend VecType operator/(const VecType& a, double s) {
        return VecType(a.v[0] / s, a.v[1] / s, a.v[2] / s, a.v[3] / s);
    }
    // Compound forms change x, y, z, and w only at size 4; size is kept.
    VecType& operator+=(const VecType& o) {
        v[0] += o.v[0];
        v[1] += o.v[1];
        v[2] += o.v[2];
        if (size == 4) v[3] += o.v[3];
        return *this;
    }
    VecType& operator-=(const VecType& o) {
        v[0] -= o.v[0];
        v[1] -= o.v[1];
        v[2] -= o.v[2];
        if (size == 4) v[3] -= o.v[3];
        return *this;
    }
    VecType& operator*=(double s) {
        v[0] *= s;
        v[1] *= s;
        v[2] *= s;
        if (size == 4) v[3] *= s;
        return *this;
    }
    VecType& operator/=(double s) {
        v[0] /= s;
        v[1] /= s;
        v[2] /= s;
        if (size == 4) v[3] /= s;
        return *this;
    }

    // Makes the four component references and registers this vector.
    void MakeRefs();
    // Frees every registered vector's references and empties the registry
    // (the frame loop calls it between frames, when no script runs).
    static void ReleaseAllRefs();

    // The vectors whose references are set; entries are cleared, never reused,
    // until the whole registry is released.
    struct Registry {
        Heap<VecType*> entries;
        int64_t count = 0;
    };
    static Registry RefRegistry;

  private:
    void DropRefs();
    [[noreturn]] static void IndexFatal(uint64_t i, bool reference);
};

}  // namespace CppProject

#endif  // ZB_RUNTIME_CORE_VEC_TYPE_H
