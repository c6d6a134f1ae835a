// The matrix script functions.
#include "runtime/core/matrix_scripts.h"

#include "runtime/log/log.h"

namespace CppProject {

VarType matrix_build(double x, double y, double z, double xrot, double yrot, double zrot, double xscale,
                     double yscale, double zscale) {
    const bool noTranslation = x == 0 && y == 0 && z == 0;
    const bool noRotation = xrot == 0 && yrot == 0 && zrot == 0;
    const bool unitScale = xscale == 1 && yscale == 1 && zscale == 1;
    // The shortcuts give the same elements as the general product; this is
    // called for most objects every frame.
    if (noTranslation && noRotation && unitScale) return VarType(MatrixType(Matrix::Identity()));
    if (noTranslation && noRotation) return VarType(MatrixType(Matrix::Scaling(xscale, yscale, zscale)));
    if (noTranslation && unitScale) return VarType(MatrixType(Matrix::RotationXYZ(xrot, yrot, zrot).Transpose()));
    if (noRotation && unitScale) return VarType(MatrixType(Matrix::Translation(x, y, z)));
    Matrix sr;
    Matrix::Multiply(Matrix::Scaling(xscale, yscale, zscale), sr, Matrix::RotationXYZ(xrot, yrot, zrot));
    Matrix out;
    Matrix::Multiply(sr.Transpose(), out, Matrix::Translation(x, y, z));
    return VarType(MatrixType(out));
}

VarType matrix_create(const VecType& position, const VecType& rotation, const VecType& scale) {
    return matrix_build(position.v[0], position.v[1], position.v[2], rotation.v[0], rotation.v[1], rotation.v[2],
                        scale.v[0], scale.v[1], scale.v[2]);
}

VarType matrix_create_ortho(double left, double right, double lower, double upper, double nearZ, double farZ) {
    return VarType(MatrixType(Matrix::Ortho(left, right, lower, upper, nearZ, farZ)));
}

VarType matrix_inverse(const MatrixType& m) {
    Matrix out;  // stays all zeros when the matrix has no inverse
    m.m.Invert(out);
    return VarType(MatrixType(out));
}

VarType matrix_position(const MatrixType& m) { return VarType(VecType(m.m.m[12], m.m.m[13], m.m.m[14])); }

VarType matrix_transpose(const MatrixType& m) { return VarType(MatrixType(m.m.Transpose())); }

namespace {
enum class Removal { Rotation, Scale };

void RemoveFromMatrix(VarType& arg, Removal what, const char* function, int line) {
    VarType* v = &arg;
    while (v->storage == VarType::TVariantRef) v = v->varRef;
    if (v->type == VarType::TMatrix) {
        Matrix& m = v->MatRef()->m;
        const VecType s = m.GetScale();
        if (what == Removal::Rotation) {
            m.m[0] = s.v[0];
            m.m[5] = s.v[1];
            m.m[10] = s.v[2];
            m.m[1] = m.m[2] = m.m[4] = m.m[6] = m.m[8] = m.m[9] = 0;
        } else {
            for (int c = 0; c < 3; ++c)
                for (int r = 0; r < 3; ++r) m.m[c * 4 + r] /= s.v[c];
        }
        return;
    }
    if (v->type == VarType::TArray) {
        ArrType& a = *v->ArrRef();
        const VecType s = Matrix(a).GetScale();  // fatal unless 16 elements
        if (what == Removal::Rotation) {
            a.data[0].AssignReal(s.v[0]);
            a.data[5].AssignReal(s.v[1]);
            a.data[10].AssignReal(s.v[2]);
            for (int i : {1, 2, 4, 6, 8, 9}) a.data[i].AssignReal(0.0);
        } else {
            for (int c = 0; c < 3; ++c)
                for (int r = 0; r < 3; ++r) a.data[c * 4 + r] /= s.v[c];
        }
        return;
    }
    LogWarningAt(QStringLiteral("Invalid input"), function, line);
}
}  // namespace

void matrix_remove_rotation(VarType& m) {
    RemoveFromMatrix(m, Removal::Rotation, "CppProject::matrix_remove_rotation", __LINE__);
}

void matrix_remove_scale(VarType& m) {
    RemoveFromMatrix(m, Removal::Scale, "CppProject::matrix_remove_scale", __LINE__);
}

}  // namespace CppProject
