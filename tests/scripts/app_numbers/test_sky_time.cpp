// The sky time typed as a time of day: the rotation in degrees it stands for.
#include "scripts/app/numbers/sky_time.h"

#include <gtest/gtest.h>

namespace CppProject {
namespace {

TEST(SkyTime, TypedTimesBecomeRotations) {
    const struct {
        const char* text;
        double degrees;
    } cases[] = {{"12:00", 0},   {"18:00", 90},   {"6:00", -90},     {"0:00", -180},   {"9:00", -45},
                 {"1:12:00", 360}, {"720", 0},    {"1:2:3:4", 0},    {"25:00", 195},   {"12:90", 22.5},
                 {"x:30", -172.5}, {"", -180}};
    for (const auto& c : cases) EXPECT_DOUBLE_EQ(time_get_rotation(VarType(c.text)), c.degrees) << c.text;
}

}  // namespace
}  // namespace CppProject
