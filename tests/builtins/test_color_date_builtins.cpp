// Colour integers made, mixed and taken apart, and dates as day counts read
// in local time on both sides of UTC.
#include "runtime/builtins/color_builtins.h"
#include "runtime/builtins/date_builtins.h"

#include <QColor>
#include <QDateTime>
#include <cmath>
#include <cstdlib>
#include <ctime>
#include <gtest/gtest.h>
#include <limits>

namespace CppProject {
namespace {

TEST(ColorBuiltins, MakeAndMergeColourIntegers) {
    EXPECT_EQ(make_color_rgb(255, 128, 0), 33023);
    EXPECT_EQ(make_color_rgb(256, 0, 0), 0);
    EXPECT_EQ(make_color_rgb(0, -1, 0), 0);
    EXPECT_EQ(make_color_hsv(0, 0, 255), 16777215);
    // Hue 255 is 358 degrees (truncated), not a full turn back to red.
    const int64_t h = make_color_hsv(255, 255, 255);
    const QColor expected = QColor::fromHsv(358, 255, 255);
    EXPECT_EQ(color_get_red(h), expected.red());
    EXPECT_EQ(color_get_blue(h), expected.blue());
    EXPECT_GT(color_get_blue(h), 0);
    EXPECT_EQ(make_color_hsv(300, 0, 0), 0) << "a hue outside 0..255 is an invalid colour";
    EXPECT_EQ(merge_color(0, 16777215, 0.5), 8355711);
    EXPECT_EQ(merge_color(make_color_rgb(0, 0, 0), make_color_rgb(255, 0, 255), 0.25), make_color_rgb(63, 0, 63))
        << "each channel truncated";
    EXPECT_EQ(merge_color(0, 255, 2), 0) << "a mix past the second colour leaves the byte range";
    EXPECT_EQ(merge_color(0, 255, std::nan("")), 0);
}

TEST(ColorBuiltins, ChannelsAndHsvOfColourIntegers) {
    struct Case {
        int64_t color, red, green, blue, hue, saturation, value;
    } cases[] = {
        {-1, 255, 255, 255, 0, 0, 255},        // negative is white
        {0x808080, 128, 128, 128, 0, 0, 128},  // grey has no hue
        {0x0000FF, 255, 0, 0, 0, 255, 255},
        {0x00FF00, 0, 255, 0, 85, 255, 255},   // 120 degrees: a third of 255
        {0xFF0000, 0, 0, 255, 170, 255, 255},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(color_get_red(c.color), c.red) << c.color;
        EXPECT_EQ(color_get_green(c.color), c.green) << c.color;
        EXPECT_EQ(color_get_blue(c.color), c.blue) << c.color;
        EXPECT_EQ(color_get_hue(c.color), c.hue) << c.color;
        EXPECT_EQ(color_get_saturation(c.color), c.saturation) << c.color;
        EXPECT_EQ(color_get_value(c.color), c.value) << c.color;
    }
}

// Runs the body with TZ set to zone, restoring UTC afterwards.
template <class F>
void InZone(const char* zone, F body) {
    setenv("TZ", zone, 1);
    tzset();
    body();
    setenv("TZ", "UTC", 1);
    tzset();
}

TEST(DateBuiltins, SpansAndLocalCalendarFields) {
    EXPECT_DOUBLE_EQ(date_hour_span(0, 1.5), 36);
    EXPECT_DOUBLE_EQ(date_week_span(0, 14), 2);
    EXPECT_DOUBLE_EQ(date_minute_span(1, 2), 1440);
    EXPECT_DOUBLE_EQ(date_second_span(2, 1), -86400);
    EXPECT_DOUBLE_EQ(date_day_span(3, 5.25), 2.25);

    // 36526.5 is 2000-01-01 12:00 UTC.
    EXPECT_EQ(date_get_year(36526.5), 2000);
    EXPECT_EQ(date_get_month(36526.5), 1);
    EXPECT_EQ(date_get_day(36526.5), 1);
    EXPECT_EQ(date_get_week(36526.5), 52) << "1 January 2000 is in ISO week 52 of 1999";
    EXPECT_TRUE(date_time_string(36526.5).ToQString().contains("12:00:00"))
        << date_time_string(36526.5).ToQString().toStdString();
    // A fraction of a day: 06:00 of 1899-12-31.
    EXPECT_TRUE(date_time_string(1.25).ToQString().contains("6:00:00"));

    // Midnight UTC is still the 31st west of UTC.
    InZone("Asia/Tokyo", [] { EXPECT_EQ(date_get_day(36526.0), 1); });
    InZone("America/New_York", [] {
        EXPECT_EQ(date_get_day(36526.0), 31);
        EXPECT_EQ(date_get_month(36526.0), 12);
        EXPECT_EQ(date_get_year(36526.0), 1999);
    });
}

TEST(DateBuiltins, CurrentDateMatchesTheClockAndBadDatesGiveZero) {
    const double expected = double(QDateTime::currentMSecsSinceEpoch()) / 86400000.0 + 25569;
    EXPECT_NEAR(date_current_datetime(), expected, 2.0 / 86400);
    for (double bad : {std::nan(""), std::numeric_limits<double>::infinity(), 1e300}) {
        EXPECT_EQ(date_get_day(bad), 0);
        EXPECT_EQ(date_get_year(bad), 0);
        EXPECT_TRUE(date_time_string(bad).ToQString().isEmpty());
    }
}

}  // namespace
}  // namespace CppProject
