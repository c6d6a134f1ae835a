// The wind dial's busy test, the background tab's dial choice, and the gizmo
// axis points mirrored towards the camera (decided while idle, kept during a
// drag), with the behind-the-centre test they rest on.
#include "runtime/core/matrix_type.h"
#include "scripts/math/ui/math_ui.h"
#include "tests/scripts/math_ui/program_state.h"

namespace CppProject {
namespace {

using Testing::ProgramState;

TEST(WindDialActive, ABusyStateOrFocusThatBeginsWithWindDial) {
    ProgramState s;
    struct Case {
        VarType busy, focus;
        bool expected;
    };
    const Case cases[] = {
        {VarType(""), VarType(""), false},
        {VarType("winddialdrag"), VarType(""), true},
        {VarType(""), VarType("winddialtext"), true},
        {VarType("viewwinddial"), VarType(""), false},  // contains it, does not begin with it
        {VarType(""), VarType(int64_t(12345)), false},
    };
    for (const Case& c : cases) {
        s.state->interface_busy = c.busy;
        s.state->window_focus = c.focus;
        EXPECT_EQ(wind_dial_active(), c.expected) << c.busy.ToStr().ToQString().toStdString() << "/"
                                                  << c.focus.ToStr().ToQString().toStdString();
    }
}

TEST(EnvTimeUseDials, SettingFirstThenTheLayout) {
    ProgramState s;
    struct Case {
        double setting, compact, narrowPanel;
        VarType narrow;
        bool expected;
    };
    const VarType none(int64_t(-4));
    const Case cases[] = {
        {1, 1, 1, none, true},                 // always
        {2, 0, 0, none, false},                // never
        {0, 1, 0, none, false},                // compact layout
        {0, 0, 1, none, false},                // narrow content area
        {0, 0, 0, none, true},                 // wide layout
        {0, 1, 1, VarType(int64_t(0)), true},  // an explicit argument decides
        {0, 0, 0, VarType(int64_t(1)), false},
        {1.4, 0, 0, VarType(int64_t(1)), true},  // the setting is rounded
    };
    for (const Case& c : cases) {
        s.state->setting_env_time_control = c.setting;
        s.state->compact_layout = c.compact;
        s.state->layout_compact_override = c.narrowPanel;  // content_narrow
        EXPECT_EQ(env_time_use_dials(c.narrow), c.expected)
            << c.setting << " " << c.compact << " " << c.narrowPanel << " " << c.narrow.ToReal();
    }
}

TEST(ControlTestPoint, BehindTheCentreAlongTheLineFromTheCamera) {
    ProgramState s;
    s.state->project_render_distance = VarType(1000.0);
    cam_from = VecType(0.0, 0.0, 0.0);
    const VarType centre(VecType(10.0, 0.0, 0.0));
    EXPECT_EQ(control_test_point(VarType(VecType(12.0, 5.0, 0.0)), centre, 0), 1);
    EXPECT_EQ(control_test_point(VarType(VecType(8.0, 5.0, 0.0)), centre, 0), 0);
    EXPECT_EQ(control_test_point(VarType(VecType(12.0, 0.0, 0.0)), centre, 3), 0) << "within the margin";
    EXPECT_EQ(control_test_point(VarType(VecType(12.0, 0.0, 0.0)), VarType(VecType(0.0, 0.0, 0.0)), 0), 0)
        << "the centre at the camera";
    s.state->project_render_distance = VarType(0.0);
    EXPECT_EQ(control_test_point(VarType(VecType(12.0, 0.0, 0.0)), centre, 0), 0) << "render distance 0";
}

class ControlPos : public ::testing::Test {
  protected:
    void SetUp() override {
        app* a = s.state;
        a->project_render_distance = VarType(1000.0);
        a->gizmo_ratio = 1;  // view_control_size
        a->view_control_edit = -4;
        obj_timeline* tl = s.Timeline();
        tl->world_pos = VarType(VecType(0.0, 0.0, 0.0));
        tl_edit = tl->id;
        // The camera on the negative x side: the x axis points away from it.
        cam_from = VecType(-10.0, 0.0, 0.0);
    }
    bool Flip(int64_t axis) { return s.state->view_control_flip.Get(axis).ToBool(); }
    VecType Pos(int64_t axis, bool first = true) {
        return control_pos(VarType(1.0), VarType(5.0), axis, MatrixType(Matrix::Identity()), first);
    }
    ProgramState s;
};

TEST_F(ControlPos, AnAxisPointingAwayIsMirroredWhileTheGizmosFaceTheCamera) {
    s.state->setting_gizmos_face_camera = VarType(int64_t(1));
    VecType p = Pos(0);
    EXPECT_EQ(p.v[0], -1);
    EXPECT_TRUE(Flip(0));
    p = Pos(0, false);
    EXPECT_EQ(p.v[0], -5) << "value_alt is mirrored too";
    p = Pos(1);
    EXPECT_EQ(p.v[1], 1) << "the y axis is seen side-on";
    EXPECT_FALSE(Flip(1));

    const MatrixType moved(Matrix::Translation(2, 3, 4));
    p = control_pos(VarType(1.0), VarType(5.0), 0, moved, true);
    EXPECT_EQ(p.v[0], 1) << "the point goes through the matrix after the mirroring";
    EXPECT_EQ(p.v[1], 3);
    EXPECT_EQ(p.v[2], 4);
}

TEST_F(ControlPos, WithoutFacingTheCameraNothingIsMirroredAndTheFlagIsCleared) {
    s.state->setting_gizmos_face_camera = VarType(int64_t(1));
    Pos(0);
    ASSERT_TRUE(Flip(0));
    s.state->setting_gizmos_face_camera = VarType(int64_t(0));
    EXPECT_EQ(Pos(0).v[0], 1);
    EXPECT_FALSE(Flip(0));
}

TEST_F(ControlPos, ADragKeepsTheFlipsDecidedBeforeIt) {
    s.state->setting_gizmos_face_camera = VarType(int64_t(1));
    Pos(0);
    ASSERT_TRUE(Flip(0));
    s.state->view_control_edit = 0;
    cam_from = VecType(10.0, 0.0, 0.0);  // the camera moved round: the axis now points at it
    EXPECT_EQ(Pos(0).v[0], -1);
    EXPECT_TRUE(Flip(0));
    EXPECT_EQ(Pos(1).v[1], 1) << "an axis not flipped before the drag stays as it is";

    s.state->view_control_edit = -4;
    EXPECT_EQ(Pos(0).v[0], 1) << "after the drag the camera decides again";
    EXPECT_FALSE(Flip(0));
}

}  // namespace
}  // namespace CppProject
