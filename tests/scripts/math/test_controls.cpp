// The wind dial's geometry and busy test, the dial layout choice and the
// timeline type tests.
#include "scripts/math/math.h"
#include "tests/scripts/math/math_test_support.h"

#include <cmath>

namespace CppProject {
namespace {

using MathTest::Str;

double Length(const DialLine& l) { return std::hypot(l.x2 - l.x1, l.y2 - l.y1); }

TEST(WindDial, ScreenAngleTicksAndArrow) {
    EXPECT_EQ(wind_dial_screen_angle(0), 90);
    EXPECT_EQ(wind_dial_screen_angle(90), 0);
    EXPECT_EQ(wind_dial_screen_angle(-90), 180);
    EXPECT_EQ(wind_dial(), 0);

    const DialLine right = WindDialTickLine(100, 100, 50, 0);
    EXPECT_EQ(right.x1, 145);
    EXPECT_EQ(right.x2, 149);
    EXPECT_EQ(right.y1, 100);
    // Screen y points down: 90 degrees is up.
    const DialLine up = WindDialTickLine(100, 100, 50, 90);
    // 90 degrees with the scripts' factor leaves cos a hair below zero, so the
    // whole-pixel tick starts at 99, not at 100 as with pi/180.
    EXPECT_EQ(up.x1, 99);
    EXPECT_EQ(up.y1, 55);
    EXPECT_EQ(up.y2, 51);

    DialLine arrow[3];
    WindDialArrowLines(100, 100, 0, 20, arrow);
    EXPECT_EQ(arrow[0].x1, 88);  // 0.6 of the length behind the centre
    EXPECT_EQ(arrow[0].x2, 120);
    for (int b = 1; b <= 2; ++b) {
        EXPECT_EQ(arrow[b].x1, 120);
        EXPECT_NEAR(Length(arrow[b]), 7, 1.5);
        EXPECT_LT(arrow[b].x2, 120);  // barbs point back
    }
    EXPECT_LT(arrow[1].y2, 100);
    EXPECT_GT(arrow[2].y2, 100);
    // Length 0: no shaft, the barbs start at the centre.
    WindDialArrowLines(100, 100, 0, 0, arrow);
    EXPECT_EQ(Length(arrow[0]), 0);
    EXPECT_EQ(arrow[1].x1, 100);
}

TEST(WindDial, ActiveOnlyForItsOwnNames) {
    EXPECT_FALSE(WindDialActive(Str(""), Str("")));
    EXPECT_TRUE(WindDialActive(Str("winddialdrag"), Str("")));
    EXPECT_TRUE(WindDialActive(Str(""), Str("winddial_value")));
    EXPECT_FALSE(WindDialActive(Str("viewwinddial"), VarType(int64_t(-4))));
}

TEST(EnvTimeDials, SettingThenArgumentThenLayout) {
    const VarType none(int64_t(-4)), on(int64_t(1)), off(int64_t(0));
    struct Case {
        double setting;
        VarType narrow, compact, contentNarrow;
        bool dials;
    };
    const Case cases[] = {
        {1, none, on, on, true},   {2, none, off, off, false}, {0.6, none, on, off, true},
        {0, none, on, off, false}, {0, none, off, on, false},  {0, none, off, off, true},
        {0, off, on, on, true},    {0, on, off, off, false},   {3, none, off, off, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(EnvTimeUseDials(VarType(c.setting), c.narrow, c.compact, c.contentNarrow), c.dials) << c.setting;
}

TEST(TypeTests, TimelineTypeNumbers) {
    EXPECT_TRUE(type_has_wind(7));       // text
    EXPECT_TRUE(type_has_wind(22));      // path
    EXPECT_TRUE(type_has_wind(13));      // torus
    EXPECT_FALSE(type_has_wind(0));      // character
    EXPECT_FALSE(type_has_wind(15));     // model
    EXPECT_TRUE(type_is_shape(8));       // cube
    EXPECT_TRUE(type_is_shape(14));      // surface
    EXPECT_FALSE(type_is_shape(15));     // model
    EXPECT_TRUE(type_is_timeline(16));   // camera
    EXPECT_TRUE(type_is_timeline(28));   // shape
    EXPECT_FALSE(type_is_timeline(29));  // light source
    EXPECT_FALSE(type_is_timeline(15));
}

}  // namespace
}  // namespace CppProject
