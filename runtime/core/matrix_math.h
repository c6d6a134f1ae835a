// Matrix: sixteen doubles of a 4x4 transform in column-major order (element
// i is column i / 4, row i % 4; 12 to 14 the translation) and its helpers.
#pragma once

#include <cstdint>

namespace CppProject {

struct ArrType;
struct VecType;

struct Matrix {
    double m[16];

    Matrix() noexcept : m{} {}
    // Exactly 16 elements, each read as a number; any other length is fatal.
    explicit Matrix(const ArrType& a);
    Matrix& operator=(const ArrType& a);
    Matrix(const Matrix&) = default;
    Matrix& operator=(const Matrix&) = default;

    double& operator[](int i) { return m[i]; }
    double operator[](int i) const { return m[i]; }

    void Set(const Matrix& o) { *this = o; }
    static Matrix CopyConstruct(const Matrix& o) { return o; }

    static Matrix Identity();
    static Matrix Scaling(double x, double y, double z);
    static Matrix Translation(double x, double y, double z);
    // Angles in degrees (times 0.0174533): about z, then about x, then about y.
    static Matrix RotationXYZ(double x, double y, double z);
    static Matrix Ortho(double left, double right, double lower, double upper, double nearZ, double farZ);
    // fov_y in degrees; element 15 is 0.
    static Matrix Perspective(double fovY, double aspect, double nearZ, double farZ);
    static Matrix LookAt(const VecType& from, const VecType& to, const VecType& up);

    // out = b x a: a point is transformed by a, then by b. out may alias a or b.
    static void Multiply(const Matrix& a, Matrix& out, const Matrix& b);
    // Size 4: all sixteen elements, size 4. Other sizes: the 3x3 block, size 3, w 0.
    VecType TransformVec(const VecType& v) const;
    // The general inverse by cofactors; false (out untouched) when the
    // determinant is exactly 0.
    bool Invert(Matrix& out) const;
    Matrix Transpose() const;
    // Lengths of columns 0, 1 and 2 (single-precision roots), size 3.
    VecType GetScale() const;
};

}  // namespace CppProject
