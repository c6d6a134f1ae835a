// Switches, checkboxes, radio buttons and toggle-button rows: the sliding
// knob, label wrapping, clicks with the new state, radio self-test names, and
// rows that wrap into equal groups and run the chosen option after drawing.
#include "tests/scripts/ui_controls/ui_fixture.h"

namespace CppProject {
namespace {

using Testing::Action;
using Testing::ActionCalls;
using Testing::ActionComponents;

class UiSwitches : public Testing::UiFixture {
  protected:
    void SetUp() override {
        Testing::UiFixture::SetUp();
        Text("sw", "Snap");
        a->layout_width = VarType(200.0);
    }
    double Switch(bool value, const char* name = "sw", bool wrap = true) {
        return draw_switch(ScriptScope(a, -4), VarType(name), 20, 20, VarType(value), Action(), VarType(""),
                           VarType(false), VarType(""), wrap);
    }
    // The knob's left edge: the column where its green starts on row 32.
    int KnobLeft() {
        for (int x = 190; x < 230; ++x)
            if (Lit(x, 32, 'g')) return x;
        return -1;
    }
};

TEST_F(UiSwitches, KnobSlidesBetweenTheEndsAndHalfwayWhileHeld) {
    const int sx = 20 + 200 - 22;
    Switch(false);
    EXPECT_EQ(KnobLeft(), sx + 2) << "off";
    EXPECT_TRUE(Lit(sx + 1, 32, 'b')) << "the track in the idle text colour";

    MouseAt(sx + 5, 30);
    Mouse(true, false);
    Switch(false);
    SettleAnimations();
    Retarget();
    EXPECT_EQ(Switch(false), 0);
    EXPECT_EQ(KnobLeft(), sx + 6) << "half-way while held";

    Mouse(false, true);
    EXPECT_EQ(Switch(false), 1) << "released over it";
    ASSERT_EQ(ActionCalls().size(), 1u);
    EXPECT_EQ(ActionCalls()[0].at(0), VarType(true));

    MouseAt(-100, -100);
    Mouse(false, false);
    Switch(true);
    SettleAnimations();
    Retarget();
    Switch(true);
    EXPECT_EQ(KnobLeft(), sx + 10) << "on";
    EXPECT_TRUE(Lit(sx + 1, 32, 'r')) << "the track in the accent";
}

TEST_F(UiSwitches, LongLabelsWrapAndGrowTheRow) {
    Text("long", "A switch label far too long for one line of the row");
    const ArrType label = draw_switch_label(VarType("long"), 200, VarType(""), VarType(""), true);
    EXPECT_EQ(label.Get(1).ToInt(), 2);
    draw_set_font(font);
    const double lineHeight = double(string_height(StringType::FromCStr("A")));
    EXPECT_EQ(label.Get(3).ToReal(), lineHeight);
    a->layout_row_height = 24;
    Switch(false, "long");
    EXPECT_EQ(a->layout_row_height, 24 + lineHeight);

    a->layout_row_height = 24;
    Switch(false, "long", false);
    EXPECT_EQ(a->layout_row_height, 24) << "without wrapping the label is cut instead";

    a->layout_row_height = 24;
    a->content_y = VarType(300.0);
    EXPECT_EQ(Switch(false, "long"), 0);
    EXPECT_EQ(a->layout_row_height, 24 + lineHeight) << "out of view, the row still grows";
}

TEST_F(UiSwitches, CheckboxAndRadioButtonsRunTheirScripts) {
    Text("cb", "Keep");
    MouseAt(25, 30);
    Mouse(false, true);
    EXPECT_EQ(draw_checkbox(ScriptScope(a, -4), VarType("cb"), 20, 20, VarType(true), Action(), VarType("")), 1);
    EXPECT_EQ(ActionCalls().at(0).at(0), VarType(false));

    // Radio buttons are drawn and pressed even outside the content area, and
    // tests know each as name=value.
    Text("pick", "Pick");
    a->content_height = VarType(10.0);
    a->test_record_seen = true;
    a->test_press_id = VarType("pick=3");
    MouseAt(-100, -100);
    EXPECT_FALSE(draw_radiobutton(ScriptScope(a, -4), VarType("pick"), 20, 60, VarType(int64_t(2)), false, Action()));
    EXPECT_TRUE(draw_radiobutton(ScriptScope(a, -4), VarType("pick"), 20, 90, VarType(int64_t(3)), false, Action()));
    EXPECT_TRUE(Seen("pick=2"));
    EXPECT_TRUE(Seen("pick=3"));
    EXPECT_EQ(ActionCalls().at(1).at(0), VarType(int64_t(3)));
    EXPECT_EQ(a->test_press_id.ToStr().ToQString(), "");
}

class UiToggleRows : public Testing::UiFixture {
  protected:
    void Options(int n, int selected) {
        static const char* ids[] = {"o1", "o2", "o3", "o4", "o5", "o6", "o7"};
        for (int i = 0; i < n; ++i) {
            Text(ids[i], "Option");
            togglebutton_add(VarType(ids[i]), VarType(int64_t(-4)), VarType(int64_t(i + 1)), VarType(i == selected),
                             Action(), VarType(int64_t(i == 6 ? 2 : 0)));
        }
    }
    double Row(double x, double y) {
        return draw_togglebutton(ScriptScope(a, -4), VarType("row"), x, y, 1, false, true, VarType(""));
    }
};

TEST_F(UiToggleRows, SevenOptionsInThreeRowsGiveThreeThreeAndOne) {
    const double item = Width("Option") + 16;
    a->layout_width = VarType(3 * item + 5);
    a->layout_row_height = 49;
    Options(7, 6);
    Row(10, 10);
    EXPECT_EQ(a->layout_row_height, 49 + 2 * 32) << "two extra rows of buttons";
    const int right = int(10 + 3 * item + 5) - 1;
    EXPECT_TRUE(Lit(10, 90, 'r')) << "the seventh option alone spans the third row";
    EXPECT_TRUE(Lit(right, 90, 'r'));
    EXPECT_FALSE(Lit(right, 58, 'r')) << "nothing selected in the second row";
    EXPECT_EQ(a->togglebutton_count, 0) << "the list is reset";
    EXPECT_EQ(a->togglebutton_names, VarType(int64_t(-4)));
}

TEST_F(UiToggleRows, TheChosenOptionRunsAfterTheRowWithItsComponent) {
    a->layout_width = VarType(240.0);
    a->test_record_seen = true;
    a->test_press_id = VarType("row/o7");
    Options(7, 0);
    Row(10, 10);
    ASSERT_EQ(ActionCalls().size(), 1u);
    EXPECT_EQ(ActionCalls()[0].at(0), VarType(int64_t(7)));
    EXPECT_EQ(ActionComponents()[0], VarType(int64_t(2))) << "the option's component while its script runs";
    EXPECT_EQ(action_component, VarType(int64_t(0))) << "and 0 afterwards";
    EXPECT_TRUE(Seen("row/o1"));

    // A row out of view runs nothing and still clears the list.
    a->test_press_id = VarType("row/o2");
    Options(3, 0);
    Row(10, 400);
    EXPECT_EQ(ActionCalls().size(), 1u);
    EXPECT_EQ(a->togglebutton_count, 0);
}

}  // namespace
}  // namespace CppProject
