// Themes: every theme's text is readable on its surfaces and accents (WCAG
// contrast of at least 4.5:1), the update copies the chosen theme and
// accent into the interface colours. Interface scale: the DPI rule, the
// automatic scale and the percentage text.
#include "tests/scripts/settings/settings_fixture.h"

#include "generated/scripts/app/settings/settings_tables.h"
#include "runtime/builtins/color_builtins.h"
#include "scripts/math/math.h"
#include "scripts/ui/draw/ui_draw.h"

#include <cmath>

namespace CppProject {
namespace {

using Testing::SettingsTest;

// WCAG 2 relative luminance and contrast ratio of colour integers
// (red + green * 256 + blue * 65536).
double Channel(double c) {
    c /= 255;
    return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}
double Luminance(double r, double g, double b) { return 0.2126 * Channel(r) + 0.7152 * Channel(g) + 0.0722 * Channel(b); }
struct Rgb {
    double r, g, b;
};
Rgb Split(int64_t c) { return {double(c & 255), double((c >> 8) & 255), double((c >> 16) & 255)}; }
// The colour `fg` drawn at `alpha` over `bg`, against `bg`.
double Contrast(int64_t fg, double alpha, int64_t bg) {
    const Rgb f = Split(fg), b = Split(bg);
    const Rgb mixed{f.r * alpha + b.r * (1 - alpha), f.g * alpha + b.g * (1 - alpha), f.b * alpha + b.b * (1 - alpha)};
    const double l1 = Luminance(mixed.r, mixed.g, mixed.b), l2 = Luminance(b.r, b.g, b.b);
    return (std::max(l1, l2) + 0.05) / (std::min(l1, l2) + 0.05);
}
int64_t Hex(const char* text) { return HexTextToColor(StringType::FromQString(QString::fromLatin1(text))); }

TEST(ThemeTable, TextIsReadableOnEverySurfaceAndEveryAccent) {
    ASSERT_EQ(SettingsTables::ThemeCount, 3);
    for (const SettingsTables::Theme& t : SettingsTables::themes) {
        for (const char* surface : {t.background_raised, t.background, t.background_sunken})
            for (double alpha : {0.9, 0.6})  // main and secondary text
                EXPECT_GE(Contrast(Hex(t.text), alpha, Hex(surface)), 4.5)
                    << t.name << ": text at " << alpha << " on " << surface;
        for (const char* accent : t.accent_list)
            EXPECT_GE(Contrast(Hex(t.text_on_accent), t.text_on_accent_alpha, Hex(accent)), 4.5)
                << t.name << ": text on accent " << accent;
    }
}

using Themes = SettingsTest;

TEST_F(Themes, TheUpdateCopiesTheChosenThemeAndAccent) {
    const obj_theme* light = ThemeOf(theme_light);
    const obj_theme* darker = ThemeOf(theme_darker);
    ASSERT_NE(light, nullptr);
    ASSERT_NE(darker, nullptr);
    EXPECT_EQ(light->name, StringType::FromQString("light"));
    EXPECT_FALSE(light->dark);
    EXPECT_TRUE(darker->dark);

    state->setting_theme = theme_darker;
    state->setting_accent = 6;
    interface_update_instant();
    EXPECT_EQ(color_accent, darker->accents.Get(6).ToInt());
    EXPECT_EQ(color_accent_text, 0) << "black text on the dark themes' light accents";
    EXPECT_EQ(color_text_main, darker->text_color.ToInt());
    EXPECT_EQ(color_overlay, color_text_main) << "one colour, told apart by the alphas";
    EXPECT_EQ(alpha_text_main, 0.9);
    EXPECT_EQ(alpha_overlay, 0.05);
    EXPECT_EQ(color_level_middle, darker->background_2.ToInt());

    state->setting_accent = 2;
    state->setting_theme = theme_light;
    interface_update_instant();
    EXPECT_EQ(color_accent, light->accents.Get(2).ToInt()) << "the same index in the other theme's list";
    EXPECT_EQ(state->setting_accent, 2);
    EXPECT_EQ(color_accent_hover, merge_color(color_accent, 0xFFFFFF, 0.2));
    EXPECT_EQ(color_accent_pressed, merge_color(color_accent, 0, 0.2));
    EXPECT_EQ(color_selection, color_accent);
    EXPECT_EQ(gizmo_axis_x, Hex("ff3464")) << "controls over the 3D view keep the vivid colours";
    EXPECT_NE(ui_axis_x, gizmo_axis_x);

    state->setting_accent = 9;
    state->setting_accent_custom = VarType(int64_t(0x0A0B0C));
    for (int64_t theme : {theme_light, theme_dark, theme_darker}) {
        state->setting_theme = theme;
        interface_update_instant();
        EXPECT_EQ(color_accent, 0x0A0B0C);
    }
}

TEST(InterfaceScale, TheDpiScaleIsAWholeNumberAndNeverBelowOne) {
    const std::pair<double, double> cases[] = {{96, 1}, {144, 1}, {191, 1}, {192, 2}, {288, 3}, {95, 1}, {72, 1}};
    for (const auto& [dpi, scale] : cases) EXPECT_EQ(InterfaceScaleForDpi(dpi), scale) << dpi << " DPI";
}

TEST(InterfaceScale, ScalesShowAsWholePercentages) {
    const std::pair<VarType, const char*> cases[] = {{VarType(1.75), "175%"}, {VarType(1.1), "110%"},
                                                    {VarType(0.9), "90%"},   {VarType(int64_t(2)), "200%"},
                                                    {VarType(1.6177), "162%"}};
    for (const auto& [scale, text] : cases) EXPECT_EQ(interface_scale_text(scale).ToQString(), text);
    const ArrType steps = interface_scale_steps();
    ASSERT_EQ(steps.length, 11);
    EXPECT_EQ(steps.Get(0), VarType(0.75));
    EXPECT_EQ(steps.Get(3).type, VarType::TInteger) << "1, 2 and 3 are whole numbers";
    EXPECT_EQ(steps.Get(10), VarType(int64_t(3)));
    EXPECT_GE(interface_scale_auto_get(), 1);
}

}  // namespace
}  // namespace CppProject
