// Push buttons: the fitted width and content positions of label buttons,
// anchors, culling, disabled buttons, clicks on release, self-test presses
// and reports, icon toggles and text links that only take clicks the content
// area takes.
#include "tests/scripts/ui_controls/ui_fixture.h"

#include "scripts/ui/controls/controls.h"

namespace CppProject {
namespace {

using Testing::Action;
using Testing::ActionCalls;

class UiButtons : public Testing::UiFixture {
  protected:
    void SetUp() override {
        Testing::UiFixture::SetUp();
        Text("go", "Go on");
    }
    double Label(double x, double y, double width = -4, int64_t icon = -4, int64_t anchor = 0, bool disabled = false) {
        return draw_button_label(ScriptScope(a, -4), VarType("go"), x, y, width, icon, 0, Action(), anchor,
                                 VarType(disabled), VarType(""));
    }
    // Whether any pixel of the column range x0..x1 (inclusive) over the row
    // range y0..y1 has the channel lit.
    bool AnyLit(int x0, int x1, int y0, int y1, char channel) {
        for (int x = x0; x <= x1; ++x)
            for (int y = y0; y <= y1; ++y)
                if (Lit(x, y, channel)) return true;
        return false;
    }
};

TEST_F(UiButtons, LabelButtonFitsItsContent) {
    const int tw = int(Width("Go on"));
    Label(20, 10);
    EXPECT_TRUE(Lit(20 + tw + 24 - 1, 26, 'r')) << "text width + 24";
    EXPECT_FALSE(Lit(20 + tw + 24, 26, 'r'));
    EXPECT_TRUE(AnyLit(32, 32 + tw, 10, 41, 'g')) << "text from x + 12";

    Retarget();
    uiSprites.icons = MakeSprite(8, 8, Qt::white, QPoint(4, 4));
    Label(20, 10, -4, 5);
    EXPECT_TRUE(Lit(20 + tw + 52 - 1, 26, 'r')) << "text width + 52 with an icon";
    EXPECT_FALSE(Lit(20 + tw + 52, 26, 'r'));
    EXPECT_TRUE(Lit(40, 26, 'g')) << "icon centred at x + 20";
    EXPECT_FALSE(AnyLit(45, 59, 10, 41, 'g')) << "nothing between the icon and the text";
    EXPECT_TRUE(AnyLit(60, 60 + tw, 10, 41, 'g')) << "text from x + 40";
}

TEST_F(UiButtons, AnchorsMoveTheButton) {
    Label(100, 10, 101, -4, 1);
    EXPECT_TRUE(Lit(50, 26, 'r')) << "centred: x - 50";
    EXPECT_FALSE(Lit(49, 26, 'r'));
    EXPECT_TRUE(Lit(150, 26, 'r'));
    EXPECT_FALSE(Lit(151, 26, 'r'));
    Retarget();
    Label(100, 60, 40, -4, 2);
    EXPECT_TRUE(Lit(60, 76, 'r')) << "right edge at x";
    EXPECT_FALSE(Lit(100, 76, 'r'));
}

TEST_F(UiButtons, ClicksComeOnReleaseAndRunTheScript) {
    MouseAt(30, 20);
    Mouse(true, false);
    EXPECT_EQ(Label(20, 10), 0) << "held: pressed, not clicked";
    EXPECT_EQ(a->mouse_cursor, CursorHand);
    EXPECT_TRUE(ActionCalls().empty());
    Mouse(false, true);
    EXPECT_EQ(Label(20, 10), 1);
    ASSERT_EQ(ActionCalls().size(), 1u);
    EXPECT_TRUE(ActionCalls()[0].empty()) << "a label button's script takes no arguments";

    // Covered content, or another interaction in progress: no hover, no click.
    a->content_mouse_on = VarType(false);
    a->mouse_cursor = 0;
    EXPECT_EQ(Label(20, 10), 0);
    a->content_mouse_on = VarType(true);
    a->interface_busy = VarType("menu");
    EXPECT_EQ(Label(20, 10), 0);
    EXPECT_EQ(a->mouse_cursor, 0);
    EXPECT_EQ(ActionCalls().size(), 1u);
}

TEST_F(UiButtons, DisabledButtonGivesNoCursorClickOrReport) {
    a->test_record_seen = true;
    a->test_press_id = VarType("go");
    MouseAt(30, 20);
    Mouse(false, true);
    EXPECT_EQ(Label(20, 10, -4, -4, 0, true), 0);
    EXPECT_NE(a->mouse_cursor, CursorHand);
    EXPECT_FALSE(Seen("go"));
    EXPECT_EQ(a->test_press_id.ToStr().ToQString(), "go") << "the request stays for a later frame";
    EXPECT_TRUE(ActionCalls().empty());
    SettleAnimations();
    Retarget();
    Label(20, 10, -4, -4, 0, true);
    EXPECT_NEAR(Pixel(25, 26).blue(), 255 * 0.35, 4) << "the accent fill fades to the tertiary colour at 0.35";
    EXPECT_FALSE(Lit(25, 26, 'r'));
}

TEST_F(UiButtons, SelfTestPressesAndReports) {
    a->test_record_seen = true;
    a->test_press_id = VarType("go");
    EXPECT_EQ(Label(20, 10), 1) << "pressed without the mouse";
    EXPECT_TRUE(Seen("go"));
    EXPECT_EQ(a->test_press_id.ToStr().ToQString(), "") << "the request is consumed";
    EXPECT_EQ(Label(20, 80), 0) << "a second button of that name in the same frame";
    EXPECT_EQ(ActionCalls().size(), 1u);

    // A button wholly above the content area leaves no trace.
    a->test_press_id = VarType("go");
    ds_list_clear(a->test_buttons_seen);
    a->content_y = VarType(50.0);
    EXPECT_EQ(Label(20, 50 - 32 - 1), 0);
    EXPECT_FALSE(Seen("go"));
    EXPECT_EQ(Label(20, 50 - 32), 1) << "the lower edge on the area's top still counts";
}

TEST_F(UiButtons, IconButtonTogglesAndClearsTheClick) {
    Text("tipid", "Toggle");
    MouseAt(15, 15);
    Mouse(false, true);
    EXPECT_EQ(draw_button_icon(ScriptScope(a, -4), VarType("tog"), 10, 10, 20, 20, VarType(false), 3, Action(),
                               VarType(false), VarType("tipid"), -4),
              1);
    ASSERT_EQ(ActionCalls().size(), 1u);
    EXPECT_EQ(ActionCalls()[0].at(0), VarType(true)) << "the new state";
    EXPECT_FALSE(a->mouse_left_released) << "no later control sees the click";
    EXPECT_TRUE(*a->GetBoolRef(MemberName::tip_requested)) << "the hovered button asks for its tooltip";

    Mouse(false, true);
    draw_button_icon(ScriptScope(a, -4), VarType("tog"), 10, 10, 20, 20, VarType(true), 3, Action(), VarType(false),
                     VarType(""), -4);
    EXPECT_EQ(ActionCalls().at(1).at(0), VarType(false));

    // A text as the disabled argument disables it too.
    Mouse(false, true);
    EXPECT_EQ(draw_button_icon(ScriptScope(a, -4), VarType("tog"), 10, 10, 20, 20, VarType(true), 3, Action(),
                               VarType("why"), VarType(""), -4),
              0);
}

TEST_F(UiButtons, TextLinkTakesOnlyClicksTheContentAreaTakes) {
    const double th = 16;
    MouseAt(25, 40 - th / 2);
    Mouse(false, true);
    a->content_mouse_on = VarType(false);  // a popup covers the link
    draw_button_text(ScriptScope(a, -4), VarType("link"), 20, 40, Action(), VarType(int64_t(7)), VarType(""), font);
    EXPECT_TRUE(ActionCalls().empty());
    EXPECT_TRUE(a->mouse_left_released) << "the click is left for the popup";

    a->content_mouse_on = VarType(true);
    draw_button_text(ScriptScope(a, -4), VarType("link"), 20, 40, Action(), VarType(int64_t(7)), VarType(""), font);
    ASSERT_EQ(ActionCalls().size(), 1u);
    EXPECT_EQ(ActionCalls()[0].at(0), VarType(int64_t(7)));
    EXPECT_FALSE(a->mouse_left_released);

    // Without a script: never reported, never pressed by a test.
    a->test_record_seen = true;
    a->test_press_id = VarType("plain");
    MouseAt(-100, -100);
    draw_button_text(ScriptScope(a, -4), VarType("plain"), 20, 40, VarType(int64_t(-4)), VarType(), VarType(""), font);
    EXPECT_FALSE(Seen("plain"));
    EXPECT_EQ(a->test_press_id.ToStr().ToQString(), "plain");
}

}  // namespace
}  // namespace CppProject
