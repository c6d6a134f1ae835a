// The menus drawn into a GL surface: opening a drop-down (side, rows),
// choosing by mouse and keyboard, closing, widening, measuring a panel with
// the mouse taken away; one row's hit-testing; the transition picker's grid,
// height and hosts.
#include "tests/scripts/ui_controls/ui_fixture.h"

#include "runtime/builtins/core/value_builtins.h"
#include "runtime/builtins/input_state.h"
#include "scripts/ui/lists/list_model.h"
#include "scripts/ui/menus/menus.h"

#include <map>
#include <string>

namespace CppProject {

extern VarType list_item_script;
extern VarType list_item_value;
extern VarType list_item_context;
extern VarType list_edit;
extern int64_t transition_list;
extern int64_t microani_remove_list;
extern VarType swatch_list;
bool menu_swatches_draw();
void app_startup_interface_lists();
bool list_item_draw(ScriptScope scope, int64_t item, double x, double y, double w, double h, bool active,
                    const VarType& margin, const VarType& indent, bool animate);

extern "C" const ScriptCallable zb_script_callable_list_init;
extern "C" const ScriptCallable zb_script_callable_menu_include_tl_edit_get;
extern "C" const ScriptCallable zb_script_callable_menu_focus_selected;
extern "C" const ScriptCallable zb_script_callable_menu_event_create;
extern "C" const ScriptCallable zb_script_callable_menu_event_destroy;
extern "C" const ScriptCallable zb_script_callable_list_event_destroy;
extern "C" const ScriptCallable zb_script_callable_list_item_event_destroy;

namespace Testing {
namespace {

// Calls of a recording script: its arguments.
std::vector<std::vector<VarType>>& Recorded(const char* name) {
    static std::map<std::string, std::vector<std::vector<VarType>>> calls;
    return calls[name];
}
template <const char* Name>
VarType Record(int64_t, int64_t, const VarArgs& args) {
    std::vector<VarType> got;
    for (int64_t i = 0; i < args.Count(); ++i) got.push_back(args[i]);
    Recorded(Name).push_back(got);
    return VarType(int64_t(0));
}
constexpr char TransitionButton[] = "draw_button_transition";
constexpr char ApplyTransition[] = "action_tl_frame_transition";
constexpr char CloseContext[] = "context_menu_close";
constexpr char Panel[] = "test_panel";

class Menus : public UiFixture {
  protected:
    void SetUp() override {
        UiFixture::SetUp();
        if (HasFatalFailure()) return;
        for (const auto& [name, callable] :
             {std::pair{"menu_event_create", zb_script_callable_menu_event_create},
              std::pair{"menu_event_destroy", zb_script_callable_menu_event_destroy},
              std::pair{"list_event_destroy", zb_script_callable_list_event_destroy},
              std::pair{"list_item_event_destroy", zb_script_callable_list_item_event_destroy}})
            ObjectEvents::Bind(QLatin1String(name), callable);
        for (int64_t type : {obj_scrollbar::TypeNumber, obj_textbox::TypeNumber}) {
            const TypeInfo* info = FindTypeInfo(type);
            for (const char* event : {info->createEvent, info->destroyEvent})
                if (event) ObjectEvents::Bind(QString::fromUtf8(event), ScriptCallable{&NoEvent, nullptr});
        }
        a->menu_list = ds_list_create();
        a->menu_amount = 0;
        a->menu_search_textbox = -4;
        a->menu_search_last = VarType(StringType());
        a->menu_flat = false;
        a->window_focus = VarType(StringType());
        a->window_width = 1000;
        a->window_height = 600;
        a->list_priority = a->list_priority_replace = a->list_filter = VarType(StringType());
        a->menu_model = a->menu_block = VarType(int64_t(-4));
        a->setting_reduced_motion = 1;
        a->settings_menu_name = StringType();
        a->context_menu_name = VarType(StringType());
        app_startup_interface_lists();
        for (const char* n : {TransitionButton, ApplyTransition, CloseContext, Panel}) Recorded(n).clear();
        savedTransitions = transition_list;
        InputState::ClearAll();
    }
    void TearDown() override {
        InputState::ClearAll();
        transition_list = savedTransitions;
        for (int64_t id : InstanceList::Ids(InstanceList::Find(obj_menu::TypeNumber, false)))
            Object::Destroy(static_cast<Object*>(Asset::Find(id, AssetKey(AssetKind::Object, obj_menu::TypeNumber))));
        ds_list_destroy(a->menu_list);
        UiFixture::TearDown();
    }

    obj_menu& MenuOf(int64_t id) {
        return *static_cast<obj_menu*>(Asset::Find(id, AssetKey(AssetKind::Object, obj_menu::TypeNumber)));
    }
    obj_list_item& Row(const obj_menu& m, int64_t k) {
        const auto* l = static_cast<obj_list*>(Asset::Find(m.menu_list, AssetKey(AssetKind::Object, obj_list::TypeNumber)));
        return *static_cast<obj_list_item*>(
            Asset::Find(ds_list_find_value(l->item, k).ToInt(), AssetKey(AssetKind::Object, obj_list_item::TypeNumber)));
    }
    void Frame() {
        ScriptScope scope;
        menu_draw(scope);
        InputState::EndFrame();
    }
    void Press(int64_t key) { InputState::SetKeyState(InputState::KeyState(key), true); }

    int64_t savedTransitions = -4;
    Script listInit{QStringLiteral("list_init"), 2517, zb_script_callable_list_init};
    Script includeTlEdit{QStringLiteral("menu_include_tl_edit_get"), 2024, zb_script_callable_menu_include_tl_edit_get};
    Script focus{QStringLiteral("menu_focus_selected"), 2614, zb_script_callable_menu_focus_selected};
    Script button{QStringLiteral("draw_button_transition"), 2027, ScriptCallable{&Record<TransitionButton>, TransitionButton}};
    Script apply{QStringLiteral("action_tl_frame_transition"), 1240, ScriptCallable{&Record<ApplyTransition>, ApplyTransition}};
    Script close{QStringLiteral("context_menu_close"), 9101, ScriptCallable{&Record<CloseContext>, CloseContext}};
    Script textureWidth{QStringLiteral("texture_width"), 6849,
                        ScriptCallable{[](int64_t, int64_t, const VarArgs& args) {
                                           return VarType(sprite_get_width(args[0].ToInt()));
                                       },
                                       "texture_width"}};
    Script textureHeight{QStringLiteral("texture_height"), 6844,
                         ScriptCallable{[](int64_t, int64_t, const VarArgs& args) {
                                            return VarType(sprite_get_height(args[0].ToInt()));
                                        },
                                        "texture_height"}};
    Script setTexture{QStringLiteral("render_set_texture"), 6184,
                      ScriptCallable{[](int64_t, int64_t, const VarArgs&) { return VarType(); }, "render_set_texture"}};
    Script panel{QStringLiteral("test_panel"), 9102, ScriptCallable{&Record<Panel>, Panel}};
};

TEST_F(Menus, ControlOpensOnTheSideWithRoomForEightRows) {
    struct Case {
        double y, windowHeight;
        double flip, rows;
    };
    // A 30-high control: 240 below is enough, 239 is not.
    const Case cases[] = {{100, 100 + 30 + 240, 0, std::floor(240 * 0.9 / 30)},
                          {100, 100 + 30 + 239, 1, std::floor(100 * 0.9 / 30)},
                          {50, 50 + 30 + 500, 0, 15}};
    for (const Case& c : cases) {
        a->window_height = c.windowHeight;
        a->interface_busy = VarType("before");
        obj_menu& m = MenuOf(MenuOpen(VarType("exportmovieframerate"), 0, Action(), VarType(int64_t(30)), 10, c.y, 120, 30));
        EXPECT_EQ(m.menu_flip, c.flip) << c.windowHeight;
        EXPECT_EQ(m.menu_step, c.rows) << c.windowHeight;
        EXPECT_EQ(m.menu_count, 4);
        EXPECT_EQ(m.menu_busy_prev, VarType("before"));
        EXPECT_EQ(a->interface_busy, VarType("menu"));
        Object::Destroy(&m);
    }
    EXPECT_EQ(a->menu_amount, 0) << "the destroy event takes the menu out of the open menus";
    EXPECT_EQ(ds_list_size(a->menu_list), 0);
}

TEST_F(Menus, KeyboardWrapsSkipsGreyedRowsAndChooses) {
    // Rows 24, 30, 60, 0; the current value 30 is row 1; row 2 is greyed.
    obj_menu& m = MenuOf(MenuOpen(VarType("exportmovieframerate"), 0, Action(), VarType(int64_t(30)), 10, 100, 120, 24));
    Row(m, 2).inactive = 1;
    Frame();
    Press(40);
    Frame();
    EXPECT_EQ(m.menu_offset, 3) << "Down from the current row skips the greyed one";
    m.menu_offset = 0;
    Press(38);
    Frame();
    EXPECT_EQ(m.menu_offset, 3) << "Up on row 0 wraps to the last row";
    m.menu_offset = 2;  // a greyed row highlighted is never chosen
    Press(13);
    Frame();
    EXPECT_EQ(list_item_script, VarType(int64_t(-4)));
    EXPECT_EQ(m.menu_ani_type, StringType::FromCStr("hide"));
    m.menu_ani_type = StringType::FromCStr("show");
    m.menu_hold = true;
    m.menu_offset = 0;
    Press(27);
    Frame();
    EXPECT_EQ(list_item_value, VarType(int64_t(24))) << "Escape chooses the highlighted row";
    EXPECT_EQ(list_item_script, Action()) << "a row without a script hands the menu's script on";
}

TEST_F(Menus, EnterOnAnEmptyListCloses) {
    obj_menu& m = MenuOf(MenuOpen(VarType("no such list"), 0, Action(), VarType(int64_t(0)), 10, 100, 120, 24));
    EXPECT_EQ(m.menu_count, 0);
    Frame();
    Press(40);
    Frame();
    EXPECT_EQ(m.menu_hold, false) << "Down does nothing";
    Press(13);
    Frame();
    EXPECT_EQ(m.menu_ani_type, StringType::FromCStr("hide"));
    Frame();
    EXPECT_EQ(ds_list_size(a->menu_list), 0) << "destroyed once rolled up";
}

TEST_F(Menus, ClickChoosesARowAndGivesTheBusyStateBack) {
    a->interface_busy = VarType("before");
    obj_menu& m = MenuOf(MenuOpen(VarType("exportmovieframerate"), 0, Action(), VarType(int64_t(30)), 10, 20, 120, 24));
    Frame();
    Frame();
    obj_list_item& sixty = Row(m, 2);
    MouseAt(20, sixty.draw_y.ToReal() + 5);
    Frame();
    Mouse(false, true);
    Frame();
    EXPECT_EQ(list_item_value, VarType(int64_t(60)));
    EXPECT_EQ(m.menu_value, VarType(int64_t(60)));
    EXPECT_EQ(m.menu_ani_type, StringType::FromCStr("hide"));
    EXPECT_EQ(a->interface_busy, VarType("before"));
}

TEST_F(Menus, WideningStopsAtTheWindow) {
    a->window_width = 300;
    Text("rendershadowsbuffersize128", "A very long caption that cannot fit into a narrow window at all, really");
    obj_menu& m = MenuOf(MenuOpen(VarType("rendershadowssunbuffersize"), 0, Action(), VarType(int64_t(128)), 200, 20, 80, 24));
    for (int i = 0; i < 5; ++i) Frame();
    EXPECT_LE(m.menu_w.ToReal(), 300);
    EXPECT_GE(m.menu_x.ToReal(), 0);
}

TEST_F(Menus, PanelMeasuringRunsTakeNoClicks) {
    a->window_height = 200;
    obj_menu& m = MenuOf(MenuOpen(VarType("panel"), 4, VarType(int64_t(9102)), VarType(int64_t(0)), 10, 150, 100, 24));
    // The panel is taller than the room either side, so the menu widens and
    // measures again; only the drawing run may see the click.
    static bool tall = true;
    panel.callable = ScriptCallable{[](int64_t, int64_t, const VarArgs&) {
                                        Recorded(Panel).push_back({VarType(AppInstance->mouse_left_released)});
                                        AppInstance->layout_y = VarType(AppInstance->layout_y_start.ToReal() + (tall ? 400 : 10));
                                        return VarType();
                                    },
                                    Panel};
    Mouse(false, true);
    ScriptScope scope;
    menu_draw(scope);
    ASSERT_GT(Recorded(Panel).size(), 1u);
    EXPECT_EQ(Recorded(Panel)[0][0], VarType(true));
    for (size_t i = 1; i < Recorded(Panel).size(); ++i) EXPECT_EQ(Recorded(Panel)[i][0], VarType(false)) << i;
    EXPECT_LE(m.menu_w.ToReal(), a->window_width);
}

TEST_F(Menus, RowHoverAndChoice) {
    list_init_start();
    std::vector<VarType> args = {VarType("row"), VarType(int64_t(5)), VarType(""), VarType(int64_t(-4)),
                                 VarType(int64_t(-4)), VarType(int64_t(-4)), Action()};
    const int64_t row = list_item_add(VarArgs(args.data(), args.data() + args.size()));
    const int64_t l = list_init_end();
    auto& r = *static_cast<obj_list_item*>(Asset::Find(row, AssetKey(AssetKind::Object, obj_list_item::TypeNumber)));
    a->context_menu_value = VarType(int64_t(77));
    struct Case {
        double disabled;
        VarType script;
        bool hover, chosen;
    };
    for (const Case& c : {Case{0, Action(), true, true}, Case{1, Action(), false, false},
                          Case{0, VarType(int64_t(-4)), true, false}}) {
        r.inactive = c.disabled;
        r.script = c.script;
        list_item_script = VarType(int64_t(-4));
        MouseAt(20, 10);
        Mouse(false, true);
        ScriptScope scope;
        const bool chosen = list_item_draw(scope, row, 0, 0, 200, 24, false, VarType(int64_t(0)), VarType(int64_t(0)), false);
        EXPECT_EQ(IsOn(r.hover), c.hover) << c.disabled;
        EXPECT_EQ(chosen, c.chosen) << c.disabled;
        EXPECT_EQ(list_item_script, c.chosen ? Action() : VarType(int64_t(-4)));
        if (c.chosen) EXPECT_EQ(list_item_context, VarType(int64_t(77)));
    }
    // A thumbnail without size (or a sprite) draws without dividing by zero.
    r.thumbnail = VarType(MakeSprite(1, 1));
    ScriptScope scope;
    list_item_draw(scope, row, 0, 30, 200, 32, false, VarType(int64_t(0)), VarType(int64_t(0)), true);
    list_destroy(VarType(l));
}

TEST_F(Menus, SettingsMenuOverAnOpenOneKeepsTheFirstBusyState) {
    a->settings_menu_scrollbar = VarType((new obj_scrollbar())->id);
    a->settings_menu_list = -4;
    a->interface_busy = VarType("idle before");
    menu_settings_set(VarType(10), VarType(10), VarType("exportmovieframerate"), 24);
    const int64_t first = a->settings_menu_list;
    menu_settings_set(VarType(10), VarType(10), VarType("renderalphamode"), 24);
    EXPECT_EQ(Asset::Find(first, AssetKey(AssetKind::Object, obj_list::TypeNumber)), nullptr) << "the first list is given back";
    EXPECT_EQ(a->settings_menu_item, 2);
    // A list menu closes on any click once open, and gives back the state
    // saved before the first menu opened.
    ScriptScope scope;
    menu_settings_draw(scope);
    EXPECT_EQ(a->settings_menu_ani_type.Length(), 0);
    Mouse(false, true);
    menu_settings_draw(scope);
    EXPECT_TRUE(a->settings_menu_ani_type.EqualCStr("hide"));
    Mouse(false, false);
    menu_settings_draw(scope);
    EXPECT_EQ(a->settings_menu_name.Length(), 0);
    EXPECT_EQ(a->interface_busy, VarType("idle before"));
    EXPECT_EQ(a->settings_menu_list, -4);
}

TEST_F(Menus, SettingsMenuGoesWhereThereIsRoom) {
    a->settings_menu_scrollbar = VarType((new obj_scrollbar())->id);
    a->settings_menu_list = -4;
    // A panel 200 high (12 above, 184 of controls, 4 below).
    panel.callable = ScriptCallable{[](int64_t, int64_t, const VarArgs&) {
                                        AppInstance->layout_y = VarType(AppInstance->layout_y.ToReal() + 184);
                                        return VarType();
                                    },
                                    Panel};
    struct Case {
        double windowHeight, y;
        bool preferAbove;
        double top;
    };
    const Case cases[] = {
        {600, 536, false, 336},  // the button ends 40 above the window's end: above
        {600, 150, false, 174},  // room below
        {600, 300, true, 100},   // above when asked and it fits
        {300, 150, false, 100},  // neither side: the lower edge on the window's
    };
    ScriptScope scope;
    for (const Case& c : cases) {
        a->window_height = c.windowHeight;
        menu_settings_set(VarType(10), VarType(c.y), VarType("renderalphamode"), 24);
        a->settings_menu_script = 9102;
        a->settings_menu_above = c.preferAbove;
        a->settings_menu_height = VarType(200.0);
        menu_settings_draw(scope);
        EXPECT_EQ(a->settings_menu_height.ToReal(), 200);
        EXPECT_EQ(a->content_y.ToReal(), c.top) << c.windowHeight << " " << c.y;
    }
    a->window_height = 1000;
    menu_settings_draw(scope);
    EXPECT_EQ(a->content_y.ToReal(), 174) << "placed again once the window grew";
}

TEST_F(Menus, DestroyingADrawnRowQueuesItsAnimationForRemoval) {
    const int64_t saved = microani_remove_list;
    microani_remove_list = ds_list_create();
    list_init_start();
    std::vector<VarType> args = {VarType("drawn"), VarType(int64_t(1))};
    const int64_t drawn = list_item_add(VarArgs(args.data(), args.data() + args.size()));
    args[0] = VarType("never drawn");
    list_item_add(VarArgs(args.data(), args.data() + args.size()));
    const int64_t l = list_init_end();
    ScriptScope scope;
    list_item_draw(scope, drawn, 0, 0, 200, 24, false, VarType(int64_t(0)), VarType(int64_t(0)), true);
    const VarType animation = ds_map_find_value(microAnimations.nameMap, VarType(string(VarType(drawn))));
    ASSERT_TRUE(animation.IsNumeric());
    list_destroy(VarType(l));
    EXPECT_EQ(ds_list_size(microani_remove_list), 1);
    EXPECT_EQ(ds_list_find_value(microani_remove_list, 0), animation);
    ds_list_destroy(microani_remove_list);
    microani_remove_list = saved;
}

TEST_F(Menus, SwatchLevelGrowsWithItsSets) {
    const VarType saved = swatch_list;
    auto* level = new obj_context_menu_level();
    level->name = VarType("contextmenuswatchset");
    a->context_menu_level = VarType(level->id);
    struct Case {
        int colours;
        double height;
    };
    // 8 + 14 + 4 + 8 without sets; a set adds 14 + 9, 24 per started row of
    // eight and 24 below.
    for (const Case c : {Case{0, 34}, Case{8, 34 + 14 + 9 + 24}, Case{9, 34 + 14 + 9 + 24 + 24}}) {
        swatch_list = VarType(ArrType());
        if (c.colours > 0) {
            auto* set = new obj_swatch();
            set->name = VarType("dyes");
            for (int i = 0; i < c.colours; ++i) {
                set->color_values.Push(VarType(int64_t(i * 1000)));
                set->color_names.Push(VarType("c"));
            }
            swatch_list.Arr()->Push(VarType(set->id));
        }
        a->layout_x = VarType(0.0);
        a->layout_y = VarType(0.0);
        EXPECT_FALSE(menu_swatches_draw());
        EXPECT_EQ(level->level_height, c.height) << c.colours;
    }
    swatch_list = saved;
    Object::Destroy(level);
}

class Transitions : public Menus {
  protected:
    void SetUp() override {
        Menus::SetUp();
        transition_list = ds_list_create();
        for (const char* n : {"linear", "instant", "bezier", "curve"}) ds_list_add_value(VarType(n));
        for (const char* kind : {"easein", "easeout", "easeinout"})
            for (const char* f : {"quad", "cubic", "quart", "quint", "sine", "expo", "circ", "elastic", "back", "bounce"})
                ds_list_add_value(VarType(StringType::FromQString(QLatin1String(kind) + QLatin1String(f))));
    }
    void TearDown() override {
        ds_list_destroy(transition_list);
        Menus::TearDown();
    }
    void ds_list_add_value(const VarType& v) { DsFindList(VarType(transition_list))->Append(v); }
    // (x, y) of the cell drawn for a name.
    std::pair<double, double> Cell(const char* name) {
        for (const auto& call : Recorded(TransitionButton))
            if (call[2] == VarType(name)) return {call[0].ToReal(), call[1].ToReal()};
        return {-1, -1};
    }
};

TEST_F(Transitions, WholePickerGridAndHeight) {
    EXPECT_EQ(menu_transitions(100, 50, 244, 0), VarType(int64_t(-4)));
    EXPECT_EQ(a->layout_y.ToReal(), 50 + 438);
    EXPECT_EQ(Cell("curve").first, 100 + 12 + 3 * 46) << "curve stays in the fourth column";
    EXPECT_EQ(Cell("easeinsine").first, 100 + 12 + 4 * 46);
    EXPECT_EQ(Cell("easeinexpo").first, 100 + 12) << "a row holds five at width 244";
    EXPECT_EQ(Cell("easeinexpo").second, Cell("easeinquad").second + 46);
    Recorded(TransitionButton).clear();
    menu_transition_easeinout(0, 0, 244, 0);
    EXPECT_EQ(a->layout_y.ToReal(), 202);
    EXPECT_EQ(Cell("curve").first, 12 + 46) << "after the bezier cell";
}

TEST_F(Transitions, AChoiceIsAppliedAndClosesItsHost) {
    button.callable = ScriptCallable{[](int64_t, int64_t, const VarArgs& args) {
                                         return VarType(args[2] == VarType("easeinback") ? 1.0 : 0.0);
                                     },
                                     TransitionButton};
    // No host being drawn: applied, nothing closed.
    a->menu_current = VarType(int64_t(-4));
    EXPECT_EQ(menu_transitions(0, 0, 244, 0), VarType(true));
    ASSERT_EQ(Recorded(ApplyTransition).size(), 1u);
    EXPECT_EQ(Recorded(ApplyTransition)[0][0], VarType("easeinback"));

    obj_menu& m = MenuOf(MenuOpen(VarType("frameeditortransition"), 4, VarType(int64_t(-4)), VarType(int64_t(0)), 0, 0, 244, 24));
    a->menu_current = VarType(m.id);
    menu_transitions(0, 0, 244, 0);
    EXPECT_EQ(m.menu_ani_type, StringType::FromCStr("hide"));

    a->context_menu_name = VarType("timeline");
    menu_transitions(0, 0, 244, 0);
    EXPECT_EQ(Recorded(CloseContext).size(), 1u);
    EXPECT_EQ(Recorded(ApplyTransition).size(), 3u);
}

}  // namespace
}  // namespace Testing
}  // namespace CppProject
