// Matrices, quaternions, rotation blending, the Euler filter and the gimbal
// rings, checked against the Euler convention: Y first, then X, then Z,
// each clockwise seen from the positive end of its axis.
#include "runtime/builtins/core/point_scripts.h"
#include "runtime/core/matrix_scripts.h"
#include "scripts/math/math.h"
#include "scripts/math/math_internal.h"
#include "tests/scripts/math/math_test_support.h"

#include <array>
#include <cmath>
#include <vector>

namespace CppProject {
namespace {

using MathTest::ArrV;
using MathTest::ExpectXYZ;
using MathTest::Vec3;

MatrixType Rotation(double x, double y, double z) { return *matrix_build(0, 0, 0, x, y, z, 1, 1, 1).Mat(); }

VecType Turn(const MatrixType& m, double x, double y, double z) { return point3D_mul_matrix(VecType(x, y, z), m); }

MatrixType FromArray(const ArrType& a) { return MatrixType::FromArr(a); }

TEST(EulerConvention, EachAxisTurnsClockwiseAndYComesFirst) {
    ExpectXYZ(Turn(Rotation(90, 0, 0), 0, 1, 0), 0, 0, -1, 1e-5);
    ExpectXYZ(Turn(Rotation(0, 90, 0), 0, 0, 1), -1, 0, 0, 1e-5);
    ExpectXYZ(Turn(Rotation(0, 0, 90), 1, 0, 0), 0, -1, 0, 1e-5);
    // Y by 90 then X by 90: (1, 0, 0) -> (0, 0, 1) -> (0, 1, 0); the
    // runtime's matrix_build and the scripts' rotation agree.
    const MatrixType both = Rotation(90, 90, 0);
    const Matrix mine = MathDetail::EulerMatrix(90, 90, 0);
    for (int i = 0; i < 16; ++i) EXPECT_NEAR(both.m.m[i], mine.m[i], 1e-12) << i;
    ExpectXYZ(Turn(both, 1, 0, 0), 0, 1, 0, 1e-5);
}

TEST(MatrixRotation, InvertsMatrixCreate) {
    ExpectXYZ(matrix_rotation(VarType(Rotation(10, 20, 30))), 10, 20, 30, 1e-4);
    ExpectXYZ(matrix_rotation(VarType(Rotation(0, 0, 0))), 0, 0, 0);
    // A plain array of 16 works as well.
    ExpectXYZ(matrix_rotation(VarType(Rotation(10, 20, 30).ToArr())), 10, 20, 30, 1e-4);
    // Of the two equivalent triples the one with the smaller angles wins:
    // (-45, 60, 170) comes back as (-135, -120, -10).
    ExpectXYZ(matrix_rotation(VarType(Rotation(-45, 60, 170))), -135, -120, -10, 1e-3);
    for (const auto& a : {std::array<double, 3>{-45, 60, 170}, {80, -30, -100}, {0, 90, 0}, {120, 10, 20}}) {
        const VecType r = matrix_rotation(VarType(Rotation(a[0], a[1], a[2])));
        const MatrixType back = Rotation(r.v[0], r.v[1], r.v[2]), want = Rotation(a[0], a[1], a[2]);
        for (int i = 0; i < 11; ++i) EXPECT_NEAR(back.m.m[i], want.m.m[i], 1e-5) << a[0] << " " << a[1] << " " << a[2];
    }
}

TEST(MatrixHelpers, AxisAngleLookAtRotateToEquals) {
    const MatrixType identity = matrix_create_axis_angle(Vec3(0, 0, 1), 1);
    const MatrixType half = matrix_create_axis_angle(Vec3(0, 0, 1), -1);
    for (int i = 0; i < 16; ++i) {
        EXPECT_NEAR(identity.m.m[i], (i % 5 == 0) ? 1 : 0, 1e-12);
        const double diag = i == 0 || i == 5 ? -1 : (i == 10 || i == 15) ? 1 : 0;
        EXPECT_NEAR(half.m.m[i], diag, 1e-12);
    }
    // Counter-clockwise about its axis, unlike the Euler angles.
    ExpectXYZ(Turn(matrix_create_axis_angle(Vec3(0, 0, 1), 0), 1, 0, 0), 0, 1, 0, 1e-12);

    const MatrixType look = matrix_create_lookat(Vec3(1, 2, 3), Vec3(1, 2, 8), Vec3(0, 1, 0));
    ExpectXYZ(Turn(look, 1, 2, 3), 0, 0, 0, 1e-12);
    ExpectXYZ(Turn(look, 1, 2, 13), 0, 0, 10, 1e-12);
    EXPECT_NEAR(look.m.m[12], -1, 1e-12);
    EXPECT_NEAR(look.m.m[13], -2, 1e-12);
    EXPECT_NEAR(look.m.m[14], -3, 1e-12);

    const ArrType basis = matrix_create_rotate_to(Vec3(0, 1, 0), Vec3(0, 0, 1));
    MathTest::ExpectElements(basis, {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1});

    const VarType id((MatrixType(Matrix::Identity())));
    ArrType near = MatrixType(Matrix::Identity()).ToArr();
    near[7] = VarType(0.001);
    EXPECT_TRUE(matrix_equals(VarType(near), id));
    near[7] = VarType(0.0011);
    EXPECT_FALSE(matrix_equals(VarType(near), id));
    // Missing elements of a count as 0.
    EXPECT_FALSE(matrix_equals(ArrV({1, 0, 0}), id));
}

TEST(Quaternion, KnownValuesAndNormalising) {
    MathTest::ExpectElements(rot_quat_from_euler(Vec3(0, 0, 0)), {1, 0, 0, 0});
    const double h = std::sqrt(0.5);
    MathTest::ExpectElements(rot_quat_from_euler(Vec3(0, 0, 90)), {h, 0, 0, -h}, 1e-6);
    const MatrixType m = FromArray(rot_quat_to_matrix(VarType(rot_quat_from_euler(Vec3(0, 0, 90)))));
    ExpectXYZ(Turn(m, 1, 0, 0), 0, -1, 0, 1e-6);
    MathTest::ExpectElements(rot_quat_normalize(ArrV({0, 0, 0, 0})), {1, 0, 0, 0});
    MathTest::ExpectElements(rot_quat_normalize(ArrV({2, 0, 0, 0})), {1, 0, 0, 0});
    // Elements are read as numbers; text holding a number counts.
    ArrType text;
    text.Push(VarType(StringType::FromCStr("3")));
    text.Push(VarType(4.0));
    MathTest::ExpectElements(rot_quat_normalize(VarType(text)), {0.6, 0.8, 0, 0});
    // A degenerate matrix still gives a finite unit quaternion.
    const ArrType q = rot_quat_from_matrix(VarType(MatrixType()));
    double length = 0;
    for (int i = 0; i < 4; ++i) length += q.Get(i).ToReal() * q.Get(i).ToReal();
    EXPECT_NEAR(length, 1, 1e-9);
}

TEST(Quaternion, EulerRoundTripsOverAGridIncludingGimbalLock) {
    // Euler -> quaternion -> matrix -> Euler (nearest the original) gives
    // the same rotation and, away from the lock, the same angles.
    for (double x = -180; x <= 180; x += 30)
        for (double y = -180; y <= 180; y += 45)
            for (double z = -180; z <= 180; z += 45) {
                SCOPED_TRACE(testing::Message() << x << ", " << y << ", " << z);
                const ArrType q = rot_quat_from_euler(Vec3(x, y, z));
                const MatrixType back = FromArray(rot_quat_to_matrix(VarType(q)));
                const MatrixType direct = Rotation(x, y, z);
                for (int i = 0; i < 11; ++i) ASSERT_NEAR(back.m.m[i], direct.m.m[i], 1e-6);
                const VecType e = rot_euler_filter(VarType(matrix_rotation(VarType(back))), Vec3(x, y, z));
                const MatrixType again = Rotation(e.v[0], e.v[1], e.v[2]);
                for (int i = 0; i < 11; ++i) ASSERT_NEAR(again.m.m[i], direct.m.m[i], 1e-4);
                if (std::fabs(std::fabs(x) - 90) > 1) ExpectXYZ(e, x, y, z, 1e-3);
            }
}

TEST(Quaternion, AngleAndSlerp) {
    const VarType id = ArrV({1, 0, 0, 0});
    const VarType turn = VarType(rot_quat_from_euler(Vec3(0, 0, 90)));
    EXPECT_NEAR(rot_quat_angle(id, turn), 90, 1e-4);
    EXPECT_NEAR(rot_quat_angle(turn, ArrV({-std::sqrt(0.5), 0, 0, std::sqrt(0.5)})), 0, 1e-4);
    MathTest::ExpectElements(rot_quat_slerp(ArrV({2, 0, 0, 0}), turn, 0), {1, 0, 0, 0});
    // b = -a: the same orientation, so every t gives a.
    const VarType a = VarType(rot_quat_from_euler(Vec3(10, 20, 30)));
    ArrType minus = *a.Arr();
    for (int i = 0; i < 4; ++i) minus[i] = VarType(-minus.Get(i).ToReal());
    for (double t : {0.0, 0.3, 1.0}) {
        const ArrType r = rot_quat_slerp(a, VarType(minus), t);
        for (int i = 0; i < 4; ++i) EXPECT_NEAR(r.Get(i).ToReal(), a.Arr()->Get(i).ToReal(), 1e-12);
    }
    // Halfway from identity to a 90 degree turn is a 45 degree turn.
    EXPECT_NEAR(rot_quat_angle(id, VarType(rot_quat_slerp(id, turn, 0.5))), 45, 1e-4);
    // Nearly equal quaternions use the normalised linear blend.
    const double c = 0.9996, s = std::sqrt(1 - c * c);
    const ArrType lin = rot_quat_slerp(id, ArrV({c, s, 0, 0}), 0.5);
    const double w = 0.5 + 0.5 * c, x = 0.5 * s, l = std::sqrt(w * w + x * x);
    MathTest::ExpectElements(lin, {w / l, x / l, 0, 0}, 1e-12);
}

TEST(RotBlend, PerComponentOrTheShortWay) {
    ExpectXYZ(rot_blend(Vec3(0, 0, 0), Vec3(0, 0, 350), 0.5, VarType(int64_t(0))), 0, 0, 175);
    // Along the quaternion path 0 -> 350 is a 10 degree turn backwards.
    ExpectXYZ(rot_blend(Vec3(0, 0, 0), Vec3(0, 0, 350), 0.5, VarType(int64_t(1))), 0, 0, -5, 1e-3);
    ExpectXYZ(rot_blend(Vec3(0, 0, 0), Vec3(0, 0, 350), 1, VarType(int64_t(1))), 0, 0, -10, 1e-3);
    ExpectXYZ(rot_blend(Vec3(5, 6, 7), Vec3(0, 0, 350), 0, VarType(int64_t(1))), 5, 6, 7);
    // A half turn in small steps stays continuous with where it starts.
    const VecType r = rot_blend(Vec3(0, 0, 170), Vec3(0, 0, 190), 1, VarType(int64_t(1)));
    ExpectXYZ(r, 0, 0, 190, 1e-3);
}

// The Euler walk of rot_blend at t = 1 in exactly n steps, each nearest the last.
MathDetail::Euler Walk(const VecType& from, const VecType& to, int n) {
    const VarType qa(rot_quat_from_euler(VarType(from))), qb(rot_quat_from_euler(VarType(to)));
    MathDetail::Euler e{from.v[0], from.v[1], from.v[2]};
    for (int k = 1; k <= n; ++k)
        e = MathDetail::EulerNearest(Matrix(rot_quat_to_matrix(VarType(rot_quat_slerp(qa, qb, double(k) / n)))), e);
    return e;
}

TEST(RotBlend, TheStepCountDropsDecimalsBeyondTheFifthAsCeilDoes) {
    // A turn of a hair over 5 × 20 degrees (5.0000075 steps) takes 5 steps,
    // not 6. The target lies at gimbal lock (x·0.0174533 = π/2), where the
    // last step keeps y from the step before, so the count shows in y.
    const VecType from(10, 40, 0), to(M_PI / 2 / 0.0174533, 0, 25.909871443619);
    const double steps =
        rot_quat_angle(VarType(rot_quat_from_euler(VarType(from))), VarType(rot_quat_from_euler(VarType(to)))) / 20;
    ASSERT_GT(steps - 5, 5e-6);
    ASSERT_LT(steps - 5, 1e-5);
    const MathDetail::Euler five = Walk(from, to, 5), six = Walk(from, to, 6);
    ASSERT_GT(std::fabs(five.y - six.y), 0.5) << "the case tells 5 steps from 6";
    ExpectXYZ(rot_blend(VarType(from), VarType(to), 1, VarType(int64_t(1))), five.x, five.y, five.z, 1e-9);
}

TEST(RotationGetTime, ClockTexts) {
    const std::pair<double, const char*> cases[] = {{0, "12:00"},  {0.25, "12:01"},  {90, "18:00"},
                                                    {-90, "6:00"}, {180, "1:00:00"}, {-200, "-1:22:40"}};
    for (const auto& [angle, text] : cases) EXPECT_EQ(rotation_get_time(angle).ToQString(), QString(text)) << angle;
}

TEST(EulerFilter, NearestEquivalentAndEquality) {
    // 370 and 10 differ by 360 of matrix_create's degrees (0.0174533 rad
    // each), a hair more than a whole turn.
    ExpectXYZ(rot_euler_filter(Vec3(0, 0, 370), Vec3(0, 0, 0)), 0, 0, 10, 1e-3);
    ExpectXYZ(rot_euler_filter(Vec3(0, 0, 10), Vec3(0, 0, 0)), 0, 0, 10);
    // The second triple of the same orientation when it lies nearer.
    const VecType f = rot_euler_filter(Vec3(180, 0, 0), Vec3(0, 180, 180));
    ExpectXYZ(f, 0, 180, 180, 1e-3);
    EXPECT_FALSE(rot_euler_equals(Vec3(0, 0, 0), Vec3(0, 0, 360)));
    EXPECT_TRUE(rot_euler_equals(Vec3(1, 2, 3), Vec3(1, 2, 3 + 5e-7)));
}

TEST(EulerFilter, RemovesAWholeTurnJumpFromAKeySequence) {
    // Keys about Z of 0, 350 and 20: each filtered against the one before.
    const double keys[] = {0, 350, 20};
    const double expected[] = {0, -10, 20};
    VecType reference(0, 0, 0);
    for (int i = 0; i < 3; ++i) {
        const VecType filtered = rot_euler_filter(Vec3(0, 0, keys[i]), VarType(reference));
        ExpectXYZ(filtered, 0, 0, expected[i], 1e-3);
        reference = filtered;
    }
}

TEST(EulerFilter, LockSplitSpreadsTheFreeAngle) {
    ExpectXYZ(rot_euler_lock_split(Vec3(89.9, 40, 0), Vec3(0, 0, 0)), 89.9, 40, 0);
    struct Case {
        double x, y, z, refY, refZ, wantY, wantZ;
    };
    const Case cases[] = {
        // At x = 90 only y − z matters: 40 − 0 is spread around the reference.
        {90, 40, 0, 0, 0, 20, -20},
        // At x = −90 only y + z matters.
        {-90, 40, 0, 0, 0, 20, 20},
        // The difference to the reference is first taken within a half turn:
        // 40 − 300 = −260 counts as 100.
        {-90, 40, 0, 300, 0, 350, 50},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << ", " << c.y << ", " << c.z << " near " << c.refY << ", " << c.refZ);
        const VecType s = rot_euler_lock_split(Vec3(c.x, c.y, c.z), Vec3(0, c.refY, c.refZ));
        ExpectXYZ(s, c.x, c.wantY, c.wantZ);
        const MatrixType before = Rotation(c.x, c.y, c.z), after = Rotation(s.v[0], s.v[1], s.v[2]);
        for (int i = 0; i < 11; ++i) EXPECT_NEAR(after.m.m[i], before.m.m[i], 1e-3);
    }
}

TEST(Gimbal, SwappedRingsAndTurns) {
    EXPECT_EQ(rot_gimbal_swapped(Vec3(70, 0, 0)), 0);
    for (double x : {80.0, -80.0, 270.0}) EXPECT_EQ(rot_gimbal_swapped(Vec3(x, 0, 0)), 1) << x;

    ExpectXYZ(rot_gimbal_ring_turn(Vec3(10, 20, 30), 2, 5, 0), 10, 20, 35);
    ExpectXYZ(rot_gimbal_ring_turn(Vec3(10, 20, 30), 0, 5, 1), 15, 20, 30);
    // Swapped middle ring: the rotation turned 5 degrees about Y after Y was
    // turned 30 about Z, with angles nearest the old ones.
    const VecType r = rot_gimbal_ring_turn(Vec3(10, 20, 30), 1, 5, 1);
    const Matrix rz = MathDetail::EulerMatrix(0, 0, 30);
    const Matrix t = MathDetail::Then(MathDetail::Then(rz.Transpose(), MathDetail::EulerMatrix(0, 5, 0)), rz);
    const Matrix want = MathDetail::Then(MathDetail::EulerMatrix(10, 20, 30), t);
    const Matrix got = MathDetail::EulerMatrix(r.v[0], r.v[1], r.v[2]);
    for (int i = 0; i < 11; ++i) EXPECT_NEAR(got.m[i], want.m[i], 1e-6);
    EXPECT_LT(std::fabs(r.v[0] - 10) + std::fabs(r.v[1] - 20) + std::fabs(r.v[2] - 30), 15);

    const MatrixType base = Rotation(10, 20, 30);
    const MatrixType ring2 = rot_gimbal_ring_matrix(base, Vec3(1, 2, 3), 2, 0);
    for (int i = 0; i < 16; ++i) EXPECT_NEAR(ring2.m.m[i], base.m.m[i], 1e-12);
    // Ring 0 with z = 0 lays the ring's Z axis onto X.
    const MatrixType ring0 = rot_gimbal_ring_matrix(MatrixType(Matrix::Identity()), Vec3(0, 0, 0), 0, 0);
    ExpectXYZ(Turn(ring0, 0, 0, 1), 1, 0, 0, 1e-5);
    // Each ring's axis (the Z axis of the ring mesh) for angles (30, 20, 50):
    // X turned by z; Y carried by x and z; swapped, Y turned by z alone (the
    // axis the swapped middle ring turns about); Z.
    struct RingCase {
        int64_t ring;
        double swapped;
        VecType axis;
    };
    const RingCase rings[] = {{0, 0, Turn(Rotation(0, 0, 50), 1, 0, 0)},
                              {1, 0, Turn(Rotation(30, 0, 50), 0, 1, 0)},
                              {1, 1, Turn(Rotation(0, 0, 50), 0, 1, 0)},
                              {2, 1, VecType(0, 0, 1)}};
    for (const RingCase& c : rings) {
        SCOPED_TRACE(testing::Message() << "ring " << c.ring << " swapped " << c.swapped);
        const MatrixType m = rot_gimbal_ring_matrix(MatrixType(Matrix::Identity()), Vec3(30, 20, 50), c.ring, c.swapped);
        ExpectXYZ(Turn(m, 0, 0, 1), c.axis.v[0], c.axis.v[1], c.axis.v[2], 1e-5);
    }

    // The hint box stays 4 units inside the content area.
    const GimbalHintBox box = GimbalHintPlace(5000, 10, 100, 50, 400, 300, 84);
    EXPECT_EQ(box.x, 100 + 400 - 100 - 4);
    EXPECT_EQ(box.y, 50 + 4);
    EXPECT_EQ(box.width, 100);
    EXPECT_EQ(box.height, 22);
}

}  // namespace
}  // namespace CppProject
