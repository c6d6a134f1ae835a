// Vectors and matrices: conversions from arrays, component access and its
// limits, arithmetic, component references with their registry, and the
// matrix script functions.
#include "runtime/core/matrix_scripts.h"
#include "test_values_support.h"

#include <cmath>

using namespace ValuesTest;
using CppProject::LogCapture;
using CppProject::Matrix;

namespace {

Matrix RotationZ90Scaled2() {
    Matrix m;
    Matrix::Multiply(Matrix::RotationXYZ(0, 0, 90), m, Matrix::Scaling(2, 2, 2));
    m.m[12] = 5;
    m.m[13] = 6;
    m.m[14] = 7;
    return m;
}

}  // namespace

TEST(Vectors, FromArraysAndBack) {
    const VecType one = VecType::FromArr(*Arr({VarType(7)}).arr);
    EXPECT_EQ(one.size, 2);
    EXPECT_EQ(one.v[0], 7.0);
    EXPECT_EQ(one.v[1], 0.0);
    const VecType five = VecType::FromArr(*Arr({VarType(1), VarType(2), VarType(3), VarType(4), VarType(5)}).arr);
    EXPECT_EQ(five.size, 4);
    EXPECT_EQ(five.v[3], 4.0);
    const ArrType back = VecType(1, 2, 3).ToArr();
    EXPECT_EQ(back.length, 3);
    EXPECT_EQ(back.size, 3);

    LogCapture log;
    const VecType mixed = VecType::FromArr(*Arr({Str("x"), VarType(true)}).arr);
    EXPECT_EQ(mixed.v[0], 0.0);
    EXPECT_EQ(mixed.v[1], 1.0);
    EXPECT_EQ(log.Lines().size(), 1) << "a string element warns in the number conversion";
}

TEST(Vectors, ComponentAccessAndItsLimits) {
    VecType v(1, 2);
    v.Real(3) = 9;  // accepted whatever the size
    v[2] = VarType(8);
    EXPECT_EQ(v.v[2], 8.0);
    EXPECT_EQ(v.Value(2).storage, VarType::TInteger) << "components past the size read as Integer 0";
    EXPECT_EQ(v.Value(2).integer, 0);
    EXPECT_EQ(v.Value(1).real, 2.0);
    EXPECT_EQ(v.size, 2);

    LogCapture log;
    EXPECT_TRUE(FatalText([&] { v.Real(4); }).startsWith("VecType: Real() with index outside of range: 4\nin CppProject::VecType::Real:"));
    EXPECT_TRUE(FatalText([&] { v[uint64_t(-1)]; }).startsWith("VecType: [] with index outside of range: -1\nin CppProject::VecType::operator []:"));
    MatrixType m;
    EXPECT_TRUE(FatalText([&] { m.Real(16); }).startsWith("MatrixType: Real() with index outside of range: 16\nin CppProject::MatrixType::Real:"));
    EXPECT_TRUE(FatalText([&] { m[16]; }).startsWith("MatrixType: [] with index outside of range: 16\nin CppProject::MatrixType::operator []:"));
    EXPECT_EQ(log.Lines().size(), 4);
}

TEST(Vectors, Arithmetic) {
    const VecType a(1, 2, 3), b(4, 5, 6);
    const VecType sum = a + b;
    EXPECT_EQ(sum.size, 4);
    EXPECT_EQ(sum.v[2], 9.0);
    EXPECT_EQ(sum.v[3], 0.0);
    const VecType two(1, 2), two2(3, 4);
    VecType w2 = two;
    w2.v[3] = 10;  // stored past the size, still part of the four-component dot
    EXPECT_EQ(w2.Dot(VecType(3, 4, 0, 1)), 1 * 3 + 2 * 4 + 10.0);
    EXPECT_EQ(two.Dot(two2), 11.0);
    EXPECT_EQ(VecType(1, 2, 3).Dot(VecType(1, 1, 1, 100)), 6.0) << "size 3 leaves w out";
    EXPECT_EQ(VecType(3, 4, 0, 0).Length(), 5.0);
    EXPECT_EQ(VecType(1, 1, 1).Length(), double(std::sqrt(3.0f))) << "single-precision root";

    const VecType zero3(0, 0, 0);
    const VecType zn = zero3.Normalize();
    EXPECT_EQ(zn.size, 3);
    const VecType n = VecType(0, 3, 4).Normalize();
    EXPECT_EQ(n.size, 4);
    EXPECT_DOUBLE_EQ(n.v[1], 0.6);
    EXPECT_DOUBLE_EQ(n.v[2], 0.8);

    const VecType c = VecType::Cross(VecType(1, 0, 0), VecType(0, 1, 0));
    EXPECT_EQ(c.size, 3);
    EXPECT_EQ(c.v[2], 1.0);

    VecType acc(1, 1, 1);
    acc.v[3] = 1;
    acc += VecType(1, 1, 1, 1);
    EXPECT_EQ(acc.v[3], 1.0) << "w changes only at size 4";
    EXPECT_EQ(acc.size, 3);
    acc *= 2;
    EXPECT_EQ(acc.v[0], 4.0);
}

TEST(Vectors, ComponentReferencesAndTheirRegistry) {
    VecType::ReleaseAllRefs();
    {
        VarType held(VecType(1, 2, 3));
        VarType comp = held[2];
        comp = VarType(30);
        EXPECT_EQ(held.vec->v[2], 30.0);
        EXPECT_EQ(VecType::RefRegistry.count, 1);
        EXPECT_EQ(VecType::RefRegistry.entries.data[0], held.vec);

        VecType copy(*held.vec);
        EXPECT_EQ(copy.refs, nullptr) << "copies never share references";

        VecType::ReleaseAllRefs();
        EXPECT_EQ(held.vec->refs, nullptr);
        EXPECT_EQ(VecType::RefRegistry.count, 0);
        EXPECT_EQ(VecType::RefRegistry.entries.data, nullptr);

        VarType again = held[0];  // new references after a release
        again = VarType(5);
        EXPECT_EQ(held.vec->v[0], 5.0);
        EXPECT_EQ(VecType::RefRegistry.count, 1);
    }
    EXPECT_EQ(VecType::RefRegistry.entries.data[0], nullptr) << "a destroyed vector clears its slot";
    EXPECT_EQ(VecType::RefRegistry.count, 1) << "slots are not reused or compacted";

    // The registry grows by the array rule.
    std::vector<VecType> many(6);
    for (VecType& v : many) v.MakeRefs();
    EXPECT_EQ(VecType::RefRegistry.count, 7);
    EXPECT_EQ(VecType::RefRegistry.entries.size, 7);
    VecType::ReleaseAllRefs();

    // Matrix element references live with the matrix; assignment drops them.
    MatrixType m;
    m[5] = VarType(2);
    EXPECT_EQ(m.m.m[5], 2.0);
    m = MatrixType(Matrix::Identity());
    EXPECT_EQ(m.refs, nullptr);
}

TEST(Matrices, FromArraysAndConversions) {
    LogCapture log;
    ArrType fifteen;
    for (int i = 0; i < 15; ++i) fifteen.Push(VarType(i));
    const QString text = FatalText([&] { (void)MatrixType::FromArr(fifteen); });
    EXPECT_TRUE(text.startsWith("MatrixType: Invalid array with size 15\nin CppProject::Matrix::operator =:")) << text.toStdString();
    fifteen.Push(VarType(15));
    const MatrixType m = MatrixType::FromArr(fifteen);
    EXPECT_EQ(m.m.m[15], 15.0);
    EXPECT_EQ(m.ToArr().length, 16);
}

TEST(Matrices, Scripts) {
    const Matrix rz = RotationZ90Scaled2();
    EXPECT_EQ(Text(CppProject::matrix_position(MatrixType(rz))), "[ 5, 6, 7 ]");
    EXPECT_EQ(CppProject::matrix_position(MatrixType(rz)).vec->size, 3);

    VarType m(MatrixType{rz});
    VarType ref;
    ref.MakeMatRef(m.mat);
    CppProject::matrix_remove_rotation(ref);
    const double* e = m.mat->m.m;
    EXPECT_NEAR(e[0], 2, 1e-6);
    EXPECT_NEAR(e[5], 2, 1e-6);
    EXPECT_EQ(e[10], 2.0);
    for (int i : {1, 2, 4, 6, 8, 9}) EXPECT_EQ(e[i], 0.0) << i;
    EXPECT_EQ(e[12], 5.0);

    VarType arr(MatrixType(rz).ToArr());
    CppProject::matrix_remove_scale(arr);
    EXPECT_NEAR(arr.arr->data[0].ToReal(), std::cos(90 * 0.0174533), 1e-6);
    EXPECT_NEAR(arr.arr->data[1].ToReal(), 1.0, 1e-6);
    EXPECT_EQ(arr.arr->data[13].real, 6.0);

    LogCapture log;
    VarType real(1.0);
    CppProject::matrix_remove_scale(real);
    CppProject::matrix_remove_rotation(real);
    EXPECT_EQ(real.real, 1.0);
    ASSERT_EQ(log.Lines().size(), 2);
    EXPECT_TRUE(log.Lines()[0].startsWith("[WARNING] Invalid input in CppProject::matrix_remove_scale:"));
    EXPECT_TRUE(log.Lines()[1].startsWith("[WARNING] Invalid input in CppProject::matrix_remove_rotation:"));

    VarType shortArr = Arr({VarType(1), VarType(2)});
    const QString fatal = FatalText([&] { CppProject::matrix_remove_rotation(shortArr); });
    EXPECT_TRUE(fatal.startsWith("MatrixType: Invalid array with size 2\nin CppProject::Matrix::Matrix:")) << fatal.toStdString();
    EXPECT_EQ(shortArr.arr->length, 2);

    // A zero column divides every element of the array form by 0: each one warns and stays.
    log.Clear();
    VarType flat(MatrixType().ToArr());
    CppProject::matrix_remove_scale(flat);
    EXPECT_EQ(log.Lines().size(), 9);
    EXPECT_EQ(flat.arr->data[0].real, 0.0);
}

TEST(Matrices, InverseTransposeAndBuild) {
    const VarType singular = CppProject::matrix_inverse(MatrixType());
    for (double x : singular.mat->m.m) EXPECT_EQ(x, 0.0) << "a singular matrix inverts to zeros";

    Matrix t;
    Matrix::Multiply(RotationZ90Scaled2(), t, Matrix::Translation(1, 2, 3));
    const VarType inv = CppProject::matrix_inverse(MatrixType(t));
    Matrix product;
    Matrix::Multiply(inv.mat->m, product, t);
    for (int i = 0; i < 16; ++i) EXPECT_NEAR(product.m[i], i % 5 == 0 ? 1.0 : 0.0, 1e-12) << i;

    const VarType tr = CppProject::matrix_transpose(MatrixType(Matrix::Translation(1, 2, 3)));
    EXPECT_EQ(tr.mat->m.m[3], 1.0);
    EXPECT_EQ(tr.mat->m.m[12], 0.0);

    const double th = 30 * 0.0174533;
    const VarType rot = CppProject::matrix_build(0, 0, 0, 0, 0, 30, 1, 1, 1);
    EXPECT_DOUBLE_EQ(rot.mat->m.m[0], std::cos(th));
    EXPECT_DOUBLE_EQ(rot.mat->m.m[1], -std::sin(th));
    EXPECT_DOUBLE_EQ(rot.mat->m.m[4], std::sin(th));
    EXPECT_EQ(CppProject::matrix_build(1, 2, 3, 0, 0, 0, 1, 1, 1).mat->m.m[13], 2.0);
    EXPECT_EQ(CppProject::matrix_build(0, 0, 0, 0, 0, 0, 2, 2, 2).mat->m.m[10], 2.0);

    // The shortcuts agree with the general product (here forced by a NaN-free non-shortcut case).
    const VarType full = CppProject::matrix_create(VecType(1, 2, 3), VecType(10, 20, 30), VecType(2, 3, 4));
    const Matrix r = Matrix::RotationXYZ(10, 20, 30).Transpose();
    Matrix sr, expected;
    Matrix::Multiply(r, sr, Matrix::Scaling(2, 3, 4));
    Matrix::Multiply(sr, expected, Matrix::Translation(1, 2, 3));
    for (int i = 0; i < 16; ++i) EXPECT_NEAR(full.mat->m.m[i], expected.m[i], 1e-12) << i;

    const VarType ortho = CppProject::matrix_create_ortho(0, 100, 0, 50, 0, 1);
    const VecType corner = ortho.mat->m.TransformVec(VecType(100, 50, 0, 1));
    EXPECT_DOUBLE_EQ(corner.v[0], 1.0);
    EXPECT_DOUBLE_EQ(corner.v[1], 1.0);
}
