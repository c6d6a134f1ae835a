// The gimbal rings' swapped state: when the edited keyframe may use the
// swapped layout, and the gizmo's per-frame update with its hint request.
#include "scripts/math/ui/math_ui.h"
#include "tests/scripts/math_ui/program_state.h"

namespace CppProject {
namespace {

using Testing::ProgramState;

constexpr int64_t RotX = 3, RotZ = 5, LookAtTarget = 268, RotTarget = 272;

bool& Swapped(app* a) { return *a->GetBoolRef(MemberName::gimbal_swapped); }
int64_t& HintView(app* a) { return *a->GetIntRef(MemberName::gimbal_hint_view); }
double AnchorX(app* a) { return a->GetVarRef(MemberName::gimbal_hint_anchor_x)->ToReal(); }
double AnchorY(app* a) { return a->GetVarRef(MemberName::gimbal_hint_anchor_y)->ToReal(); }

TEST(GimbalCanSwap, OneEditedKeyframeAtThePlayHeadWithoutTargets) {
    {
        ProgramState s;
        EXPECT_FALSE(rot_gimbal_can_swap()) << "nothing edited";
        obj_timeline* tl = s.Timeline();
        tl_edit = tl->id;
        s.state->tl_edit_amount = VarType(int64_t(1));
        EXPECT_TRUE(rot_gimbal_can_swap()) << "no keyframe selected";
    }

    struct Case {
        const char* what;
        void (*change)(ProgramState&, obj_timeline*);
        bool expected;
    };
    const Case cases[] = {
        {"two timelines selected", [](ProgramState& p, obj_timeline*) { p.state->tl_edit_amount = VarType(int64_t(2)); },
         false},
        {"a rotation target", [](ProgramState&, obj_timeline* t) { t->value[RotTarget] = VarType(12345.0); }, false},
        {"a look-at target", [](ProgramState&, obj_timeline* t) { t->value[LookAtTarget] = VarType("ABC"); }, false},
        {"two keyframes selected", [](ProgramState&, obj_timeline* t) { t->keyframe_select_amount = 2; }, false},
        {"keyframe at the rounded play head",
         [](ProgramState& p, obj_timeline* t) {
             p.state->timeline_marker = VarType(10.5);  // halves away from zero: 11
             t->keyframe_select = VarType(p.Keyframe(VarType(int64_t(11)))->id);
         },
         true},
        {"keyframe off the play head",
         [](ProgramState& p, obj_timeline* t) {
             p.state->timeline_marker = VarType(10.4);
             t->keyframe_select = VarType(p.Keyframe(VarType(int64_t(11)))->id);
         },
         false},
        {"a position that is no number",
         [](ProgramState& p, obj_timeline* t) {
             p.state->timeline_marker = VarType(int64_t(11));
             t->keyframe_select = VarType(p.Keyframe(VarType("11"))->id);
         },
         false},
        {"the selected keyframe is gone",
         [](ProgramState& p, obj_timeline* t) {
             obj_keyframe* kf = p.Keyframe(VarType(int64_t(3)));
             t->keyframe_select = VarType(kf->id);
             p.made.pop_back();
             Object::Destroy(kf);
         },
         true},
    };
    for (const Case& c : cases) {
        ProgramState fresh;
        obj_timeline* t = fresh.Timeline();
        tl_edit = t->id;
        fresh.state->tl_edit_amount = VarType(int64_t(1));
        c.change(fresh, t);
        EXPECT_EQ(rot_gimbal_can_swap(), c.expected) << c.what;
    }
}

class GimbalSwapUpdate : public ::testing::Test {
  protected:
    void SetUp() override {
        tl = s.Timeline();
        tl_edit = tl->id;
        s.state->tl_edit_amount = VarType(int64_t(1));
        s.state->content_x = VarType(100.0);
        s.state->content_y = VarType(50.0);
        *tl->GetVecRef(MemberName::view_pos) = VecType(40.0, 30.0);
        tl->screen_visible = true;
        HintView(s.state) = -4;
    }
    void Rotate(double x, double z) {
        tl->value[RotX] = VarType(x);
        tl->value[RotZ] = VarType(z);
    }
    ProgramState s;
    obj_timeline* tl = nullptr;
};

TEST_F(GimbalSwapUpdate, NearGimbalLockSwapsAndAsksTheViewForTheHint) {
    Rotate(80, 33);
    EXPECT_TRUE(rot_gimbal_swap_update(7));
    EXPECT_TRUE(Swapped(s.state));
    EXPECT_EQ(s.state->GetVarRef(MemberName::gimbal_z)->ToReal(), 33);
    EXPECT_EQ(HintView(s.state), 7);
    EXPECT_EQ(AnchorX(s.state), 140);
    EXPECT_EQ(AnchorY(s.state), 80);

    // The high-quality render of a scaled view divides the surface position.
    view_draw_mode = 2;
    s.state->view_scaled = 1;
    s.state->setting_view_scaling = 2;
    rot_gimbal_swap_update(8);
    EXPECT_EQ(HintView(s.state), 8);
    EXPECT_EQ(AnchorX(s.state), 120);
    EXPECT_EQ(AnchorY(s.state), 65);

    Rotate(70, 0);
    HintView(s.state) = -4;
    EXPECT_FALSE(rot_gimbal_swap_update(7));
    EXPECT_EQ(HintView(s.state), -4) << "unswapped rings ask for no hint";
}

TEST_F(GimbalSwapUpdate, ADraggedControlKeepsTheLayoutAndAnOffScreenTimelineAsksForNoHint) {
    Rotate(-80, 10);
    rot_gimbal_swap_update(1);
    s.state->interface_busy = VarType("rendercontrol");
    Rotate(0, 20);
    EXPECT_TRUE(rot_gimbal_swap_update(1)) << "the state stays while a control is dragged";
    EXPECT_EQ(s.state->GetVarRef(MemberName::gimbal_z)->ToReal(), 10);

    s.state->interface_busy = VarType("");
    Rotate(270, 20);
    HintView(s.state) = -4;
    tl->screen_visible = false;  // the position lies outside the view
    EXPECT_TRUE(rot_gimbal_swap_update(1));
    EXPECT_EQ(HintView(s.state), -4);

    tl->keyframe_select_amount = 2;
    EXPECT_FALSE(rot_gimbal_swap_update(1)) << "the layout may not apply";
}

}  // namespace
}  // namespace CppProject
