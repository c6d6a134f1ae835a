// MatrixType: the payload of a Matrix value: a Matrix with lazily made
// element references (not registered: they live as long as the matrix).
#include "runtime/core/var_type.h"

#ifndef ZB_RUNTIME_CORE_MATRIX_TYPE_H
#define ZB_RUNTIME_CORE_MATRIX_TYPE_H

#include "runtime/core/matrix_math.h"

#include <cstdint>

namespace CppProject {

struct MatrixType {
    Matrix m;
    VarType* refs;  // 16 Real& values, made on first reference access

    // Sixteen zeros.
    MatrixType() noexcept : refs(nullptr) {}
    MatrixType(const Matrix& o) noexcept : m(o), refs(nullptr) {}
    MatrixType(const MatrixType& o) noexcept : m(o.m), refs(nullptr) {}
    // Copies the numbers and drops this matrix's own references.
    MatrixType& operator=(const MatrixType& o) {
        m = o.m;
        if (refs) DropRefs();
        return *this;
    }
    ~MatrixType() {
        if (refs) DropRefs();
    }

    // Exactly 16 elements ("MatrixType: Invalid array with size " otherwise).
    static MatrixType FromArr(const ArrType& a);

    // Element i, 0 to 15; any other index is fatal.
    double& Real(uint64_t i) {
        if (i > 15) IndexFatal(i, false);
        return m.m[i];
    }
    // The Real& reference of element i, 0 to 15; any other index is fatal.
    VarType& operator[](uint64_t i) {
        if (i > 15) IndexFatal(i, true);
        if (!refs) MakeRefs();
        return refs[i];
    }
    // Real holding element i; Integer 0 outside 0 to 15 (never reads past the matrix).
    VarType Value(int64_t i) const {
        if (uint64_t(i) < 16) return VarType(m.m[i]);
        return VarType(int64_t(0));
    }
    ArrType ToArr() const;
    Matrix CopyTo() const { return m; }
    void MakeRefs();

  private:
    void DropRefs();
    [[noreturn]] static void IndexFatal(uint64_t i, bool reference);
};

}  // namespace CppProject

#endif  // ZB_RUNTIME_CORE_MATRIX_TYPE_H
