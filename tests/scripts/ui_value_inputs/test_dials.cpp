// The wheel, the sky wheel and the wind dial: turns are counted past 360
// (a tenth with Shift), a press turns to the nearest equal angle, and the
// wind dial hands the pointer's screen angle to the wind action.
// point_direction works with the runtime's degree factor, so angles are
// compared to a thousandth.
#include "tests/scripts/ui_value_inputs/value_inputs_fixture.h"

#include <cmath>

namespace CppProject {
namespace {

constexpr double Cx = 100, Cy = 100;

class Dials : public Testing::ValueInputsTest {
  protected:
    void SetUp() override {
        ValueInputsTest::SetUp();
        tbx = NewTextBox();
    }
    // The pointer 10 units from the centre in the screen direction (degrees,
    // counter-clockwise, y down).
    void At(double direction, bool held, bool pressed = false) {
        const double r = direction * M_PI / 180;
        Mouse(Cx + 10 * std::cos(r), Cy - 10 * std::sin(r), held, pressed);
    }
    void Wheel(double snapStep = 0) {
        const size_t seen = Reports().size();
        draw_wheel(StringType::FromQString("rotx"), Cx, Cy, 0, VarType(value), -100000000, 100000000, VarType(0.0),
                   snapStep, tbx, Action);
        const auto reports = Reports();
        for (size_t k = seen; k < reports.size(); ++k) value += reports[k].first;
        EndFrame();
    }
    VarType tbx;
    double value = 0;
};

TEST_F(Dials, TwoCounterClockwiseTurnsAdd720AndShift72) {
    for (const double multiplier : {1.0, 0.1}) {
        value = 0;
        a->drag_multiplier = multiplier;
        At(0, false);
        Wheel();
        At(0, true, true);
        Wheel();
        EXPECT_EQ(Q(a->interface_busy), "rotx");
        for (int step = 1; step <= 24; ++step) {
            At(step * 30, true);
            Wheel();
        }
        At(0, false);
        Wheel();
        EXPECT_NEAR(value, 720 * multiplier, 1e-6) << multiplier;
        EXPECT_EQ(Q(a->interface_busy), "");
    }
}

TEST_F(Dials, PressTurnsToTheNearestEqualAngle) {
    value = 10;
    At(-10, false);
    Wheel();
    At(-10, true, true);
    Wheel();
    ASSERT_FALSE(Reports().empty());
    EXPECT_NEAR(Reports()[0].first, -20, 1e-3) << "not +340";
}

TEST_F(Dials, SnappedTurningReportsMultiplesOfTheStep) {
    At(0, false);
    Wheel(15);
    At(0, true, true);
    Wheel(15);
    for (int step = 1; step <= 9; ++step) {
        At(step * 5, true);
        Wheel(15);
        EXPECT_EQ(std::fmod(value, 15), 0) << step;
    }
    EXPECT_EQ(value, 45);
}

TEST_F(Dials, WindDialPressGivesTheBearingUnderThePointer) {
    struct Case {
        double direction, screenAngle, bearing;
    };
    const Case cases[] = {{0, 0, 90}, {-90, -90, -180}, {90, 90, 0}};
    for (const Case& c : cases) {
        ClearCalls();
        a->interface_busy = VarType(StringType());
        At(c.direction, true, true);
        draw_wind_dial(StringType::FromQString("winddialbackground"), Cx, Cy, VarType(0.0), 45, tbx);
        EndFrame();
        const auto wind = Calls("action_wind_dial");
        ASSERT_EQ(wind.size(), 1u) << c.direction;
        EXPECT_NEAR(wind[0].args[0].ToReal(), c.screenAngle, 1e-3);
        EXPECT_EQ(wind[0].args[1].ToReal(), 1) << "whole degrees without rotation snapping";
        EXPECT_NEAR(a->dial_drag_value, c.bearing, 1e-9);
        EXPECT_EQ(Q(a->interface_busy), "winddialbackground");
    }
}

TEST_F(Dials, WindDialClockwiseTurnRaisesTheBearing) {
    At(90, false);
    a->dial_drag_value = 0;
    a->interface_busy = VarType("wind");
    double bearing = 0;
    for (int step = 1; step <= 12; ++step) {
        ClearCalls();
        At(90 - step * 30, true);
        draw_wind_dial(StringType::FromQString("wind"), Cx, Cy, VarType(bearing), 45, tbx);
        EndFrame();
        for (const auto& c : Calls("action_background_wind_direction")) bearing += c.args[0].ToReal();
    }
    EXPECT_NEAR(bearing, 360, 1e-6) << "no wrap at 360";
}

TEST_F(Dials, SkyWheelFirstHandlePressTurnsItUnderThePointer) {
    // Value 0: the first handle stands at 90 degrees, 49 above the centre.
    Mouse(Cx, Cy - 49, false);
    draw_wheel_sky(StringType::FromQString("backgroundskyrotation"), Cx, Cy, VarType(0.0), 0, Action, tbx, 0);
    EndFrame();
    Mouse(Cx - 49, Cy, false);
    draw_wheel_sky(StringType::FromQString("backgroundskyrotation"), Cx, Cy, VarType(0.0), 0, Action, tbx, 0);
    EndFrame();
    EXPECT_TRUE(Reports().empty());
    // A press on the second handle (at -90, below) reports only the turning.
    Mouse(Cx, Cy + 49, true, true);
    draw_wheel_sky(StringType::FromQString("backgroundskyrotation"), Cx, Cy, VarType(0.0), 0, Action, tbx, 0);
    EndFrame();
    EXPECT_TRUE(a->wheel_sky_second_handle);
    const auto reports = Reports();
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_TRUE(reports[0].second);
    EXPECT_NEAR(reports[0].first, 90, 1e-3) << "the pointer turned from 180 to -90 about the centre";
}

}  // namespace
}  // namespace CppProject
