// FBX writer helpers: time modes, file names, control-point welding,
// matrices, quaternion to Euler conversion and Euler continuity.
#include "runtime/natives/export/fbx_export_support.h"

#include <gtest/gtest.h>

#include <cmath>

namespace CppProject {
namespace {

constexpr double kPi = 3.141592653589793;

TEST(FbxExportSupport, TimeModes) {
    const struct {
        double rate;
        int mode;
    } cases[] = {{24, 11},  {30, 6},        {29.97, 14}, {23.976, 14}, {24.0000005, 11}, {12, 14}, {120, 1},
                 {100, 2},  {60, 3},        {50, 4},     {48, 5},      {25, 10},         {1000, 12}, {96, 15},
                 {72, 16},  {59.94, 14}};
    for (const auto& c : cases) EXPECT_EQ(FbxTimeMode(c.rate), c.mode) << c.rate;
}

TEST(FbxExportSupport, TextureExtensionsAndSafeNames) {
    const std::pair<const char*, const char*> kinds[] = {
        {"image/jpeg", ".jpg"}, {"image/jpg", ".jpg"}, {"image/x-tga", ".tga"}, {"image/bmp", ".bmp"},
        {"image/png", ".png"},  {"image/webp", ".png"}, {"", ".png"},          {"image/JPEG", ".png"}};
    for (const auto& k : kinds) EXPECT_EQ(FbxTextureExtension(k.first), k.second) << k.first;
    EXPECT_EQ(FbxSafeFileName("a/b:c"), "a_b_c");
    EXPECT_EQ(FbxSafeFileName("\"*/:<>?\\|"), "_________");
    EXPECT_EQ(FbxSafeFileName("sp ace.é"), "sp ace.é");
    EXPECT_EQ(FbxSafeFileName(""), "texture");
}

TEST(FbxExportSupport, WeldingMergesOnlyBitIdenticalKeys) {
    Import::SceneMesh mesh;
    mesh.positions = {0, 0, 0,  1, 0, 0,  0, 0, 0,  1, 0, 0,  -0.0f, 0, 0,  0, 0, 0};
    mesh.influences = 1;
    mesh.joints = {0, 1, 0, 2, 0};     // the last vertex has no influence entries
    mesh.weights = {1, 1, 1, 1, 1};
    const ControlPointMap plain = WeldControlPoints(mesh, {});
    // 0 and 2 merge; 1 and 3 differ in joint; -0 stays apart; vertex 5 has
    // only its position in the key, so it stays apart from vertex 0.
    EXPECT_EQ(plain.vertexToPoint, (std::vector<int32_t>{0, 1, 0, 2, 3, 4}));
    EXPECT_EQ(plain.pointToVertex, (std::vector<int32_t>{0, 1, 3, 4, 5}));

    std::vector<float> delta(18, 0.0f);
    delta[6] = 0.5f;  // vertex 2 moves in the morph target
    const ControlPointMap morphed = WeldControlPoints(mesh, {delta});
    EXPECT_EQ(morphed.vertexToPoint, (std::vector<int32_t>{0, 1, 2, 3, 4, 5}));
}

TEST(FbxExportSupport, InverseAndProduct) {
    Import::SceneTransform trs;
    trs.t = {1, -2, 3};
    trs.r = {0.2f, -0.4f, 0.1f, 0.9f};
    trs.s = {2, 0.5f, 3};
    const FbxMat4 m = FbxMat4FromTrs(trs);
    const FbxMat4 product = FbxMat4Multiply(m, FbxMat4Inverse(m));
    FbxMat4 identity;
    FbxMat4Identity(identity);
    for (int e = 0; e < 16; ++e) EXPECT_NEAR(product[e], identity[e], 1e-12) << e;
    EXPECT_EQ(m[12], 1.0);
    EXPECT_EQ(m[14], 3.0);

    FbxMat4 singular = m;
    singular[4] = singular[5] = singular[6] = singular[7] = 0.0;  // zero column
    EXPECT_EQ(FbxMat4Inverse(singular), identity);
}

// Rz * Ry * Rx of Euler degrees, compared with the quaternion's own matrix.
FbxMat4 EulerMatrix(const std::array<double, 3>& e) {
    auto rot = [](int axis, double degrees) {
        const double a = degrees * kPi / 180.0, c = std::cos(a), s = std::sin(a);
        FbxMat4 m;
        FbxMat4Identity(m);
        const int i = (axis + 1) % 3, j = (axis + 2) % 3;
        m[4 * i + i] = c;
        m[4 * j + j] = c;
        m[4 * i + j] = s;
        m[4 * j + i] = -s;
        return m;
    };
    return FbxMat4Multiply(rot(2, e[2]), FbxMat4Multiply(rot(1, e[1]), rot(0, e[0])));
}

TEST(FbxExportSupport, QuaternionToEulerReproducesTheRotation) {
    const std::array<float, 4> quats[] = {
        {0.2f, -0.4f, 0.1f, 0.9f}, {0.7f, 0.1f, -0.3f, 0.2f}, {-0.1f, 0.05f, 0.9f, -0.4f},
        {0.0f, 0.7071068f, 0.0f, 0.7071068f},  // a quarter turn about Y: the gimbal branch
        {0.3f, 0.6f, 0.3f, 0.6f},                // also at the pole
    };
    for (const auto& q : quats) {
        Import::SceneTransform trs;
        trs.r = {q[0], q[1], q[2], q[3]};
        const FbxMat4 expected = FbxMat4FromTrs(trs);
        const FbxMat4 got = EulerMatrix(FbxQuatToEuler(q[0], q[1], q[2], q[3]));
        for (int e = 0; e < 16; ++e) EXPECT_NEAR(got[e], expected[e], 2e-4) << q[0] << " element " << e;
    }
    EXPECT_EQ(FbxQuatToEuler(0, 0, 0, 1), (std::array<double, 3>{0, 0, 0}));
    EXPECT_EQ(FbxQuatToEuler(0, 0, 0, 0), (std::array<double, 3>{0, 0, 0}));
    const auto gimbal = FbxQuatToEuler(0.0f, 0.7071068f, 0.0f, 0.7071068f);
    EXPECT_NEAR(gimbal[1], 90.0, 1e-3);
    EXPECT_EQ(gimbal[2], 0.0);
}

TEST(FbxExportSupport, EulerContinuity) {
    std::array<double, 3> c = {179, 0, 0};
    FbxKeepEulerContinuous(c, {-179, 0, 0});
    EXPECT_EQ(c, (std::array<double, 3>{-181, 0, 0}));

    // The equivalent triple (x + 180, 180 - y, z + 180) is nearer here.
    c = {10, 80, 20};
    FbxKeepEulerContinuous(c, {185, 95, 195});
    EXPECT_EQ(c, (std::array<double, 3>{190, 100, 200}));

    c = {30, 20, 10};  // nothing to change
    FbxKeepEulerContinuous(c, {29, 21, 9});
    EXPECT_EQ(c, (std::array<double, 3>{30, 20, 10}));
}

TEST(FbxExportSupport, Ticks) {
    EXPECT_EQ(FbxTicks(2.0), 2 * 46186158000LL);
    EXPECT_EQ(FbxTicks(1.0 / 30.0), 1539538600LL);
    EXPECT_EQ(FbxTicks(-0.5), -23093079000LL);
}

}  // namespace
}  // namespace CppProject
