// The dragger: a drag reports per-frame differences that add up to the
// movement times the value per unit (a tenth with Shift), typed expressions
// report absolute values, non-finite results report nothing, a press released
// off the field ends, and the value bar and error tint over the field.
#include "tests/scripts/ui_value_inputs/value_inputs_fixture.h"

#include "runtime/builtins/ds_builtins.h"
#include "scripts/ui/draw/ui_draw.h"

namespace CppProject {
namespace {

class Dragger : public Testing::ValueInputsTest {
  protected:
    // One frame of a dragger with no caption at (0, 0), 40 wide; the value
    // follows the reports as the caller's action would apply them.
    void Frame(double mx, bool held, bool pressed = false, double mulitplier = 1) {
        Mouse(mx, 10, held, pressed);
        a->drag_multiplier = mulitplier;
        const size_t seen = Reports().size();
        draw_dragger(StringType::FromQString("size"), 0, 0, 40, VarType(value), 0.5, -1000, VarType(1000.0),
                     VarType(7.0), snapStep, tbx, Action, -4, false);
        const auto reports = Reports();
        for (size_t k = seen; k < reports.size(); ++k) value = reports[k].second ? value + reports[k].first : reports[k].first;
        EndFrame();
    }
    double value = 0, snapStep = 0;
    VarType tbx;
    void SetUp() override {
        ValueInputsTest::SetUp();
        tbx = NewTextBox();
    }
};

TEST_F(Dragger, DragSumsMovementTimesValuePerUnitAndShiftIsTenTimesFiner) {
    for (const double multiplier : {1.0, 0.1}) {
        value = 0;
        ClearCalls();
        Frame(20, false);
        Frame(20, true, true, multiplier);
        EXPECT_EQ(Q(a->window_focus), "sizepress");
        // Ten units right in one frame, then the pointer is back at the press point.
        Frame(30, true, false, multiplier);
        EXPECT_EQ(Q(a->interface_busy), "sizedrag");
        Frame(20, true, false, multiplier);
        Frame(20, false, false, multiplier);
        EXPECT_NEAR(ReportSum(), 5 * multiplier, 1e-9) << multiplier;
        for (const auto& r : Reports()) EXPECT_TRUE(r.second) << "drags report differences";
        EXPECT_EQ(Q(a->interface_busy), "");
        EXPECT_NEAR(value, 5 * multiplier, 1e-9);
    }
}

TEST_F(Dragger, SnappedDragReportsWholeSteps) {
    snapStep = 1;
    Frame(20, false);
    Frame(20, true, true);
    for (int k = 0; k < 6; ++k) Frame(21, true);  // half a unit per frame
    for (const auto& r : Reports()) EXPECT_EQ(r.first, 1.0);
    EXPECT_EQ(value, 3);
}

TEST_F(Dragger, TypedExpressionsReportAbsoluteValuesAndNonFiniteReportNothing) {
    a->window_focus = VarType(StringType::FromQString(Q(tbx)));
    inputEdited = 1;
    struct Case {
        const char* text;
        bool reported;
        double value;
    };
    const Case cases[] = {{"2+3", true, 5}, {"", true, 7}, {"10^400", false, 0}, {"(-1)^0.5", false, 0},
                          {"5000", true, 1000}};
    for (const Case& c : cases) {
        ClearCalls();
        ValueInputs::SetText(tbx, VarType(c.text));
        Frame(200, false);
        const auto reports = Reports();
        if (!c.reported) {
            EXPECT_TRUE(reports.empty()) << c.text;
            continue;
        }
        ASSERT_EQ(reports.size(), 1u) << c.text;
        EXPECT_EQ(reports[0].first, c.value) << c.text;
        EXPECT_FALSE(reports[0].second) << c.text;
        EXPECT_EQ(TextOf(tbx), c.text) << "the typed text is left to the user";
    }
}

TEST_F(Dragger, ReleaseOffTheFieldEndsThePress) {
    Frame(20, false);
    Frame(20, true, true);
    Mouse(20, 80, true);  // straight down, off the field
    draw_dragger(StringType::FromQString("size"), 0, 0, 40, VarType(value), 0.5, -1000, VarType(1000.0),
                 VarType(7.0), 0, tbx, Action, -4, false);
    EndFrame();
    Mouse(20, 80, false);
    draw_dragger(StringType::FromQString("size"), 0, 0, 40, VarType(value), 0.5, -1000, VarType(1000.0),
                 VarType(7.0), 0, tbx, Action, -4, false);
    EndFrame();
    EXPECT_EQ(Q(a->window_focus), "") << "neither pressed nor typing";
    // A later press elsewhere with sideways movement drags nothing.
    Mouse(300, 300, true, true);
    EndFrame();
    for (double x : {320.0, 340.0}) {
        Mouse(x, 300, true);
        draw_dragger(StringType::FromQString("size"), 0, 0, 40, VarType(value), 0.5, -1000, VarType(1000.0),
                     VarType(7.0), 0, tbx, Action, -4, false);
        EndFrame();
    }
    EXPECT_TRUE(Reports().empty());
    EXPECT_EQ(Q(a->interface_busy), "");
}

TEST_F(Dragger, PressWithoutMovementTypesWithTheValueAsText) {
    value = 2.5;
    Frame(20, false);
    Frame(20, true, true);
    Frame(20, false);
    EXPECT_EQ(Q(a->window_focus), Q(tbx));
    EXPECT_EQ(TextOf(tbx), "2.5");
    EXPECT_TRUE(Reports().empty());
}

TEST_F(Dragger, ValueBarErrorTintAndWideSpans) {
    color_accent_hover = 0xFFFFFF;
    color_error = 0x0000FF;
    struct Case {
        double value, lo, hi;
        QColor at10, at30;
    };
    const QColor black(0, 0, 0), bar(26, 26, 26), error(26, 0, 0);
    const Case cases[] = {
        {50, 0, 100, bar, black},            // half the field
        {50, -100000, 100000, black, black},  // too wide a span for a bar
        {150, 0, 100, error, error},          // above the limits
        {-1, 0, 100, error, error},           // below them
    };
    for (const Case& c : cases) {
        Retarget();
        draw_dragger(StringType::FromQString("size"), 0, 0, 40, VarType(c.value), 0.5, c.lo, VarType(c.hi),
                     VarType(0.0), 0, tbx, Action, -4, false);
        const QColor p10 = Pixel(10, 10), p30 = Pixel(30, 10);
        EXPECT_NEAR(p10.red(), c.at10.red(), 2) << c.value << " " << c.hi;
        EXPECT_NEAR(p10.green(), c.at10.green(), 2) << c.value << " " << c.hi;
        EXPECT_NEAR(p30.red(), c.at30.red(), 2) << c.value << " " << c.hi;
        EXPECT_NEAR(p30.green(), c.at30.green(), 2) << c.value << " " << c.hi;
    }
}

TEST_F(Dragger, OutOfViewOnlyRegistersForTab) {
    a->tab_collect = true;
    Mouse(-480, 10, true, true);
    draw_dragger(StringType::FromQString("size"), -500, 0, 40, VarType(1.0), 0.5, 0, VarType(10.0), VarType(0.0), 0,
                 tbx, Action, -4, false);
    EXPECT_TRUE(Calls("draw_inputbox").empty());
    EXPECT_EQ(Q(a->window_focus), "");
    EXPECT_EQ(ds_list_size(a->tab_list), 1);
}

TEST_F(Dragger, SkyFieldTypesPlainNumbersWithinAHundredMillionOrTimes) {
    a->window_focus = VarType(StringType::FromQString(Q(tbx)));
    inputEdited = 1;
    struct Case {
        double timeMode;
        const char* text;
        const char* called;
        size_t reports;
        double reported;
    };
    const Case cases[] = {{0, "5000000000", "string_get_real", 1, 100000000},
                          {0, "-5000000000", "string_get_real", 1, -100000000},
                          {0, "12.5", "string_get_real", 1, 12.5},
                          {0, "inf", "string_get_real", 0, 0},
                          {1, "6:00", "time_get_rotation", 1, 0}};
    for (const Case& c : cases) {
        ClearCalls();
        ValueInputs::SetText(tbx, VarType(c.text));
        Mouse(900, 10, false);
        draw_dragger_sky(StringType::FromQString("backgroundskytime"), 0, 0, VarType(0.0), -45, Action, tbx,
                         c.timeMode);
        EndFrame();
        const auto called = Calls(c.called);
        ASSERT_EQ(called.size(), 1u) << c.text;
        EXPECT_EQ(Q(called[0].args[0]), c.text);
        const auto reports = Reports();
        ASSERT_EQ(reports.size(), c.reports) << c.text;
        if (c.reports == 0) continue;
        EXPECT_FALSE(reports[0].second);
        if (c.timeMode == 0) EXPECT_EQ(reports[0].first, c.reported) << c.text;
    }
}

TEST_F(Dragger, SkyFieldDragsWholeUnitsWithoutLimits) {
    auto frame = [&](double mx, bool held, bool pressed = false) {
        Mouse(mx, 10, held, pressed);
        const size_t seen = Reports().size();
        draw_dragger_sky(StringType::FromQString("backgroundskyrotation"), 0, 0, VarType(value), 0, Action, tbx, 0);
        const auto reports = Reports();
        for (size_t k = seen; k < reports.size(); ++k) value += reports[k].first;
        EndFrame();
    };
    value = 359.5;
    frame(150, false);
    frame(150, true, true);
    frame(153, true);  // three units right: 362.5 rounds to 363
    EXPECT_EQ(TextOf(tbx), "363");
    frame(150, false);
    EXPECT_EQ(value, 363);
    for (const auto& r : Reports()) EXPECT_TRUE(r.second);
}

}  // namespace
}  // namespace CppProject
