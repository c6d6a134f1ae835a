// The script structs: value and micro animations and the view frustum.
#include "generated/project/objects/object_types.h"
#include "project/objects/frame_delta.h"
#include "scripts/math/math.h"

#include <gtest/gtest.h>

#include <cmath>

namespace CppProject {
namespace {

VarType Call(Object* o, int64_t method, std::initializer_list<VarType> args) {
    std::vector<VarType> v(args);
    return o->GetInstanceFunc(method)(VarArgs(v.data(), v.data() + v.size()));
}

// A copy of element i of an array of vectors.
VecType Vec(ArrType& a, int64_t i) { return *a[i].Vec(); }

class ScriptStructs : public ::testing::Test {
  protected:
    void SetUp() override { SetFrameDelta(1); }
    void TearDown() override {
        delete state;
        Object::FreeDestroyed();
    }
    void ReducedMotion(double on) {
        if (!state) state = new app();
        state->setting_reduced_motion = on;
    }
    app* state = nullptr;
};

TEST_F(ScriptStructs, ValueAnimationFollowsItsGoal) {
    value_animation* a = new value_animation();
    EXPECT_EQ(a->value_linear.type, VarType::TInteger);
    a->value = VarType(int64_t(1));
    Call(a, MemberName::Step, {VarType(0.1)});
    EXPECT_DOUBLE_EQ(a->value_progress.ToReal(), 0.1);
    EXPECT_DOUBLE_EQ(a->value_linear.ToReal(), 0.1);
    EXPECT_DOUBLE_EQ(a->value_ease.ToReal(), ease(VarType("easeoutcirc"), VarType(0.1)).ToReal());
    EXPECT_GT(a->value_ease.ToReal(), 0.1);
    // Turning back mid-course starts from where the value stands.
    a->value = VarType(int64_t(0));
    Call(a, MemberName::Step, {VarType(0.1)});
    EXPECT_DOUBLE_EQ(a->value_start.ToReal(), 0.1);
    EXPECT_DOUBLE_EQ(a->value_span.ToReal(), -0.1);
    // Each instance's methods act on that instance.
    value_animation* b = new value_animation();
    Call(b, MemberName::Reset, {VarType("still")});
    EXPECT_EQ(b->value_goal.type, VarType::TString);
    EXPECT_EQ(a->value_goal.ToInt(), 0);
    Object::Destroy(b);
    Object::Destroy(a);
}

TEST_F(ScriptStructs, GoalsAboveOneHeadForOneAndLongFramesAreClamped) {
    SetFrameDelta(3);
    EXPECT_EQ(FrameDelta(), 1.5);
    SetFrameDelta(0);
    EXPECT_EQ(FrameDelta(), 0.01);
    SetFrameDeltaFromMicroseconds(16666.67 * 3);
    EXPECT_EQ(FrameDelta(), 1.5);
    value_animation* a = new value_animation();
    a->value = VarType(int64_t(5));
    Call(a, MemberName::Step, {VarType(0.1)});
    EXPECT_DOUBLE_EQ(a->value_progress.ToReal(), 0.15);
    for (int i = 0; i < 20; i++) Call(a, MemberName::Step, {VarType(0.1)});
    EXPECT_DOUBLE_EQ(a->value_linear.ToReal(), 1.0);  // 1, not 5
    a->value = VarType(int64_t(-3));
    for (int i = 0; i < 20; i++) Call(a, MemberName::Step, {VarType(0.1)});
    EXPECT_DOUBLE_EQ(a->value_linear.ToReal(), 0.0);
    Object::Destroy(a);
}

TEST_F(ScriptStructs, ReducedMotionJumpsToTheGoal) {
    ReducedMotion(1);
    value_animation* a = new value_animation();
    a->value = VarType(int64_t(1));
    Call(a, MemberName::Step, {VarType(0.1)});
    EXPECT_EQ(a->value_linear, a->value);
    EXPECT_EQ(a->value_ease, a->value);
    EXPECT_EQ(a->value_last, a->value);
    Object::Destroy(a);
}

TEST_F(ScriptStructs, MicroAnimationOwnsItsChannels) {
    micro_animation* m = new micro_animation(VarType("button:ok"));
    const int64_t channels[6] = {m->active.ToInt(), m->hover.ToInt(), m->hold,
                                 m->disabled,       m->custom.ToInt(), m->fade};
    for (int64_t id : channels) ASSERT_NE(Asset::FindOfKind(id, AssetKind::Object, value_animation::TypeNumber), nullptr);
    auto* fade = static_cast<value_animation*>(Asset::FindOfKind(m->fade, AssetKind::Object));
    EXPECT_EQ(fade->value.ToInt(), 1);
    // goal_smooth covers a third of the distance per 60 Hz frame.
    m->goal = VarType(int64_t(1));
    Call(m, MemberName::Step, {VarType(0.15)});
    EXPECT_NEAR(m->goal_smooth.ToReal(), 1.0 / 3.0, 1e-12);
    // Destroying it destroys the six channels with it.
    Object::Destroy(m);
    for (int64_t id : channels) EXPECT_EQ(Asset::FindOfKind(id, AssetKind::Object), nullptr);
}

TEST_F(ScriptStructs, NewFrustumHasTheClipPlanes) {
    frustum* f = new frustum();
    const int64_t want[6][4] = {{1, 0, 0, 1}, {-1, 0, 0, 1}, {0, 1, 0, 1}, {0, -1, 0, 1}, {0, 0, 1, 1}, {0, 0, -1, 1}};
    ASSERT_EQ(f->planes.length, 6);
    for (int i = 0; i < 6; i++)
        for (int c = 0; c < 4; c++) EXPECT_EQ(f->planes[i].Arr()->Get(c).ToInt(), want[i][c]);
    ASSERT_EQ(f->corners.length, 8);
    EXPECT_EQ(f->vbuffer_current.ToInt(), -4);
    EXPECT_TRUE(f->active.boolean);
    Object::Destroy(f);
}

TEST_F(ScriptStructs, FrustumOfTheIdentityIsTheClipCube) {
    frustum* f = new frustum();
    Call(f, MemberName::Build, {VarType(MatrixType(Matrix::Identity())), VarType(int64_t(1))});
    const double corners[8][3] = {{-1, 1, 1},  {1, 1, 1},  {1, -1, 1},  {-1, -1, 1},
                                  {-1, 1, -1}, {1, 1, -1}, {1, -1, -1}, {-1, -1, -1}};
    for (int i = 0; i < 8; i++) {
        const VecType c = *f->corners.Get(i).Vec();
        for (int k = 0; k < 3; k++) EXPECT_DOUBLE_EQ(c.v[k], corners[i][k]) << i;
        EXPECT_EQ(c.v[3], 1.0);
    }
    const double planes[6][4] = {{1, 0, 0, 1}, {-1, 0, 0, 1}, {0, 1, 0, 1}, {0, -1, 0, 1}, {0, 0, 1, 1}, {0, 0, -1, 1}};
    for (int i = 0; i < 6; i++)
        for (int k = 0; k < 4; k++) EXPECT_DOUBLE_EQ(Vec(f->planes, i).v[k], planes[i][k]) << i;
    // f = 0: the near face lies at z = 0.
    Call(f, MemberName::Build, {VarType(MatrixType(Matrix::Identity())), VarType(int64_t(0))});
    EXPECT_DOUBLE_EQ(Vec(f->corners, 4).v[2], 0.0);
    Object::Destroy(f);
}

TEST_F(ScriptStructs, SingularMatrixKeepsThePreviousPlanes) {
    frustum* f = new frustum();
    Matrix scaled = Matrix::Scaling(2, 2, 2);
    Call(f, MemberName::Build, {VarType(MatrixType(scaled)), VarType(int64_t(1))});
    const double before = Vec(f->corners, 0).v[0];
    Matrix flat = Matrix::Scaling(1, 1, 0);
    Call(f, MemberName::Build, {VarType(MatrixType(flat)), VarType(int64_t(1))});
    Call(f, MemberName::Build, {VarType(MatrixType(Matrix())), VarType(int64_t(1))});
    EXPECT_EQ(Vec(f->corners, 0).v[0], before);
    for (int i = 0; i < 6; i++)
        for (double x : Vec(f->planes, i).v) EXPECT_TRUE(std::isfinite(x));
    Object::Destroy(f);
}

}  // namespace
}  // namespace CppProject
