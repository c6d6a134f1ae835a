// The sortable list drawn in a fake frame: the first row under the scroll
// offset, row clicks with and without deselecting, header clicks and the
// column divider's limits.
#include "scripts/ui/sortlist/sortlist.h"
#include "tests/scripts/ui_sortlist/sortlist_events.h"

#include "generated/project/objects/object_types.h"
#include "project/objects/object_catalogue.h"
#include "project/objects/object_events.h"
#include "runtime/builtins/app_natives.h"
#include "runtime/builtins/ds_builtins.h"
#include "runtime/builtins/input_state.h"
#include "runtime/builtins/core/value_builtins.h"
#include "runtime/core/script.h"
#include "scripts/ui/textbox/textbox.h"

#include <gtest/gtest.h>

#include <vector>

namespace CppProject {

namespace {

using Testing::NoEvent;

std::vector<VarType>* clicked = nullptr;

Script Quiet(const char* name, int64_t index) {
    return Script(QString::fromLatin1(name), index, ScriptCallable{&NoEvent, name});
}

class SortlistDraw : public ::testing::Test {
  protected:
    void SetUp() override {
        Testing::BindListEvents();
        a = new app();
        textbox_startup();
        a->content_x = a->content_y = VarType(int64_t(0));
        a->content_width = a->content_height = VarType(int64_t(2000));
        a->content_mouse_on = VarType(int64_t(1));
        a->interface_busy = VarType("");
        a->window_focus = VarType("");
        a->layout_row_height = 24;
        microAnimations.result = VarType(ArrType());
        clicked = &clicks;
        list = new obj_sortlist();
        id = VarType(list->id);
        list->script = VarType(int64_t(9991));
        sortlist_column_add(id, VarType("libname"), 0);
        sortlist_column_add(id, VarType("libinstances"), 0.5);
        sortlist_column_add(id, VarType("libname"), 0.8);
        for (int i = 0; i < 40; ++i) {
            auto* t = new obj_template();
            t->name = VarType(StringType::FromQString(QStringLiteral("item%1").arg(i)));
            made.push_back(t);
            sortlist_add(id, VarType(t->id), -1);
        }
        Mouse(-100, -100);
    }
    void TearDown() override {
        clicked = nullptr;
        for (Object* o : made) Object::Destroy(o);
        Object::Destroy(list);
        ds_list_destroy(a->tab_list);
        Object::Destroy(a);
        Object::FreeDestroyed();
    }
    void Mouse(double x, double y) {
        a->mouse_x = VarType(x);
        a->mouse_y = VarType(y);
    }
    // The list at (0, 0), 400 wide, with room for 10 rows.
    void Draw(const VarType& selected = VarType(int64_t(-4))) {
        a->mouse_cursor = 0;
        VarType args[] = {id, VarType(0.0), VarType(0.0), VarType(400.0), VarType(24.0 + 46 + 10 * 24), selected,
                          VarType(false)};
        sortlist_draw(VarArgs(args, args + 7));
        a->mouse_left_pressed = 0;
        a->mouse_left_released = false;
    }
    // Releases the button over the first row.
    void ClickFirstRow(const VarType& selected = VarType(int64_t(-4))) {
        Mouse(50, 32 + 24 + 10 + 5);
        a->mouse_left_released = true;
        Draw(selected);
    }
    int64_t Item(int64_t index) { return ds_list_find_value(list->display_list, index).ToInt(); }
    obj_scrollbar& Bar() {
        return *static_cast<obj_scrollbar*>(Asset::Find(list->scroll, AssetKey(AssetKind::Object, obj_scrollbar::TypeNumber)));
    }

    app* a = nullptr;
    obj_sortlist* list = nullptr;
    VarType id;
    std::vector<Object*> made;
    std::vector<VarType> clicks;
    Script newTextbox{QStringLiteral("new_textbox"), 3504,
                      ScriptCallable{[](int64_t, int64_t, const VarArgs&) { return VarType((new obj_textbox())->id); },
                                     "new_textbox"}};
    Script action{QStringLiteral("test_list_action"), 9991,
                  ScriptCallable{[](int64_t, int64_t, const VarArgs& args) {
                                     clicked->push_back(args[0]);
                                     return VarType();
                                 },
                                 "test_list_action"}};
    Script limit{QStringLiteral("string_limit_scripted"), 6610,
                 ScriptCallable{[](int64_t, int64_t, const VarArgs& args) { return args[0]; }, "string_limit_scripted"}};
    Script s1 = Quiet("microani_set", 3085), s2 = Quiet("microani_update", 3086), s3 = Quiet("draw_box_hover", 2000),
           s4 = Quiet("draw_image", 2001), s5 = Quiet("context_menu_area", 1915), s6 = Quiet("app_mouse_clear", 1580),
           s7 = Quiet("draw_line_ext", 2003), s8 = Quiet("draw_divide", 2004), s9 = Quiet("window_get_current", 7372);
};

TEST_F(SortlistDraw, RowsStartAtTheRoundedScrollOffset) {
    Bar().value = VarType(2.5 * 24);  // 2.5 rows: a half goes away from zero
    ClickFirstRow();
    ASSERT_EQ(clicks.size(), 1u);
    EXPECT_EQ(clicks[0].ToInt(), Item(3));
}

TEST_F(SortlistDraw, AClickOnTheSelectedRowDeselectsOnlyWhereAllowed) {
    const VarType first(Item(0));
    ClickFirstRow(first);
    list->click_select = true;
    ClickFirstRow(first);
    ClickFirstRow(VarType(Item(5)));
    ASSERT_EQ(clicks.size(), 3u);
    EXPECT_EQ(clicks[0], first) << "without can_deselect the item itself";
    EXPECT_EQ(clicks[1], VarType(int64_t(-4))) << "the selected row deselects";
    EXPECT_EQ(clicks[2], first) << "another row is chosen";
    EXPECT_EQ(a->window_focus, string(VarType(list->scroll))) << "the list takes the focus when it scrolls";
}

TEST_F(SortlistDraw, HeaderClicksSort) {
    Mouse(30, 32 + 4 + 10);  // over the first header button
    for (int i = 0; i < 3; ++i) {
        a->mouse_left_released = true;
        Draw();
    }
    EXPECT_EQ(list->sort_column, -4) << "ascending, descending, unsorted";
    a->mouse_left_released = true;
    Draw();
    EXPECT_EQ(list->sort_column, 0);
    EXPECT_EQ(Item(1), made[1]->id) << "item1 before item10 as text";
}

TEST_F(SortlistDraw, DividerDragsStopShortOfTheNeighbours) {
    struct Case {
        double moveBy, pos;
    };
    // The second column's edge at 0.5 between 0 and 0.8.
    for (const Case c : {Case{-400, 0.1}, Case{400, 0.7}}) {
        list->column_spare[1] = VarType(0.5);
        Mouse(200, 40);
        a->mouse_left = true;
        a->mouse_left_pressed = 1;
        a->mouse_click_x = 200;
        Draw();
        ASSERT_EQ(a->interface_busy.ToStr().ToQString(), "sortlist_resize");
        Mouse(200 + c.moveBy, 40);
        Draw();
        EXPECT_NEAR(list->column_spare.Get(1).ToReal(), c.pos, 1e-9) << c.moveBy;
        a->mouse_left = false;
        Draw();
        EXPECT_EQ(a->interface_busy.ToStr().ToQString(), "");
    }
}

TEST_F(SortlistDraw, ADividerDragEndsWhileTheListIsScrolledAway) {
    Mouse(200, 40);
    a->mouse_left = true;
    a->mouse_left_pressed = 1;
    Draw();
    ASSERT_EQ(a->interface_busy.ToStr().ToQString(), "sortlist_resize");
    a->content_y = VarType(int64_t(5000));  // the list is out of view
    a->mouse_left = false;
    Draw();
    EXPECT_EQ(a->interface_busy.ToStr().ToQString(), "") << "the interface takes the mouse again";
}

}  // namespace
}  // namespace CppProject
