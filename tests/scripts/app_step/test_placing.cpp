// Placing a timeline with the mouse: what starting marks and asks of the
// viewports, how the step moves the timeline to the found position (snapped,
// into the defaults and the newest undo entry), the drop outside the
// viewports, and when the depth pictures are asked for again.
#include "tests/scripts/app_step/step_fixture.h"

#include "project/objects/member_by_name.h"
#include "runtime/builtins/input_state.h"
#include "scripts/app/step/app_step.h"

namespace CppProject {
namespace {

using InputState::KeyState;
using InputState::SetKeyState;

class Placing : public Testing::StepFixture {
  protected:
    void SetUp() override {
        StepFixture::SetUp();
        StandIns({"tl_mark_placed", "tl_update_matrix"});
        a->interface_busy = VarType(StringType());
        main = Make<obj_view>();
        second = Make<obj_view>();
        a->view_main = main->id;
        a->view_second = second->id;
        tl = Make<obj_timeline>();
        tl->value = VarType(Slots(5));
        tl->value_default = Slots(5);
        a->setting_snap = 0;
        a->setting_snap_size_position = 4;
    }
    void TearDown() override {
        SetKeyState(KeyState(16), false);
        StepFixture::TearDown();
    }
    static ArrType Slots(double v) {
        ArrType slots;
        for (int i = 0; i < 6; ++i) slots.Push(VarType(v));
        return slots;
    }
    static VecType Position(const VarType& slots) {
        return VecType(slots.Arr()->Get(0).ToReal(), slots.Arr()->Get(1).ToReal(), slots.Arr()->Get(2).ToReal());
    }
    // The viewport found this position under the mouse in the last draw.
    void Found(double x, double y, double z) {
        a->place_position = VecType(x, y, z);
        a->place_position_valid = true;
        a->place_view = VarType(main->id);
    }
    obj_view *main = nullptr, *second = nullptr;
    obj_timeline* tl = nullptr;
};

TEST_F(Placing, StartingMakesTheProgramBusyAsksBothViewsForDepthAndMarksTheTimeline) {
    main->place_pending = second->place_pending = false;
    app_start_place(tl->id, true);
    EXPECT_TRUE(TextIs(a->interface_busy, "place"));
    EXPECT_EQ(a->place_tl, tl->id);
    EXPECT_TRUE(a->place_set_default);
    EXPECT_FALSE(a->place_visible);
    for (obj_view* v : {main, second}) {
        EXPECT_TRUE(v->place_pending);
        EXPECT_DOUBLE_EQ(MemberGet(*v, "place_depth").ToReal(), 0.995);
    }
    ASSERT_EQ(CallNames(), QStringList{"tl_mark_placed"});
    EXPECT_TRUE(Calls()[0].args[0].ToBool());
}

TEST_F(Placing, TheTimelineTakesTheFoundPositionSnappedAsSettingAndShiftSay) {
    struct Case {
        double snapSetting;
        bool shift;
        bool setDefault;
        VecType expected;
    };
    const Case cases[] = {
        {0, false, false, VecType(5.3, -2.2, 9.9)},
        {1, false, true, VecType(4, -4, 8)},
        {1, true, false, VecType(5.3, -2.2, 9.9)},
        {0, true, true, VecType(4, -4, 8)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "snap " << c.snapSetting << " shift " << c.shift);
        TearDown();
        SetUp();
        auto* undo = Make<obj_history>();
        undo->value_default = Slots(7);
        ArrType history;
        history.Push(VarType(undo->id));
        a->history = history;
        app_start_place(tl->id, c.setDefault);
        a->setting_snap = c.snapSetting;
        SetKeyState(KeyState(16), c.shift);
        Found(5.3, -2.2, 9.9);
        ClearCalls();
        app_update_place();
        const VecType at = Position(tl->value);
        for (int i = 0; i < 3; ++i) EXPECT_NEAR(at.v[i], c.expected.v[i], 1e-9);
        const VecType defaults = Position(VarType(tl->value_default));
        EXPECT_EQ(defaults.v[0], c.setDefault ? c.expected.v[0] : 5);
        EXPECT_NEAR(Position(VarType(undo->value_default)).v[2], c.expected.v[2], 1e-9);
        EXPECT_FALSE(a->place_position_valid) << "the position is used once";
        ASSERT_EQ(CallNames(), QStringList{"tl_update_matrix"});
        EXPECT_TRUE(Calls()[0].args[4].ToBool());
        EXPECT_TRUE(TextIs(a->interface_busy, "place")) << "placing goes on until a click";
    }
}

TEST_F(Placing, ReleasedOutsideTheViewsTheTimelineGoesToTheOriginAndPlacingEnds) {
    app_start_place(tl->id, false);
    a->place_view = VarType(int64_t(-4));
    a->mouse_left_released = true;
    ClearCalls();
    app_update_place();
    EXPECT_EQ(Position(tl->value).v[0], 0);
    EXPECT_EQ(Position(VarType(tl->value_default)).v[1], 0);
    EXPECT_TRUE(TextIs(a->interface_busy, ""));
    EXPECT_EQ(a->place_tl, -4);
    EXPECT_EQ(CallNames(), (QStringList{"tl_update_matrix", "tl_mark_placed"}));
    EXPECT_FALSE(Calls()[1].args[0].ToBool()) << "the marks are taken off";
}

TEST_F(Placing, TheDepthPicturesAreAskedForAgainOnlyWhenTheCameraMovedOrTurned) {
    app_start_place(tl->id, false);
    a->cam_work_from = VarType(VecType(10, 10, 10));
    a->cam_work_look_xy = VarType(30.0);
    a->cam_work_look_z = VarType(10.0);
    a->place_view = VarType(main->id);
    app_update_place();
    struct Case {
        const char* what;
        VecType from;
        double lookXY;
        bool asked;
    };
    const Case cases[] = {
        {"moved half a unit", VecType(10.5, 10, 10), 30, false},
        {"moved two units", VecType(12, 10, 10), 30, true},
        {"turned", VecType(10, 10, 10), 31, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        a->place_camera_from = VarType(VecType(10, 10, 10));
        a->place_camera_look_xy = VarType(30.0);
        main->place_pending = second->place_pending = false;
        a->cam_work_from = VarType(c.from);
        a->cam_work_look_xy = VarType(c.lookXY);
        a->place_view = VarType(main->id);
        app_update_place();
        EXPECT_EQ(main->place_pending, c.asked);
        EXPECT_EQ(second->place_pending, c.asked);
    }
}

TEST_F(Placing, NothingHappensWhileNotPlacingAndADeletedTimelineStillEndsPlacing) {
    Found(1, 2, 3);
    app_update_place();
    EXPECT_TRUE(a->place_position_valid);
    EXPECT_TRUE(CallNames().isEmpty());
    app_start_place(tl->id, false);
    Object::Destroy(tl);
    ClearCalls();
    app_stop_place();
    EXPECT_TRUE(CallNames().isEmpty()) << "a deleted timeline has no marks to take off";
    EXPECT_TRUE(TextIs(a->interface_busy, ""));
}

}  // namespace
}  // namespace CppProject
