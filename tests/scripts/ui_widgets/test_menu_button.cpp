// The menu button: the side a menu opens to and its rows, opening a menu
// record on a release, and Ctrl with the wheel stepping the value round the
// list as a pending choice.
#include "tests/scripts/ui_widgets/widgets_fixture.h"

#include "runtime/builtins/input_state.h"
#include "runtime/core/ds_entry.h"
#include "runtime/core/list.h"
#include "scripts/ui/lists/list_model.h"
#include "scripts/ui/menu_button/menu_button.h"

namespace CppProject {

extern VarType list_item_script;
extern VarType list_item_value;

namespace {

TEST(MenuButtonDirection, TheSideWithRoomAndAtLeastOneRow) {
    struct Case {
        double y, height, window;
        bool up;
        int64_t rows;
    } cases[] = {
        {600, 24, 800, true, 22},  // 8 rows do not fit below, more room above
        {500, 24, 800, false, 10},
        {50, 24, 250, false, 6},   // 8 do not fit below, but above is smaller
        {10, 24, 30, true, 1},     // no whole row anywhere: still one
    };
    for (const Case& c : cases) {
        const MenuDirection d = menu_button_direction(c.y, c.height, c.window);
        EXPECT_EQ(d.up, c.up) << c.y << " in " << c.window;
        EXPECT_EQ(d.rows, c.rows) << c.y << " in " << c.window;
    }
}

class MenuButton : public Testing::WidgetFixture {
  protected:
    void SetUp() override {
        Testing::WidgetFixture::SetUp();
        ObjectEvents::Bind(QStringLiteral("menu_event_create"),
                           ScriptCallable{[](int64_t self, int64_t, const VarArgs&) {
                                              DsFindList(VarType(AppInstance->menu_list))->Append(VarType(self));
                                              return VarType();
                                          },
                                          "menu_event_create"});
        // As the menus' own events do: in the list while it exists.
        ObjectEvents::Bind(QStringLiteral("menu_event_destroy"),
                           ScriptCallable{[](int64_t self, int64_t, const VarArgs&) {
                                              const int64_t at = ds_list_find_index(AppInstance->menu_list, VarType(self));
                                              if (at >= 0) ds_list_delete(AppInstance->menu_list, at);
                                              return VarType();
                                          },
                                          "menu_event_destroy"});
        a->window_width = 256;
        a->window_height = 800;
        a->menu_list = ds_list_create();
        a->menu_model = VarType(int64_t(-4));
        a->menu_block = VarType(int64_t(-4));
        a->menu_bench = false;
        a->content_tab = VarType(int64_t(-4));
        a->popup = -4;
        a->popup_armor_editor = -4;
        a->content_height = VarType(800.0);
        list_item_script = VarType(int64_t(-4));
        list_item_value = VarType(int64_t(-4));
        InputState::ClearAll();
    }
    void TearDown() override {
        for (int64_t i = ds_list_size(a->menu_list) - 1; i >= 0; --i)
            if (Asset* m = Asset::Find(ds_list_find_value(a->menu_list, i).ToInt(),
                                       AssetKey(AssetKind::Object, obj_menu::TypeNumber)))
                Object::Destroy(static_cast<Object*>(m));
        ds_list_destroy(a->menu_list);
        InputState::ClearAll();
        Testing::WidgetFixture::TearDown();
    }
    bool Button(double y, const VarType& value) {
        VarType args[] = {VarType("menu"), VarType(int64_t(1)), VarType(10.0), VarType(y), VarType(100.0),
                          VarType(24.0),   value,               VarType("text"), Testing::Action()};
        try {
            return draw_button_menu(VarArgs(args, args + 9));
        } catch (const QString& e) {
            ADD_FAILURE() << e.toStdString();
            return false;
        }
    }
    obj_menu* Open() {
        if (ds_list_size(a->menu_list) != 1) return nullptr;
        return static_cast<obj_menu*>(
            Asset::Find(ds_list_find_value(a->menu_list, 0).ToInt(), AssetKey(AssetKind::Object, obj_menu::TypeNumber)));
    }

    static VarType Stand(int64_t, int64_t, const VarArgs&) { return VarType(); }
    // Three entries with the values 10, 20 and 30.
    Script lists{QStringLiteral("list_init"), Asset::IndexByName(QStringLiteral("list_init")),
                 ScriptCallable{[](int64_t, int64_t, const VarArgs&) {
                                    const int64_t id = list_new();
                                    auto* l = static_cast<obj_list*>(
                                        Asset::Find(id, AssetKey(AssetKind::Object, obj_list::TypeNumber)));
                                    for (int64_t v : {10, 20, 30}) {
                                        VarType item[] = {VarType("entry"), VarType(v)};
                                        const int64_t e = list_item_add(VarArgs(item, item + 2));
                                        DsFindList(VarType(l->item))->Append(VarType(e));
                                    }
                                    return VarType(id);
                                },
                                "list_init"}};
    Script itemDraw{QStringLiteral("list_item_draw"), Asset::IndexByName(QStringLiteral("list_item_draw")),
                    ScriptCallable{&Stand, "list_item_draw"}};
    Script focus{QStringLiteral("menu_focus_selected"), Asset::IndexByName(QStringLiteral("menu_focus_selected")),
                 ScriptCallable{&Stand, "menu_focus_selected"}};
    Script timelineEdit{QStringLiteral("menu_include_tl_edit_get"),
                        Asset::IndexByName(QStringLiteral("menu_include_tl_edit_get")),
                        ScriptCallable{&Stand, "menu_include_tl_edit_get"}};
    Script filter{QStringLiteral("list_value_filter"), Asset::IndexByName(QStringLiteral("list_value_filter")),
                  ScriptCallable{&Stand, "list_value_filter"}};
};

TEST_F(MenuButton, AReleaseOpensTheMenuTowardTheRoom) {
    for (const auto& [y, up, rows] : {std::tuple{600.0, true, 22.0}, std::tuple{500.0, false, 10.0}}) {
        MouseAt(50, y + 10);
        Mouse(false, true);
        a->interface_busy = VarType("");
        EXPECT_TRUE(Button(y, VarType(int64_t(20))));
        obj_menu* menu = Open();
        ASSERT_NE(menu, nullptr);
        EXPECT_EQ(menu->menu_flip, up ? 1 : 0) << y;
        EXPECT_EQ(menu->menu_step, rows) << y;
        EXPECT_EQ(menu->menu_count, 3);
        EXPECT_EQ(menu->menu_name, VarType("menu"));
        EXPECT_EQ(a->interface_busy, VarType("menu"));
        Object::Destroy(menu);
    }
}

TEST_F(MenuButton, CtrlAndTheWheelStepRoundTheList) {
    InputState::SetKeyState(InputState::KeyState(17), true);
    MouseAt(50, 510);
    struct Case {
        int64_t value;
        double wheel;
        int64_t chosen;
    } cases[] = {{30, 1, 10}, {10, -1, 30}, {20, 1, 30}, {99, 1, 20}};  // an unknown value counts from the first
    for (const Case& c : cases) {
        a->mouse_wheel = c.wheel;
        EXPECT_TRUE(Button(500, VarType(c.value)));
        EXPECT_EQ(list_item_value, VarType(c.chosen)) << c.value << " " << c.wheel;
        EXPECT_EQ(list_item_script, Testing::Action());
        EXPECT_EQ(ds_list_size(a->menu_list), 0) << "no menu opens";
    }
}

}  // namespace
}  // namespace CppProject
