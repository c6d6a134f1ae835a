// Accent swatches, collapsible section headers, colour fields and section
// subheaders: their hit boxes, what a click changes and what they publish.
#include "tests/scripts/ui_controls/ui_fixture.h"

#include "runtime/builtins/core/system_builtins.h"
#include "scripts/ui/tab/layout_cursor.h"

namespace CppProject {

double draw_button_accent(double x, double y, double width, double height, int64_t index);
double draw_button_collapse(ScriptScope scope, const VarType& name, const VarType& open, const VarType& script,
                            const VarType& enabled, const VarType& caption, const VarType& tip);
bool draw_button_color(const VarType& name, double x, double y, const VarType& width, const VarType& value,
                       const VarType& fallback, bool hsv, const VarType& script);
void draw_subheader(const VarType& section, double x, double y, double width, double height);

namespace {

std::vector<std::pair<VarType, VarType>>& Collapses() {
    static std::vector<std::pair<VarType, VarType>> calls;
    return calls;
}
int& PickerShown() {
    static int shown = 0;
    return shown;
}

class UiSpecialButtons : public Testing::UiFixture {
  protected:
    void SetUp() override {
        Testing::UiFixture::SetUp();
        Collapses().clear();
        PickerShown() = 0;
        collapse_map = ds_map_create();
    }
    void TearDown() override {
        ds_map_destroy(collapse_map);
        collapse_map = -1;
        collapse_amount = VarType(int64_t(1));
        Testing::UiFixture::TearDown();
    }
    double Collapse(const char* name, bool open, bool enabled) {
        return draw_button_collapse(ScriptScope(a, -4), VarType(name), VarType(open), VarType(int64_t(-4)),
                                    VarType(enabled), VarType("cap"), VarType(""));
    }
    Script eduTip{QStringLiteral("edu_tip"), 2087,
                  ScriptCallable{[](int64_t, int64_t, const VarArgs&) { return VarType(StringType()); }, "edu_tip"}};
    Script actionCollapse{QStringLiteral("action_collapse"), 332,
                          ScriptCallable{[](int64_t, int64_t, const VarArgs& args) {
                                             Collapses().push_back({args[0], args[1]});
                                             return VarType();
                                         },
                                         "action_collapse"}};
    Script contextMenu{QStringLiteral("context_menu_area"), 1915,
                       ScriptCallable{[](int64_t, int64_t, const VarArgs&) { return VarType(false); }, "context_menu_area"}};
    Script pickerShow{QStringLiteral("colorpicker_show"), 1908,
                      ScriptCallable{[](int64_t, int64_t, const VarArgs&) {
                                         ++PickerShown();
                                         return VarType();
                                     },
                                     "colorpicker_show"}};
};

TEST_F(UiSpecialButtons, CustomAccentSwatchIsChosenByAClick) {
    a->setting_accent = 2;
    a->setting_accent_custom = VarType(Testing::Green);
    draw_button_accent(20, 20, 24, 24, 9);
    EXPECT_FALSE(Lit(32, 32, 'g')) << "not chosen: the custom colour does not show";

    MouseAt(30, 30);
    Mouse(false, false);
    draw_button_accent(20, 20, 24, 24, 9);
    SettleAnimations();
    Retarget();
    draw_button_accent(20, 20, 24, 24, 9);
    EXPECT_NEAR(Pixel(32, 32).red(), 255 * 0.17, 3) << "a white veil on hover";
    Mouse(false, true);
    const int64_t before = current_time();
    EXPECT_EQ(draw_button_accent(20, 20, 24, 24, 9), 1);
    EXPECT_EQ(a->setting_accent, 9);
    EXPECT_TRUE(a->theme_changed);
    EXPECT_GE(a->theme_fade_until, before + 10000) << "the frame loop stays awake while the colours change";
}

TEST_F(UiSpecialButtons, CollapseHeaderHitBoxClickAndOpenAmount) {
    Text("cap", "Section");
    const double tw = Width("Section");
    a->layout_x = VarType(40.0);
    a->layout_y = VarType(20.0);
    a->layout_row_height = 24;
    ds_map_add(collapse_map, VarType("sec"), VarType(false));
    for (auto [mx, inside] : {std::pair{32.0, true}, {31.0, false}, {32 + tw + 25, true}, {32 + tw + 26, false}}) {
        a->layout_x = VarType(40.0);
        a->layout_width = VarType(200.0);
        MouseAt(mx, 30);
        a->mouse_cursor = 0;
        Collapse("sec", false, true);
        EXPECT_EQ(a->mouse_cursor == CursorHand, inside) << mx;
    }
    EXPECT_EQ(a->layout_x.ToReal(), 56) << "the row is indented";
    EXPECT_TRUE(a->row_indented);

    a->layout_x = VarType(40.0);
    MouseAt(50, 30);
    Mouse(false, true);
    EXPECT_EQ(Collapse("sec", false, true), 1);
    ASSERT_EQ(Collapses().size(), 1u);
    EXPECT_EQ(Collapses()[0].second, VarType(true));
    a->layout_x = VarType(40.0);
    Mouse(false, true);
    EXPECT_EQ(Collapse("unknown", false, true), 1) << "clickable, but a name not in the map changes nothing";
    EXPECT_EQ(Collapses().size(), 1u);

    // A disabled feature's section counts as closed, unless motion is reduced.
    a->layout_x = VarType(40.0);
    EXPECT_EQ(Collapse("sec", true, false), 0);
    EXPECT_EQ(collapse_amount.ToReal(), 0);
    a->setting_reduced_motion = 1;
    a->layout_x = VarType(40.0);
    Collapse("sec", true, false);
    EXPECT_EQ(collapse_amount.ToReal(), 1);
}

TEST_F(UiSpecialButtons, ColourFieldSizesAndOpensThePicker) {
    Text("col", "Colour of the sky");
    Retarget();
    draw_button_color(VarType("col"), 20, 20, VarType(int64_t(30)), VarType(Testing::Green), VarType(int64_t(0)), false,
                      VarType(int64_t(-4)));
    EXPECT_TRUE(Lit(20 + 15, 20 + 12, 'g')) << "a small field is a swatch alone";
    EXPECT_FALSE(Lit(20 + 15, 20 + 22, 'g')) << "24 high";

    Retarget();
    a->columns_count = VarType(int64_t(1));
    MouseAt(20 + 150, 70);
    Mouse(false, true);
    EXPECT_TRUE(draw_button_color(VarType("col"), 20, 60, VarType(int64_t(200)), VarType(Testing::Green),
                                  VarType(int64_t(0)), true, VarType(int64_t(-4))));
    EXPECT_EQ(PickerShown(), 1);
    EXPECT_TRUE(Lit(20 + 105, 72, 'g')) << "side by side: the swatch is the right half";
    EXPECT_FALSE(Lit(20 + 95, 72, 'g'));
}

TEST_F(UiSpecialButtons, SubheaderFlipsItsSectionOnRelease) {
    auto* section = new obj_category();
    section->name = VarType("sect");
    section->show = 1;
    Text("sect", "Appearance");
    MouseAt(50, 30);
    Mouse(true, false);
    draw_subheader(VarType(section->id), 0, 20, 200, 24);
    EXPECT_EQ(section->show, 1) << "held: only the pressed colour";
    Mouse(false, true);
    draw_subheader(VarType(section->id), 0, 20, 200, 24);
    EXPECT_EQ(section->show, 0);
    draw_subheader(VarType(section->id), 0, 20, 200, 24);
    EXPECT_EQ(section->show, 1);
    Object::Destroy(section);
}

}  // namespace
}  // namespace CppProject
