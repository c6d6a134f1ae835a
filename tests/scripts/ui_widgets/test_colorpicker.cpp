// The colour picker: opening it for an owner, the component setters (kept in
// 0..255 both ways), the update that keeps the fields in step, typed fields
// and the square and hue bar under the mouse.
#include "tests/scripts/ui_widgets/widgets_fixture.h"

#include "runtime/builtins/color_builtins.h"
#include "scripts/ui/colorpicker/colorpicker.h"
#include "scripts/ui/colorpicker/colorpicker_kit.h"

namespace CppProject {
namespace {

using Testing::Action;
using Testing::ActionCalls;

class ColorPickerTest : public Testing::WidgetFixture {
  protected:
    void SetUp() override {
        Testing::WidgetFixture::SetUp();
        a->window_width = 800;
        a->window_height = 600;
        a->settings_menu_name = StringType();
        colorpicker_startup();
        p = static_cast<obj_colorpicker*>(
            Asset::Find(a->colorpicker, AssetKey(AssetKind::Object, obj_colorpicker::TypeNumber)));
        ASSERT_NE(p, nullptr);
    }
    void TearDown() override {
        for (int64_t box : {p->tbx_red, p->tbx_green, p->tbx_blue, p->tbx_color_correction_hue, p->tbx_saturation,
                            p->tbx_color_correction_brightness, p->tbx_hex})
            if (Asset* b = Asset::Find(box, AssetKey(AssetKind::Object, obj_textbox::TypeNumber)))
                Object::Destroy(static_cast<Object*>(b));
        Object::Destroy(p);
        Testing::WidgetFixture::TearDown();
    }
    void Show(int64_t colour, double x = 100, double width = 20) {
        colorpicker_show(VarType("owner"), VarType(colour), VarType(int64_t(0)), Action(), x, 50, width, 20);
    }
    QString Text(int64_t box) {
        auto* b = static_cast<obj_textbox*>(Asset::Find(box, AssetKey(AssetKind::Object, obj_textbox::TypeNumber)));
        return b ? b->text.ToStr().ToQString() : QStringLiteral("<none>");
    }
    void Type(int64_t box, const char* text) {
        static_cast<obj_textbox*>(Asset::Find(box, AssetKey(AssetKind::Object, obj_textbox::TypeNumber)))->text =
            VarType(text);
        ColorPickerTyped(box);
    }
    std::array<int64_t, 3> Rgb() { return {p->red.ToInt(), p->green.ToInt(), p->blue.ToInt()}; }
    int64_t Colour() { return p->color.ToInt(); }
    obj_colorpicker* p = nullptr;
};

TEST_F(ColorPickerTest, OpeningTakesOverTheSettingsMenuAndReadsTheColour) {
    Show(0xFFFFFF, -30, 20);
    EXPECT_EQ(a->settings_menu_x.ToReal(), -2) << "left of the window: beside the owner's box";
    EXPECT_EQ(a->settings_menu_name, StringType::FromCStr("colorpicker"));
    EXPECT_EQ(a->interface_busy, VarType("settingsmenu"));
    EXPECT_EQ(a->settings_menu_script, Asset::IndexByName(QStringLiteral("colorpicker_draw")));
    EXPECT_EQ(Rgb(), (std::array<int64_t, 3>{255, 255, 255}));
    EXPECT_EQ(p->hue.ToInt(), 0);
    EXPECT_EQ(p->saturation.ToInt(), 0);
    EXPECT_EQ(p->brightness.ToInt(), 255);
    EXPECT_EQ(Text(p->tbx_hex), QStringLiteral("FFFFFF"));
    EXPECT_EQ(Text(p->tbx_red), QStringLiteral("255"));
    EXPECT_TRUE(ActionCalls().empty()) << "opening does not call the owner";

    // Opened again by the same owner: hidden, nothing else changes.
    a->interface_busy = VarType("");
    Show(0x000000, 700, 20);
    EXPECT_EQ(a->settings_menu_ani_type, StringType::FromCStr("hide"));
    EXPECT_EQ(Colour(), 0xFFFFFF);

    // Another owner reopens it; near the right edge it is pulled in.
    a->settings_menu_name = StringType();
    Show(0x000000, 700, 20);
    EXPECT_EQ(a->settings_menu_x.ToReal(), 800 - 192);
    EXPECT_EQ(a->settings_menu_ani_type, StringType::FromCStr("show"));
}

TEST_F(ColorPickerTest, SettersKeepEachComponentInRange) {
    Show(make_color_rgb(250, 20, 30));
    struct Case {
        void (*setter)(double, double);
        double value, add;
        std::array<int64_t, 3> rgb;
    } cases[] = {
        {&colorpicker_red, 10, 1, {255, 20, 30}},
        {&colorpicker_red, 10, 0, {10, 20, 30}},
        {&colorpicker_green, -50, 1, {10, 0, 30}},  // would borrow from red in the packed colour
        {&colorpicker_blue, -1, 0, {10, 0, 0}},
        {&colorpicker_blue, 400, 0, {10, 0, 255}},
    };
    for (const Case& c : cases) {
        c.setter(c.value, c.add);
        EXPECT_EQ(Rgb(), c.rgb);
        EXPECT_EQ(Colour(), make_color_rgb(c.rgb[0], c.rgb[1], c.rgb[2]));
        ASSERT_FALSE(ActionCalls().empty());
        EXPECT_EQ(ActionCalls().back().at(0), VarType(Colour())) << "the owner gets every new colour";
    }

    colorpicker_hue(255, 0);
    EXPECT_EQ(p->hue.ToInt(), 255) << "the HSV path keeps the chosen hue";
    EXPECT_EQ(Text(p->tbx_color_correction_hue), QStringLiteral("255"));
    colorpicker_saturation(-20, 0);
    EXPECT_EQ(p->saturation.ToInt(), 0);
    EXPECT_EQ(Colour(), make_color_hsv(255, 0, p->brightness.ToInt()));
}

TEST_F(ColorPickerTest, UpdateLeavesTheSkippedFieldAsTyped) {
    Show(make_color_rgb(1, 2, 3));
    p->green = VarType(int64_t(77));
    static_cast<obj_textbox*>(Asset::Find(p->tbx_green, AssetKey(AssetKind::Object, obj_textbox::TypeNumber)))->text =
        VarType("77");
    colorpicker_update(VarType(p->tbx_green), VarType(make_color_rgb(10, 20, 30)), true);
    EXPECT_EQ(p->green.ToInt(), 77);
    EXPECT_EQ(Text(p->tbx_green), QStringLiteral("77"));
    EXPECT_EQ(Text(p->tbx_red), QStringLiteral("10"));
    EXPECT_EQ(Text(p->tbx_hex), QStringLiteral("0A141E")) << "RRGGBB";
}

TEST_F(ColorPickerTest, TypedFields) {
    Show(make_color_rgb(1, 2, 3));
    Type(p->tbx_red, "300");
    EXPECT_EQ(p->red.ToInt(), 255);
    EXPECT_EQ(Text(p->tbx_red), QStringLiteral("255")) << "an RGB field is rewritten from the colour";
    Type(p->tbx_red, "");
    EXPECT_EQ(p->red.ToInt(), 0);
    EXPECT_EQ(Text(p->tbx_red), QStringLiteral("0"));

    Type(p->tbx_color_correction_hue, "300");
    EXPECT_EQ(p->hue.ToInt(), 255);
    EXPECT_EQ(Text(p->tbx_color_correction_hue), QStringLiteral("300")) << "an HSV field keeps its text";

    Type(p->tbx_hex, "F");
    EXPECT_EQ(Rgb(), (std::array<int64_t, 3>{240, 0, 0}));
    p->default_color = VarType(int64_t(make_color_rgb(9, 8, 7)));
    Type(p->tbx_hex, "");
    EXPECT_EQ(Colour(), make_color_rgb(9, 8, 7)) << "emptied: the default colour";
}

TEST_F(ColorPickerTest, TheSquareAndTheHueBarFollowTheMouse) {
    Show(make_color_rgb(255, 0, 0));
    a->interface_busy = VarType("");
    const double X = 20, Y = 10;
    auto frame = [&](double mx, double my, bool held) {
        a->layout_x = VarType(X + 12);
        a->layout_y = VarType(Y + 12);
        MouseAt(mx, my);
        Mouse(held, !held);
        colorpicker_draw();
    };
    frame(X + 96, Y + 48, true);
    EXPECT_EQ(p->saturation.ToInt(), 127);
    EXPECT_EQ(p->brightness.ToInt(), 191);
    EXPECT_EQ(a->interface_busy, VarType("colorpickersatbripick"));
    frame(X + 500, Y - 300, true);
    EXPECT_EQ(p->saturation.ToInt(), 255) << "dragged beyond the edge";
    EXPECT_EQ(p->brightness.ToInt(), 255);
    a->window_focus = VarType("something");
    frame(X + 500, Y - 300, false);
    EXPECT_EQ(a->interface_busy, VarType(""));
    EXPECT_EQ(a->window_focus, VarType("")) << "a square drag empties the focus";

    for (const auto& [mx, hue] : {std::pair{X + 9.0, 0}, std::pair{X + 183.0, 255}}) {
        a->interface_busy = VarType("");
        a->window_focus = VarType("kept");
        frame(mx, Y + 208, true);
        EXPECT_EQ(p->hue.ToInt(), hue);
        frame(mx, Y + 208, false);
        EXPECT_EQ(a->window_focus, VarType("kept")) << "a hue drag leaves the focus";
    }
    EXPECT_EQ(a->settings_menu_width.ToReal(), 192);
}

}  // namespace
}  // namespace CppProject
