// The meter and the meter range: the track maps the whole width to the span,
// ticks only for whole steps that are wide enough, degenerate tracks report
// nothing, the range's ends never cross and a right click resets both.
#include "tests/scripts/ui_value_inputs/value_inputs_fixture.h"

#include "scripts/ui/draw/ui_draw.h"

namespace CppProject {
namespace {

class Meter : public Testing::ValueInputsTest {
  protected:
    void SetUp() override {
        ValueInputsTest::SetUp();
        tbx = NewTextBox();
        high = NewTextBox();
    }
    void Draw(double w, double lo, double hi, double snapStep) {
        draw_meter(StringType::FromQString("fog"), VarType(0.0), VarType(100.0), VarType(w), VarType(value), lo, hi,
                   50, snapStep, tbx, Action);
        EndFrame();
    }
    void DrawRange() {
        draw_meter_range(StringType::FromQString("opacity"), VarType(0.0), VarType(100.0), 200, 0, 100, 1,
                         VarType(low), VarType(highValue), 0, 100, tbx, high, Action, Action);
        EndFrame();
    }
    VarType tbx, high;
    double value = 0, low = 20, highValue = 60;
};

TEST_F(Meter, PressMapsTheWholeWidthToTheSpan) {
    Mouse(100, 130, false);
    Draw(200, 0, 100, 1);
    Mouse(100, 130, true, true);
    Draw(200, 0, 100, 1);
    const auto reports = Reports();
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].first, 50);
    EXPECT_TRUE(reports[0].second);
    EXPECT_EQ(Q(a->interface_busy), "fog");
    // Past the right end it clamps to the maximum.
    value = 50;
    Mouse(400, 130, true);
    Draw(200, 0, 100, 1);
    EXPECT_EQ(Reports().back().first, 50);
    Mouse(400, 130, false);
    Draw(200, 0, 100, 1);
    EXPECT_EQ(Q(a->interface_busy), "");
}

TEST_F(Meter, TicksOnlyForWholeStepsWideEnough) {
    struct Case {
        double w, lo, hi, snap;
        size_t ticks;
    };
    const Case cases[] = {
        {300, 0, 100, 5, 0},     // 20 steps of 15 units
        {500, 0, 100, 5, 21},    // 20 steps of 25 units
        {500, 0, 360, 1, 0},     // more than 64 steps
        {500, 0, 100, 0, 0},     // no snap
        {500, 0, 100, 250, 0},   // a snap wider than the span: no whole step
        {500, 0, 0, 5, 0},       // no span: inactive
    };
    for (const Case& c : cases) {
        ClearCalls();
        Mouse(900, 900, false);
        Draw(c.w, c.lo, c.hi, c.snap);
        EXPECT_EQ(Calls("draw_line_ext").size(), c.ticks) << c.w << " " << c.hi << " " << c.snap;
    }
}

TEST_F(Meter, HandleSitsOnTheTickOfTheShownValue) {
    color_accent = 0x00FF00;
    color_level_middle = 0;
    // 0..100 over 300 units from x = -120: 52 is 156 units in, which the
    // 15-unit steps put on the tick at 150 (handle 24..36); without a snap the
    // handle follows the 288-unit track (149 in: 29..41).
    struct Case {
        double snap;
        bool at26, at39;
    };
    const Case cases[] = {{5, true, false}, {0, false, true}};
    value = 52;
    for (const Case& c : cases) {
        Retarget();
        Mouse(900, 900, false);
        draw_meter(StringType::FromQString("fog"), VarType(-120.0), VarType(0.0), VarType(300.0), VarType(value), 0,
                   100, 50, c.snap, tbx, Action);
        EXPECT_EQ(Pixel(26, 30).green() > 200, c.at26) << c.snap;
        EXPECT_EQ(Pixel(39, 30).green() > 200, c.at39) << c.snap;
    }
}

TEST_F(Meter, ZeroWidthTrackReportsNothing) {
    Mouse(0, 130, false);
    Draw(0, 0, 100, 1);
    Mouse(0, 130, true, true);
    Draw(0, 0, 100, 1);
    Mouse(5, 130, true);
    Draw(0, 0, 100, 1);
    EXPECT_TRUE(Reports().empty());
}

TEST_F(Meter, RangeEndsStopAtEachOther) {
    // The low handle's left edge: 6 + floor(0.2 x 188) - 6 = 37.
    Mouse(43, 134, false);
    DrawRange();
    Mouse(43, 134, true, true);
    DrawRange();
    EXPECT_EQ(Q(a->interface_busy), "opacitymin");
    ClearCalls();
    Mouse(180, 134, true);  // 90, beyond the high end
    DrawRange();
    const auto reports = Reports();
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].first, 40) << "the low end stops at the high end";
    Mouse(180, 134, false);
    DrawRange();
    EXPECT_EQ(Q(a->interface_busy), "");
}

TEST_F(Meter, RangeRightClickRestoresBothDefaults) {
    Mouse(150, 134, false);
    a->mouse_right_pressed = true;
    DrawRange();
    const auto reports = Reports();
    ASSERT_EQ(reports.size(), 2u);
    EXPECT_EQ(reports[0], std::make_pair(0.0, false));
    EXPECT_EQ(reports[1], std::make_pair(100.0, false));
}

}  // namespace
}  // namespace CppProject
