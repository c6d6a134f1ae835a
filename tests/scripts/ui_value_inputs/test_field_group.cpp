// The text field group: where its fields lie in a row and stacked, drags
// scaled by the step (and Shift), one report per release, typed values, and
// the pending declarations emptied by every draw.
#include "tests/scripts/ui_value_inputs/value_inputs_fixture.h"

#include <array>

namespace CppProject {
namespace {

class FieldGroup : public Testing::ValueInputsTest {
  protected:
    void SetUp() override {
        ValueInputsTest::SetUp();
        for (VarType& t : tbx) t = NewTextBox();
    }
    void Declare() {
        const char* names[3] = {"x", "y", "z"};
        for (int i = 0; i < 3; ++i) {
            VarType args[6] = {VarType(names[i]), VarType(values[i]), VarType(0.0), VarType(Action),
                               VarType(int64_t(i)), tbx[i]};
            textfield_group_add(VarArgs(args, args + 6));
        }
    }
    VarType Draw(double step = 0.1, double snapStep = 0, bool dragCallsScript = true) {
        Declare();
        const VarType r = draw_textfield_group(StringType::FromQString("position"), 10, 20, 300, step, -1000, 1000,
                                               snapStep, false, true, 0, true, dragCallsScript);
        EndFrame();
        return r;
    }
    // The field rectangles as the value context menu areas were given.
    std::vector<std::array<double, 4>> Rects() {
        std::vector<std::array<double, 4>> out;
        for (const auto& c : Calls("context_menu_area"))
            out.push_back({c.args[0].ToReal(), c.args[1].ToReal(), c.args[2].ToReal(), c.args[3].ToReal()});
        return out;
    }
    VarType tbx[3];
    double values[3] = {0, 0, 0};
};

TEST_F(FieldGroup, FieldsOverlapByOneUnitInARowAndStackWhenCompact) {
    Mouse(0, 0, false);
    Draw();
    auto r = Rects();
    ASSERT_EQ(r.size(), 3u);
    const std::array<double, 4> row[3] = {{10, 20, 101, 24}, {110, 20, 101, 24}, {210, 20, 100, 24}};
    for (int i = 0; i < 3; ++i) EXPECT_EQ(r[i], row[i]) << i;

    ClearCalls();
    a->compact_layout = 1;
    a->layout_row_height = 20;
    Draw();
    r = Rects();
    ASSERT_EQ(r.size(), 3u);
    const std::array<double, 4> stacked[3] = {{10, 20, 300, 20}, {10, 39, 300, 21}, {10, 59, 300, 21}};
    for (int i = 0; i < 3; ++i) EXPECT_EQ(r[i], stacked[i]) << i;
}

TEST_F(FieldGroup, DragReportsStepTimesMovementAndShiftIsTenTimesFiner) {
    for (const double multiplier : {1.0, 0.1}) {
        ClearCalls();
        a->drag_multiplier = multiplier;
        Mouse(150, 30, false);
        Draw();
        Mouse(150, 30, true, true);
        Draw();
        const QString k = "position" + Q(tbx[1]);
        EXPECT_EQ(Q(a->interface_busy), k + "press");
        Mouse(160, 30, true);
        Draw();
        EXPECT_EQ(Q(a->interface_busy), k + "drag");
        auto reports = Reports();
        ASSERT_EQ(reports.size(), 1u);
        EXPECT_NEAR(reports[0].first, 1.0 * multiplier, 1e-12);
        EXPECT_TRUE(reports[0].second);
        // The caller applied it; releasing without movement adds nothing more.
        values[1] += reports[0].first;
        Mouse(150, 30, false);
        Draw();
        EXPECT_NEAR(ReportSum(), 1.0 * multiplier, 1e-12);
        EXPECT_EQ(Q(a->interface_busy), "");
        values[1] = 0;
    }
}

TEST_F(FieldGroup, DragWithoutScriptCallsReportsOnceOnRelease) {
    Mouse(50, 30, false);
    Draw(1, 0, false);
    Mouse(50, 30, true, true);
    Draw(1, 0, false);
    Mouse(53, 30, true);
    const VarType during = Draw(1, 0, false);
    EXPECT_EQ(during, tbx[0]) << "the caller follows the drag through the text box";
    EXPECT_EQ(TextOf(tbx[0]), "3");
    EXPECT_TRUE(Reports().empty());
    Mouse(52, 30, false);
    Draw(1, 0, false);
    const auto reports = Reports();
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].first, 5);
}

TEST_F(FieldGroup, TypedValuesAndFocusByRelease) {
    Mouse(250, 30, false);
    Draw();
    Mouse(250, 30, true, true);
    Draw();
    Mouse(250, 30, false);
    Draw();
    EXPECT_EQ(Q(a->window_focus), Q(tbx[2]));
    textboxEdited = true;
    for (const char* text : {"2*3", "10^400"}) {
        ValueInputs::SetText(tbx[2], VarType(text));
        Draw();
    }
    const auto reports = Reports();
    ASSERT_EQ(reports.size(), 1u) << "an infinite result is no value";
    EXPECT_EQ(reports[0].first, 6);
    EXPECT_FALSE(reports[0].second);
}

TEST_F(FieldGroup, OutOfViewReturnsZeroAndEmptiesThePendingGroup) {
    a->content_x = VarType(500.0);
    Declare();
    EXPECT_EQ(a->textfield_group_count, 3);
    const VarType r = draw_textfield_group(StringType::FromQString("position"), 10, 20, 300, 0.1, 0, 1, 0);
    EXPECT_EQ(r, VarType(int64_t(0)));
    EXPECT_EQ(a->textfield_group_count, 0);
    EXPECT_EQ(a->textfield_group_names, VarType(int64_t(-4)));
    EXPECT_TRUE(Calls("textbox_draw").empty());
}

}  // namespace
}  // namespace CppProject
