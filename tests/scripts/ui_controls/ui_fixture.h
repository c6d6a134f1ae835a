// The interface the tests draw: a program state whose content area is the
// whole 256 x 128 surface with the mouse free, a DejaVu font for every
// interface font, theme colours that tell apart in the picture, English texts
// for the ids the tests use, the micro-animation table, and the scripts the
// controls reach by name bound to small stand-ins (the self-test hooks to
// the real ones).
#pragma once

#include "tests/builtins/test_draw_support.h"
#include "tests/graphics/surface_draw_test.h"

#include "generated/project/objects/object_types.h"
#include "project/objects/micro_animation_registry.h"
#include "project/objects/object_catalogue.h"
#include "project/objects/object_events.h"
#include "runtime/builtins/app_natives.h"
#include "runtime/builtins/draw_builtins.h"
#include "runtime/builtins/ds_builtins.h"
#include "runtime/builtins/font_builtins.h"
#include "runtime/builtins/interface_text.h"
#include "runtime/builtins/sprite_builtins.h"
#include "runtime/builtins/core/collection_builtins.h"
#include "runtime/core/instance_list.h"
#include "runtime/core/map.h"
#include "runtime/core/script.h"
#include "scripts/ui/controls/controls.h"
#include "scripts/ui/draw/ui_draw.h"
#include "scripts/ui/tooltip/tooltip.h"
#include "selftest/harness/test_hooks.h"
#include "tests/support/tooltip_scripts.h"

#include <QImage>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <initializer_list>
#include <utility>
#include <vector>

namespace CppProject::Testing {

inline VarType NoEvent(int64_t, int64_t, const VarArgs&) { return VarType(); }

// The calls of the test script "ui_test_action" (index 9000): its arguments.
inline std::vector<std::vector<VarType>>& ActionCalls() {
    static std::vector<std::vector<VarType>> calls;
    return calls;
}
// The action component in force during each call of the test action.
inline std::vector<VarType>& ActionComponents() {
    static std::vector<VarType> components;
    return components;
}
inline std::vector<VarType>& HelpPopups() {
    static std::vector<VarType> opened;
    return opened;
}
constexpr int64_t ActionScript = 9000;

constexpr int64_t Red = 0x0000FF, Green = 0x00FF00, Blue = 0xFF0000;

class UiFixture : public SurfaceDrawTest {
  protected:
    UiFixture() : SurfaceDrawTest(QSize(256, 128)) {}
    static void SetUpTestSuite() { EnsureWidgetApplication(); }

    void SetUp() override {
        SurfaceDrawTest::SetUp();
        if (HasFatalFailure()) return;
        const TypeInfo* info = FindTypeInfo(app::TypeNumber);
        if (info->createEvent) ObjectEvents::Bind(QString::fromUtf8(info->createEvent), ScriptCallable{&NoEvent, nullptr});
        if (info->destroyEvent) ObjectEvents::Bind(QString::fromUtf8(info->destroyEvent), ScriptCallable{&NoEvent, nullptr});
        a = new app();

        microAnimations.nameMap = ds_map_create();
        microAnimations.current = -4;
        microAnimations.prefix = StringType();
        microAnimations.result = VarType();
        for (int64_t k = 0; k < 15; ++k) microAnimations.result[k] = VarType(int64_t(0));
        previousHook = microAnimationCreated;
        microAnimationCreated = [](micro_animation& m, const VarType& key) {
            static_cast<Map*>(Asset::Find(microAnimations.nameMap, AssetKey(AssetKind::Map)))
                ->Set(key, DsEntry{VarType(m.id), 0});
        };

        languageMaps.english = ds_map_create();
        text_cache_clear();

        font = font_add(StringType::FromCStr("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"), 9, false, false, 0, 0);
        ASSERT_GE(font, Asset::FirstId) << "fonts-dejavu-core is missing";
        a->font_medium = a->font_bold = a->font_regular = a->font_regular_small = a->font_medium_huge =
            a->font_medium_small = font;
        draw_set_font(font);

        a->content_x = VarType(0.0);
        a->content_y = VarType(0.0);
        a->content_width = VarType(256.0);
        a->content_height = VarType(128.0);
        a->content_mouse_on = VarType(true);
        a->interface_busy = VarType(StringType());
        a->popup_transition = StringType();
        a->popup = -4;
        a->test_press_id = VarType(StringType());
        a->test_buttons_seen = ds_list_create();
        a->control_height = 24;
        a->button_height = 32;
        a->toolbar_size = 28;
        a->layout_x = VarType(0.0);
        a->layout_y = VarType(0.0);
        a->layout_width = VarType(256.0);
        a->columns_active = VarType(false);
        a->columns_count = VarType(int64_t(2));
        a->setting_theme = -4;
        MouseAt(-100, -100);

        saved = {color_accent, color_accent_hover, color_accent_pressed, color_accent_text, color_text_main,
                 color_text_secondary, color_text_tertiary, color_border, color_overlay, color_selection,
                 color_level_top, color_level_middle, color_accent_overlay};
        color_accent = color_accent_hover = color_accent_pressed = color_accent_overlay = color_selection = Red;
        color_accent_text = Green;
        color_text_main = color_text_secondary = color_text_tertiary = Blue;
        color_border = color_overlay = color_level_top = color_level_middle = Black;
        savedSprites = uiSprites;
        ActionCalls().clear();
        ActionComponents().clear();
        HelpPopups().clear();
    }

    void TearDown() override {
        FinishDrawing();
        for (int64_t s : sprites) sprite_delete(s);
        for (int64_t id : InstanceList::Ids(InstanceList::Find(micro_animation::TypeNumber, false)))
            if (Asset* m = Asset::Find(id, AssetKey(AssetKind::Object, micro_animation::TypeNumber)))
                Object::Destroy(static_cast<Object*>(m));
        ds_list_destroy(a->test_buttons_seen);
        Object::Destroy(a);
        Object::FreeDestroyed();
        ds_map_destroy(microAnimations.nameMap);
        microAnimations.current = -4;
        microAnimationCreated = previousHook;
        ds_map_destroy(languageMaps.english);
        languageMaps.english = -1;
        text_cache_clear();
        if (font > 0) font_delete(font);
        std::tie(color_accent, color_accent_hover, color_accent_pressed, color_accent_text, color_text_main,
                 color_text_secondary, color_text_tertiary, color_border, color_overlay, color_selection,
                 color_level_top, color_level_middle, color_accent_overlay) = saved;
        uiSprites = savedSprites;
        SurfaceDrawTest::TearDown();
    }

    // A one-frame sprite of the size, filled with the colour.
    int64_t MakeSprite(int w, int h, QColor fill = Qt::white, QPoint origin = QPoint()) {
        QImage image(w, h, QImage::Format_ARGB32);
        image.fill(fill);
        const QString file = dir.filePath(QStringLiteral("s%1.png").arg(sprites.size()));
        EXPECT_TRUE(image.save(file));
        const int64_t id = sprite_add(StringType::FromQString(file), 1, 0, 0, origin.x(), origin.y());
        sprites.push_back(id);
        return id;
    }
    // One frame of the step's micro-animation update: with reduced motion on,
    // every channel reaches its goal at once.
    void SettleAnimations() {
        const double reduced = a->setting_reduced_motion;
        a->setting_reduced_motion = 1;
        VarType speed(0.15);
        for (int64_t id : InstanceList::Ids(InstanceList::Find(micro_animation::TypeNumber, false)))
            if (auto* m = static_cast<micro_animation*>(
                    Asset::Find(id, AssetKey(AssetKind::Object, micro_animation::TypeNumber))))
                m->Step(VarArgs(&speed, &speed + 1));
        a->setting_reduced_motion = reduced;
    }
    void Text(const char* id, const char* text) {
        ds_map_add(languageMaps.english, VarType(id), VarType(text));
        text_cache_clear();
    }
    void MouseAt(double x, double y) {
        a->mouse_x = VarType(x);
        a->mouse_y = VarType(y);
    }
    // One frame's button state: held, and released in this frame.
    void Mouse(bool held, bool released) {
        a->mouse_left = held;
        a->mouse_left_released = released;
    }
    // Width of a text in the test font.
    double Width(const char* text) {
        draw_set_font(font);
        return double(string_width(StringType::FromCStr(text)));
    }
    bool Seen(const char* id) { return ds_list_find_index(a->test_buttons_seen, VarType(id)) >= 0; }
    // A colour channel of the picture is lit (above half).
    bool Lit(int x, int y, char channel) {
        const QColor c = Pixel(x, y);
        const int v = channel == 'r' ? c.red() : channel == 'g' ? c.green() : c.blue();
        return v > 127;
    }

    app* a = nullptr;
    int64_t font = -1;
    QTemporaryDir dir;
    std::vector<int64_t> sprites;
    MicroAnimationCreatedHook previousHook = nullptr;
    std::tuple<int64_t, int64_t, int64_t, int64_t, int64_t, int64_t, int64_t, int64_t, int64_t, int64_t, int64_t,
               int64_t, int64_t>
        saved;
    UiSprites savedSprites;

    // The scripts the controls reach by name.
    Script action{QStringLiteral("ui_test_action"), ActionScript,
                  ScriptCallable{[](int64_t, int64_t, const VarArgs& args) {
                                     std::vector<VarType> got;
                                     for (int64_t i = 0; i < args.Count(); ++i) got.push_back(args[i]);
                                     ActionCalls().push_back(got);
                                     ActionComponents().push_back(action_component);
                                     return VarType();
                                 },
                                 "ui_test_action"}};
    // No educational tips: the help text alone.
    Script eduTipJoin{QStringLiteral("edu_tip_join"), 2088,
                      ScriptCallable{[](int64_t, int64_t, const VarArgs& args) { return VarType(args[0].ToStr()); },
                                     "edu_tip_join"}};
    Script helpPopupOpen{QStringLiteral("help_popup_open"), 6897,
                         ScriptCallable{[](int64_t, int64_t, const VarArgs& args) {
                                            HelpPopups().push_back(args[0]);
                                            return VarType();
                                        },
                                        "help_popup_open"}};
    Script culling{QStringLiteral("render_set_culling"), 6181,
                   ScriptCallable{[](int64_t, int64_t, const VarArgs&) { return VarType(); }, "render_set_culling"}};
    TooltipScripts tooltipScripts;
    Script press{QStringLiteral("phys_test_press"), 3842,
                 ScriptCallable{[](int64_t, int64_t, const VarArgs& args) { return VarType(phys_test_press(args[0])); },
                                "phys_test_press"}};
    Script seen{QStringLiteral("phys_test_button_seen"), 3845,
                ScriptCallable{[](int64_t, int64_t, const VarArgs& args) {
                                   phys_test_button_seen(args[0]);
                                   return VarType();
                               },
                               "phys_test_button_seen"}};
};

// A script value naming the test action.
inline VarType Action() { return VarType(ActionScript); }

}  // namespace CppProject::Testing
