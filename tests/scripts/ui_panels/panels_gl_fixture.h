// The panel tests that draw: the panel state of PanelsTest (asset table, app
// object, docking panels, recorded stand-ins) drawn into a 1000 x 800
// surface with a font, the micro-animations and theme colours that tell
// apart in the picture.
#pragma once

#include "tests/graphics/surface_draw_test.h"
#include "tests/scripts/ui_panels/panels_fixture.h"

#include "project/objects/micro_animation_registry.h"
#include "runtime/builtins/app_natives.h"
#include "runtime/builtins/draw_builtins.h"
#include "runtime/builtins/font_builtins.h"
#include "runtime/builtins/interface_text.h"
#include "runtime/core/ds_entry.h"
#include "runtime/core/map.h"
#include "scripts/app/settings/settings.h"
#include "scripts/ui/draw/ui_draw.h"

namespace CppProject::Testing {

class PanelsGlTest : public SurfaceDrawTest {
  protected:
    // The panel state, run inside this test.
    struct State : PanelsTest {
        void TestBody() override {}
        using PanelsTest::Id;
        using PanelsTest::NewTab;
        using PanelsTest::Panel;
        using PanelsTest::Replace;
        using PanelsTest::SetUp;
        using PanelsTest::TearDown;
        using PanelsTest::TitledTab;
        using PanelsTest::created;
        using PanelsTest::List;
        using PanelsTest::state;
    };

    PanelsGlTest() : SurfaceDrawTest(QSize(1000, 800)) {}

    void SetUp() override {
        SurfaceDrawTest::SetUp();
        if (HasFatalFailure()) return;
        s.SetUp();
        a = s.state;
        microAnimations.nameMap = ds_map_create();
        microAnimations.current = -4;
        microAnimations.result = VarType();
        for (int64_t k = 0; k < 15; ++k) microAnimations.result[k] = VarType(int64_t(0));
        previousHook = microAnimationCreated;
        microAnimationCreated = [](micro_animation& m, const VarType& key) {
            static_cast<Map*>(Asset::Find(microAnimations.nameMap, AssetKey(AssetKind::Map)))
                ->Set(key, DsEntry{VarType(m.id), 0});
        };
        font = font_add(StringType::FromCStr("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"), 9, false, false, 0, 0);
        ASSERT_GE(font, Asset::FirstId) << "fonts-dejavu-core is missing";
        a->font_medium = a->font_bold = a->font_regular = a->font_regular_small = a->font_medium_small = font;
        saved = {color_level_middle, ui_background_sunken, color_accent, color_border};
        color_level_middle = Background;
        ui_background_sunken = Strip;
        color_accent = Accent;
        color_border = 0;
        a->toolbar_size = 28;
        a->window_width = 1000;
        a->window_height = 800;
        a->workspace_current = 3;
        a->setting_reduced_motion = 1;
        a->popup = -4;
        a->popup_transition = StringType();
        a->test_press_id = VarType(StringType());
        a->mouse_x = a->mouse_y = VarType(-100.0);
        s.Replace({"tip_set", "edu_tip_join", "context_menu_area"});
    }
    void TearDown() override {
        FinishDrawing();
        if (languageMaps.english > 0) ds_map_destroy(languageMaps.english);
        languageMaps.english = -1;
        text_cache_clear();
        if (font > 0) font_delete(font);
        if (a) {
            std::tie(color_level_middle, ui_background_sunken, color_accent, color_border) = saved;
            ds_map_destroy(microAnimations.nameMap);
            microAnimations.current = -4;
            microAnimationCreated = previousHook;
            s.TearDown();
        }
        SurfaceDrawTest::TearDown();
    }

    // One frame of the main window: the mouse at (x, y), the left button held
    // or not, pressed in this frame or not, with the drag distance.
    void Frame(double x, double y, bool held, bool pressed = false, double drag = 0) {
        a->mouse_x = VarType(x);
        a->mouse_y = VarType(y);
        a->mouse_left = held;
        a->mouse_left_pressed = pressed ? 1 : 0;
        a->mouse_drag_distance = drag;
        a->mouse_cursor = 0;
        panel_area_draw();
        h->FlushBatches();
    }
    // A tab with a title, shown in the panel at that location.
    obj_tab& ShownTab(const char* location, int64_t window, int64_t& member) {
        obj_tab& t = s.NewTab(window);
        member = t.id;
        t.show = 1;
        t.movable = true;
        t.scroll = (new obj_scrollbar())->id;
        panel_tab_list_add(s.Id(location), s.Panel(location).tab_list_amount, VarType(t.id));
        return t;
    }
    // One-letter titles for the project and settings tabs.
    void ShortTitles() {
        languageMaps.english = ds_map_create();
        ds_map_add(languageMaps.english, VarType("tabprojectproperties"), VarType("P"));
        ds_map_add(languageMaps.english, VarType("tabsettings"), VarType("S"));
        text_cache_clear();
    }
    bool Is(QColor c, int64_t colour) {
        return std::abs(c.red() - int(colour & 0xFF)) < 8 && std::abs(c.green() - int((colour >> 8) & 0xFF)) < 8 &&
               std::abs(c.blue() - int((colour >> 16) & 0xFF)) < 8;
    }

    static constexpr int64_t Background = 0x404040, Strip = 0x202080, Accent = 0x0000FF;
    State s;
    app* a = nullptr;
    int64_t font = -1;
    MicroAnimationCreatedHook previousHook = nullptr;
    std::tuple<int64_t, int64_t, int64_t, int64_t> saved;
};

}  // namespace CppProject::Testing
