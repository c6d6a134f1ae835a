// The gimbal hint box: drawn 4 units inside the content area where the
// anchor would push it out, read back from the picture; hit-tested in the
// frame after it was drawn, where a click switches the rotation space and
// does not reach the view.
#include "tests/graphics/surface_draw_test.h"
#include "tests/builtins/test_draw_support.h"
#include "tests/scripts/math_ui/program_state.h"

#include "runtime/builtins/draw_builtins.h"
#include "runtime/builtins/font_builtins.h"
#include "runtime/builtins/interface_text.h"
#include "scripts/math/ui/math_ui.h"
#include "scripts/ui/draw/ui_draw.h"

namespace CppProject {
namespace {

constexpr int64_t Red = 0x0000FF, Blue = 0xFF0000;
const char* const dejaVu = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

double& Member(app* a, int64_t id) { return *a->GetRealRef(id); }

class GimbalHint : public Testing::SurfaceDrawTest {
  protected:
    GimbalHint() : SurfaceDrawTest(QSize(256, 96)) {}
    static void SetUpTestSuite() { Testing::EnsureWidgetApplication(); }
    void SetUp() override {
        SurfaceDrawTest::SetUp();
        if (HasFatalFailure()) return;
        font = font_add(StringType::FromCStr(dejaVu), 8, false, false, 0, 0);
        ASSERT_GE(font, Asset::FirstId) << "fonts-dejavu-core is missing";
        app* a = s.state;
        a->font_regular_small = font;
        a->content_x = VarType(10.0);
        a->content_y = VarType(10.0);
        a->content_width = VarType(230.0);
        a->content_height = VarType(70.0);
        a->content_mouse_on = VarType(true);
        a->interface_busy = VarType("");
        *a->GetIntRef(MemberName::gimbal_hint_view_drawn) = -4;
        color_level_top = Blue;
        color_accent = Red;
    }
    void TearDown() override {
        FinishDrawing();
        font_delete(font);
        SurfaceDrawTest::TearDown();
    }
    // The hint requested for view 3 with the anchor far right of the content.
    void RequestFarRight() {
        *s.state->GetIntRef(MemberName::gimbal_hint_view) = 3;
        *s.state->GetVarRef(MemberName::gimbal_hint_anchor_x) = VarType(500.0);
        *s.state->GetVarRef(MemberName::gimbal_hint_anchor_y) = VarType(20.0);
    }
    static VarType Text(const char* id) {
        VarType arg(id);
        return text_get(VarArgs(&arg, &arg + 1));
    }

    Testing::ProgramState s;
    int64_t font = -1;
};

TEST_F(GimbalHint, BoxStaysInsideTheContentAreaAndIsRecorded) {
    app* a = s.state;
    RequestFarRight();
    draw_set_font(font);
    const double w = string_width(Text("viewgimbalhint").ToStr()) + 16;
    ASSERT_GT(w, 16) << "the hint has a text";
    EXPECT_EQ(rot_gimbal_hint_draw(3), 0);

    const double x = 10 + 230 - w - 4, y = 20 + 24;
    EXPECT_EQ(*a->GetIntRef(MemberName::gimbal_hint_view_drawn), 3);
    EXPECT_EQ(Member(a, MemberName::gimbal_hint_x), x);
    EXPECT_EQ(Member(a, MemberName::gimbal_hint_y), y);
    EXPECT_EQ(Member(a, MemberName::gimbal_hint_width), w);
    EXPECT_EQ(Member(a, MemberName::gimbal_hint_height), 22);

    const int ix = int(x), iy = int(y);
    const QColor fill = Pixel(ix + 2, iy + 2);
    EXPECT_NEAR(fill.blue(), 217, 2) << "the surface colour at 0.85 while not hovered";
    EXPECT_EQ(fill.red(), 0);
    EXPECT_EQ(Pixel(ix - 1, iy + 5), QColor(255, 0, 0)) << "the accent outline outside the box";
    EXPECT_EQ(Pixel(ix + int(w), iy + 5), QColor(255, 0, 0));
    EXPECT_EQ(Pixel(ix - 3, iy + 5), QColor(0, 0, 0));
    bool accentText = false;
    for (int px = ix + 4; px < ix + int(w) - 4 && !accentText; ++px)
        accentText = Pixel(px, iy + 11).red() > 100;
    EXPECT_TRUE(accentText) << "the label in the accent colour across the middle";

    // Hovered: the fill is opaque.
    Member(a, MemberName::gimbal_hint_hover) = 1;
    rot_gimbal_hint_draw(3);
    EXPECT_EQ(Pixel(ix + 2, iy + 2).blue(), 255);
}

TEST_F(GimbalHint, OnlyTheRequestingViewDraws) {
    RequestFarRight();
    h->FlushBatches();
    const int64_t before = r->vertexCount;
    rot_gimbal_hint_draw(4);
    EXPECT_EQ(r->vertexCount, before);
    EXPECT_EQ(*s.state->GetIntRef(MemberName::gimbal_hint_view_drawn), -4);
}

TEST_F(GimbalHint, AClickInTheFrameAfterTheDrawSwitchesTheRotationSpaceAndIsUsedUp) {
    app* a = s.state;
    RequestFarRight();
    rot_gimbal_hint_draw(3);
    const double x = Member(a, MemberName::gimbal_hint_x), y = Member(a, MemberName::gimbal_hint_y);

    // Next frame: the request of the previous frame stands, the mouse is on
    // the box and goes down.
    a->mouse_x = VarType(x + 5);
    a->mouse_y = VarType(y + 5);
    a->mouse_left_pressed = 1;
    a->setting_rotate_space = 0;
    EXPECT_EQ(rot_gimbal_hint_mouse(3), 0);
    EXPECT_EQ(a->setting_rotate_space, 1);
    EXPECT_EQ(a->mouse_left_pressed, 0) << "the view does not see the click";
    EXPECT_FALSE(a->content_mouse_on.ToBool());
    EXPECT_EQ(a->mouse_cursor, -21);
    EXPECT_EQ(Member(a, MemberName::gimbal_hint_hover), 1);
    EXPECT_EQ(*a->GetIntRef(MemberName::gimbal_hint_view), -4) << "the request is cleared";
    EXPECT_TRUE(*a->GetBoolRef(MemberName::tip_requested));
    EXPECT_EQ(a->GetStrRef(MemberName::tip_text)->ToQString(), Text("viewgimbalhinttip").ToStr().ToQString());

    // The following frame the gizmo did not ask again: no hit test, no hover.
    a->content_mouse_on = VarType(true);
    a->mouse_left_pressed = 1;
    a->setting_rotate_space = 2;
    rot_gimbal_hint_mouse(3);
    EXPECT_EQ(Member(a, MemberName::gimbal_hint_hover), 0);
    EXPECT_EQ(a->setting_rotate_space, 2);
    EXPECT_EQ(a->mouse_left_pressed, 1);
}

TEST_F(GimbalHint, NoHitWhileBusyOrWithTheMouseOffTheBox) {
    app* a = s.state;
    RequestFarRight();
    rot_gimbal_hint_draw(3);
    const double x = Member(a, MemberName::gimbal_hint_x), y = Member(a, MemberName::gimbal_hint_y);
    a->mouse_left_pressed = 1;

    struct Case {
        const char* what;
        double mx, my;
        const char* busy;
    };
    const Case cases[] = {{"busy", x + 5, y + 5, "rendercontrol"}, {"above the box", x + 5, y - 1, ""}};
    for (const Case& c : cases) {
        *a->GetIntRef(MemberName::gimbal_hint_view) = 3;
        a->mouse_x = VarType(c.mx);
        a->mouse_y = VarType(c.my);
        a->interface_busy = VarType(c.busy);
        rot_gimbal_hint_mouse(3);
        EXPECT_EQ(Member(a, MemberName::gimbal_hint_hover), 0) << c.what;
        EXPECT_EQ(a->mouse_left_pressed, 1) << c.what;
        EXPECT_TRUE(a->content_mouse_on.ToBool()) << c.what;
    }
}

}  // namespace
}  // namespace CppProject
