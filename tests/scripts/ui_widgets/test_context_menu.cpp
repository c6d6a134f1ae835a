// The context menu: a level's size from its items, the root's placement by
// the pointer and the window's edges, the remembered choice that reopens a
// menu on its paste item, and closing when the pointer goes far away.
#include "tests/scripts/ui_widgets/widgets_fixture.h"

#include "runtime/app/shell_globals.h"
#include "scripts/ui/context_menu/context_menu.h"
#include "scripts/ui/lists/list_model.h"

namespace CppProject {
namespace {

// The menus the test builds: items (true for a divider above) and width.
struct MenuShape {
    std::vector<bool> dividers;
    double width = 100;
    std::vector<VarType> scripts;
    std::vector<const char*> submenus;  // the submenu each item opens ("" none)
};
MenuShape& Shape() {
    static MenuShape shape;
    return shape;
}

class ContextMenu : public Testing::WidgetFixture {
  protected:
    void SetUp() override {
        Testing::WidgetFixture::SetUp();
        a->window_width = 256;
        a->window_height = 400;
        a->context_menu_name = VarType(StringType());
        a->context_menu_name_last = VarType(StringType());
        a->context_menu_last_script = VarType(int64_t(-4));
        a->context_menu_ani_type = StringType();
        a->toolbar_menu = false;
        a->context_menu_level_amount = 0;
        a->context_menu_levels = ds_list_create();
        Shape() = MenuShape();
    }
    void TearDown() override {
        context_menu_close();
        ds_list_destroy(a->context_menu_levels);
        Testing::WidgetFixture::TearDown();
    }
    obj_context_menu_level& Level(int64_t id) {
        return *static_cast<obj_context_menu_level*>(
            Asset::Find(id, AssetKey(AssetKind::Object, obj_context_menu_level::TypeNumber)));
    }
    obj_context_menu_level& Root() { return Level(ds_list_find_value(a->context_menu_levels, 0).ToInt()); }
    // A right click at the point over a registered area.
    bool RightClick(double x, double y) {
        a->interface_busy = VarType(StringType());
        MouseAt(x, y);
        a->mouse_right_pressed = true;
        VarType args[] = {VarType(0.0), VarType(0.0), VarType(256.0), VarType(400.0), VarType("menu")};
        const bool opened = context_menu_area(VarArgs(args, args + 5));
        a->mouse_right_pressed = false;
        return opened;
    }

    Script lists{QStringLiteral("list_init_context_menu"), Asset::IndexByName(QStringLiteral("list_init_context_menu")),
                 ScriptCallable{[](int64_t, int64_t, const VarArgs&) {
                                    const int64_t id = list_new();
                                    auto* l = static_cast<obj_list*>(
                                        Asset::Find(id, AssetKey(AssetKind::Object, obj_list::TypeNumber)));
                                    l->width = VarType(Shape().width);
                                    for (size_t i = 0; i < Shape().dividers.size(); ++i) {
                                        auto* item = new obj_list_item();
                                        item->divider = Shape().dividers[i];
                                        item->script = i < Shape().scripts.size() ? Shape().scripts[i] : VarType(int64_t(-4));
                                        item->context_menu = VarType(
                                            i < Shape().submenus.size() ? Shape().submenus[i] : "");
                                        item->context_menu_script = -4;
                                        DsFindList(VarType(l->item))->Append(VarType(item->id));
                                    }
                                    return VarType(id);
                                },
                                "list_init_context_menu"}};
    // The rows draw nothing here; the menu's own bookkeeping is under test.
    Script rows{QStringLiteral("list_item_draw"), Asset::IndexByName(QStringLiteral("list_item_draw")),
                ScriptCallable{[](int64_t, int64_t, const VarArgs&) { return VarType(false); }, "list_item_draw"}};
};

TEST_F(ContextMenu, ALevelIsAsHighAsItsRowsAndDividers) {
    struct Case {
        std::vector<bool> dividers;
        double height;
    } cases[] = {{{}, 8}, {{false, false, false}, 80}, {{false, true, false, true}, 8 + 4 * 24 + 16}};
    a->toolbar_menu = true;  // placed as given
    for (const Case& c : cases) {
        Shape().dividers = c.dividers;
        const int64_t id = context_menu_add_level(VarType("menu"), 10, 10, VarType(int64_t(-4)));
        EXPECT_EQ(Level(id).level_height, c.height);
        EXPECT_EQ(Level(id).level_width.ToReal(), 108) << "the list's width and 8";
        context_menu_close();
        a->context_menu_level_amount = 0;
    }
}

TEST_F(ContextMenu, TheRootStaysInsideTheWindow) {
    struct Case {
        double mx, my, x, y, flip;
    } cases[] = {
        {120, 40, 120 + 1 - 76, 40 - 4 - 12, 0},  // left of the pointer, first row under it
        {0, 40, 32, 24, 0},                       // a negative left edge goes to 32
        {250, 40, 256 - 108, 24, 0},              // its right edge at the window's
        {120, 380, 45, 400 - 80 - 32, 1},         // lifted above the bottom and flipped
    };
    Shape().dividers = {false, false, false};
    for (const Case& c : cases) {
        ASSERT_TRUE(RightClick(c.mx, c.my));
        EXPECT_EQ(Root().level_x.ToReal(), c.x) << c.mx << "," << c.my;
        EXPECT_EQ(Root().level_y.ToReal(), c.y) << c.mx << "," << c.my;
        EXPECT_EQ(Root().level_fade, c.flip);
        EXPECT_EQ(a->interface_busy, VarType("contextmenu"));
    }
}

TEST_F(ContextMenu, ACopyChoiceReopensOnThePasteItem) {
    const VarType copy(Asset::IndexByName(QStringLiteral("action_value_copy")));
    const VarType paste(Asset::IndexByName(QStringLiteral("action_value_paste")));
    Shape().dividers = {false, false, true, false};
    Shape().scripts = {copy, VarType(int64_t(-4)), paste, VarType(int64_t(-4))};
    ASSERT_TRUE(RightClick(120, 60));
    const VarType items = VarType(
        static_cast<obj_list*>(Asset::Find(Root().level_list, AssetKey(AssetKind::Object, obj_list::TypeNumber)))->item);
    static_cast<obj_list_item*>(Asset::Find(ds_list_find_value(items.ToInt(), 0).ToInt(),
                                            AssetKey(AssetKind::Object, obj_list_item::TypeNumber)))
        ->submenu_open = true;  // the copy item was chosen
    context_menu_close();
    EXPECT_EQ(a->context_menu_last_script, paste);
    EXPECT_EQ(a->context_menu_name_last, VarType("menu"));

    ASSERT_TRUE(RightClick(120, 60));
    EXPECT_EQ(Root().level_y.ToReal(), 60 - 4 - (24 + 24 + 8) - 12) << "the paste item's middle under the pointer";
}

TEST_F(ContextMenu, FarFromTheMenuItClosesAtTheNextFrame) {
    ASSERT_TRUE(RightClick(120, 60));
    a->context_menu_busy_prev = VarType("before");
    const double right = Root().level_x.ToReal() + Root().level_width.ToReal();
    MouseAt(right + 64, 60);
    context_menu_draw();
    EXPECT_TRUE(a->context_menu_ani_type.Length() == 0) << "64 units out is still near";
    MouseAt(right + 65, 60);
    context_menu_draw();
    EXPECT_EQ(a->context_menu_ani_type, StringType::FromCStr("hide"));
    EXPECT_EQ(Root().open_amount.ToReal(), 0) << "no fade";
    EXPECT_EQ(a->context_menu_name, VarType("menu"));
    context_menu_draw();
    EXPECT_EQ(a->context_menu_name, VarType(StringType()));
    EXPECT_EQ(a->context_menu_level_amount, 0);
    EXPECT_EQ(a->interface_busy, VarType("before")) << "the busy state from before the menu";
}

TEST_F(ContextMenu, AHoveredItemOpensItsSubmenuAfterSixFrames) {
    const int64_t rate = target_frame_rate;
    target_frame_rate = 60;
    Shape().dividers = {false, false};
    Shape().submenus = {"", "sub"};
    ASSERT_TRUE(RightClick(120, 60));
    const double rowY = Root().level_y.ToReal() + 4 + 24 + 12;  // the second row's middle
    MouseAt(Root().level_x.ToReal() + 20, rowY);
    for (int frame = 1; frame <= 6; ++frame) {
        context_menu_draw();
        EXPECT_EQ(a->context_menu_level_amount, frame < 6 ? 1 : 2) << "frame " << frame;
    }
    const auto& sub = Level(ds_list_find_value(a->context_menu_levels, 1).ToInt());
    EXPECT_EQ(sub.name, VarType("sub"));
    EXPECT_EQ(sub.list_indent, VarType(int64_t(1))) << "its depth";

    // Leaving the item (and its submenu) for as long closes the submenu.
    MouseAt(Root().level_x.ToReal() + 20, Root().level_y.ToReal() + 4 + 12);
    for (int frame = 0; frame < 8 && a->context_menu_level_amount > 1; ++frame) context_menu_draw();
    EXPECT_EQ(a->context_menu_level_amount, 1);
    EXPECT_EQ(a->context_menu_name, VarType("menu")) << "the root stays";

    // A release on an item with no submenu closes the menu with the fade.
    Mouse(false, true);
    context_menu_draw();
    EXPECT_EQ(a->context_menu_ani_type, StringType::FromCStr("hide"));
    EXPECT_GT(Root().open_amount.ToReal(), 0);
    target_frame_rate = rate;
}

}  // namespace
}  // namespace CppProject
