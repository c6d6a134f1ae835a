// Building lists of rows: rows go into the list being built and nowhere else,
// action buttons are stored as seven entries per button on their side, and
// destroying a list takes its rows and their action lists with it.
#include "scripts/ui/lists/list_model.h"

#include "generated/project/objects/object_types.h"
#include "project/objects/object_catalogue.h"
#include "project/objects/object_events.h"
#include "runtime/builtins/ds_builtins.h"
#include "runtime/core/ds_entry.h"
#include "runtime/core/list.h"
#include "runtime/core/script.h"

#include <gtest/gtest.h>

#include <vector>

namespace CppProject {

void app_startup_interface_lists();
extern VarType list_edit;
extern VarType list_item_last;
extern VarType list_item_script;

namespace {

VarType NoOp(int64_t, int64_t, const VarArgs&) { return VarType(); }

obj_list* ListOf(int64_t id) {
    return static_cast<obj_list*>(Asset::Find(id, AssetKey(AssetKind::Object, obj_list::TypeNumber)));
}
obj_list_item* RowOf(int64_t id) {
    return static_cast<obj_list_item*>(Asset::Find(id, AssetKey(AssetKind::Object, obj_list_item::TypeNumber)));
}

int64_t Add(std::vector<VarType> args) { return list_item_add(VarArgs(args.data(), args.data() + args.size())); }
void AddAction(std::vector<VarType> args) { list_item_add_action(VarArgs(args.data(), args.data() + args.size())); }

class ListModel : public ::testing::Test {
  protected:
    void SetUp() override {
        const TypeInfo* types = TypeTable();
        for (int64_t i = 0; i < TypeTableSize(); i++)
            for (const char* event : {types[i].createEvent, types[i].destroyEvent})
                if (event && QLatin1String(event) != QLatin1String("list_event_destroy") &&
                    QLatin1String(event) != QLatin1String("list_item_event_destroy"))
                    ObjectEvents::Bind(QString::fromLatin1(event), ScriptCallable{&NoOp, nullptr});
        app_startup_interface_lists();
    }
    void TearDown() override { Object::FreeDestroyed(); }
};

TEST_F(ListModel, RowsGoIntoTheListBeingBuiltOnly) {
    const int64_t free = Add({VarType("loose"), VarType(int64_t(1))});
    ASSERT_NE(RowOf(free), nullptr);
    EXPECT_EQ(RowOf(free)->list, -4) << "no list open: a free-standing row";

    const int64_t made = list_new();
    EXPECT_EQ(list_edit, VarType(int64_t(-4))) << "list_new leaves the list being built alone";
    list_init_start();
    const int64_t open = list_edit.ToInt();
    ASSERT_NE(open, made);
    const int64_t a = Add({VarType("stone"), VarType(int64_t(1))});
    const int64_t b = Add({VarType("oak"), VarType("planks"), VarType("Ctrl+O"), VarType(int64_t(7)), VarType(int64_t(3)),
                           VarType(2.0), VarType(int64_t(12)), VarType(true), VarType(false)});
    EXPECT_EQ(list_item_last, VarType(b));

    ASSERT_EQ(ds_list_size(ListOf(open)->item), 2);
    EXPECT_EQ(ds_list_find_value(ListOf(open)->item, 0), VarType(a));
    EXPECT_EQ(ds_list_find_value(ListOf(open)->item, 1), VarType(b));
    EXPECT_EQ(ds_list_size(ListOf(made)->item), 0);
    EXPECT_EQ(RowOf(a)->list, open);

    // Defaults of the short form, the arguments of the long one.
    const obj_list_item& s = *RowOf(a);
    EXPECT_EQ(s.caption, VarType(""));
    EXPECT_EQ(s.thumbnail, VarType(int64_t(-4)));
    EXPECT_EQ(s.script, VarType(int64_t(-4)));
    EXPECT_FALSE(s.divider);
    EXPECT_TRUE(s.interactive);
    const obj_list_item& l = *RowOf(b);
    EXPECT_EQ(l.caption, VarType("Ctrl+O"));
    EXPECT_EQ(l.icon_right, 2);
    EXPECT_EQ(l.script, VarType(int64_t(12)));
    EXPECT_TRUE(l.divider);
    EXPECT_FALSE(l.interactive);

    list_edit = VarType(int64_t(-4));
    list_destroy(VarType(made));
    list_destroy(VarType(open));
    Object::Destroy(RowOf(free));
}

TEST_F(ListModel, ActionsAreSevenEntriesOnTheirSide) {
    const int64_t row = Add({VarType("row"), VarType(int64_t(0))});
    AddAction({VarType(row), VarType("pin"), VarType(int64_t(5)), VarType(true), VarType(int64_t(9)), VarType(2.0),
               VarType("right")});
    AddAction({VarType(row), VarType("eye"), VarType(int64_t(6)), VarType(false), VarType("v"), VarType(int64_t(4)),
               VarType("Right"), VarType("tipid"), VarType(int64_t(3))});
    const obj_list_item& r = *RowOf(row);
    ASSERT_NE(r.actions_right, -4);
    ASSERT_NE(r.actions_left, -4) << "only exactly \"right\" is the right side";
    const std::vector<VarType> right = {VarType("pin"), VarType(true), VarType(int64_t(9)), VarType(int64_t(2)),
                                        VarType(int64_t(5)), VarType("pin"), VarType(int64_t(-4))};
    const std::vector<VarType> left = {VarType("eye"), VarType(false), VarType("v"), VarType(int64_t(4)),
                                       VarType(int64_t(6)), VarType("tipid"), VarType(int64_t(3))};
    ASSERT_EQ(ds_list_size(r.actions_right), 7);
    ASSERT_EQ(ds_list_size(r.actions_left), 7);
    for (int i = 0; i < 7; ++i) {
        EXPECT_EQ(ds_list_find_value(r.actions_right, i), right[i]) << "right entry " << i;
        EXPECT_EQ(ds_list_find_value(r.actions_left, i), left[i]) << "left entry " << i;
    }
    Object::Destroy(RowOf(row));
}

TEST_F(ListModel, DestroyingAListTakesItsRowsAndTheirActions) {
    list_init_start();
    const int64_t list = list_edit.ToInt();
    const int64_t items = ListOf(list)->item;
    const int64_t a = Add({VarType("a"), VarType(int64_t(1))});
    const int64_t b = Add({VarType("b"), VarType(int64_t(2))});
    AddAction({VarType(b), VarType("x"), VarType(int64_t(1)), VarType(false), VarType(int64_t(0)), VarType(int64_t(-4)),
               VarType("left")});
    const int64_t actions = RowOf(b)->actions_left;
    list_edit = VarType(int64_t(-4));

    list_destroy(VarType(list));
    for (int64_t id : {a, b}) EXPECT_FALSE(RowOf(id) && RowOf(id)->IsLive()) << "row " << id;
    EXPECT_FALSE(ListOf(list) && ListOf(list)->IsLive());
    EXPECT_EQ(DsFindList(VarType(items)), nullptr);
    EXPECT_EQ(DsFindList(VarType(actions)), nullptr);
    list_destroy(VarType(list));  // already gone: nothing happens
    list_destroy(VarType("not a list"));
}

TEST_F(ListModel, AddingToAListThatIsGoneIsAnError) {
    list_init_start();
    const int64_t list = list_edit.ToInt();
    list_destroy(VarType(list));
    try {
        Add({VarType("a"), VarType(int64_t(1))});
        FAIL() << "no error";
    } catch (const QString& text) {
        EXPECT_TRUE(text.contains(QLatin1String("list_item_add")) && text.contains(QLatin1String("does not exist")))
            << text.toStdString();
    }
    list_edit = VarType(int64_t(-4));
}

TEST_F(ListModel, NoChosenActionRunsNothing) {
    ASSERT_EQ(list_item_script, VarType(int64_t(-4)));
    app_update_lists(ScriptScope{});
    EXPECT_EQ(list_item_script, VarType(int64_t(-4)));
}

}  // namespace
}  // namespace CppProject
