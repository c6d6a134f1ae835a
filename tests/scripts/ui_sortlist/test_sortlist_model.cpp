// The sortable list's shown order: text-order sorting with stable ties in
// both directions, header clicks cycling the order, search, removal and
// clearing.
#include "scripts/ui/sortlist/sortlist.h"
#include "tests/scripts/ui_sortlist/sortlist_events.h"

#include "generated/project/objects/object_types.h"
#include "project/objects/object_catalogue.h"
#include "project/objects/object_events.h"
#include "runtime/builtins/ds_builtins.h"
#include "runtime/core/ds_entry.h"
#include "runtime/core/list.h"
#include "runtime/builtins/core/value_builtins.h"
#include "runtime/core/script.h"
#include "scripts/app/startup/startup.h"
#include "scripts/ui/scrollbar/scrollbar.h"

#include <gtest/gtest.h>

#include <vector>

namespace CppProject {

namespace {

using Testing::NoEvent;

class SortlistModel : public ::testing::Test {
  protected:
    void SetUp() override {
        Testing::BindListEvents();
        a = new app();
        try {
            list = new obj_sortlist();
        } catch (const QString& e) {
            FAIL() << e.toStdString();
        }
        id = VarType(list->id);
        sortlist_column_add(id, VarType("libname"), 0);
        sortlist_column_add(id, VarType("libinstances"), 0.65);
    }
    void TearDown() override {
        for (Object* o : made) Object::Destroy(o);
        Object::Destroy(list);
        Object::Destroy(a);
        Object::FreeDestroyed();
    }
    // A template in the list with its name and use count.
    int64_t Template(const char* name, int64_t count) {
        auto* t = new obj_template();
        t->name = VarType(name);
        t->count = count;
        made.push_back(t);
        sortlist_add(id, VarType(t->id), -1);
        return t->id;
    }
    // The names in the shown order.
    std::vector<QString> Shown() const {
        std::vector<QString> names;
        for (int64_t i = 0; i < ds_list_size(list->display_list); ++i)
            names.push_back(string(sortlist_column_get(id, ds_list_find_value(list->display_list, i), 0)).ToQString());
        return names;
    }
    void Search(const char* text) {
        auto* tbx = static_cast<obj_textbox*>(Asset::Find(list->tbx_search, AssetKey(AssetKind::Object, obj_textbox::TypeNumber, true)));
        tbx->text = VarType(text);
        list->sort_aux = text[0] != 0;  // searching
        sortlist_update(id);
    }

    app* a = nullptr;
    obj_sortlist* list = nullptr;
    VarType id;
    std::vector<Object*> made;
    // The start-up's text box constructor.
    Script newTextbox{QStringLiteral("new_textbox"), 3504,
                      ScriptCallable{[](int64_t, int64_t, const VarArgs& args) {
                                         auto* t = new obj_textbox();
                                         t->single_line = args[0].ToReal();
                                         t->max_length = args[1].ToInt();
                                         return VarType(t->id);
                                     },
                                     "new_textbox"}};
};

using Names = std::vector<QString>;

TEST_F(SortlistModel, CountsSortAsTextAndTiesKeepTheirOrderBothWays) {
    Template("one", 1);
    Template("two", 2);
    Template("ten", 10);
    Template("again", 2);
    list->sort_column = 1;
    list->sort_descending = false;
    sortlist_update(id);
    EXPECT_EQ(Shown(), (Names{"one", "ten", "two", "again"})) << "1, 10, 2, 2 as text";
    list->sort_descending = true;
    sortlist_update(id);
    EXPECT_EQ(Shown(), (Names{"two", "again", "ten", "one"})) << "equal keys keep their order descending too";
}

TEST_F(SortlistModel, HeaderClicksCycleAscendingDescendingUnsorted) {
    Template("b", 1);
    Template("a", 2);
    Template("c", 3);
    const Names added{"b", "a", "c"};
    struct Step {
        int64_t column, sortColumn;
        bool descending;
        Names shown;
    };
    const Step steps[] = {
        {0, 0, false, {"a", "b", "c"}},
        {0, 0, true, {"c", "b", "a"}},
        {0, -4, false, added},
        {0, 0, false, {"a", "b", "c"}},
        {0, 0, true, {"c", "b", "a"}},
        {1, 1, true, {"c", "a", "b"}},  // another column keeps the direction
    };
    for (const Step& s : steps) {
        sortlist_header_clicked(*list, s.column);
        EXPECT_EQ(list->sort_column, s.sortColumn);
        EXPECT_EQ(list->sort_descending, s.descending);
        EXPECT_EQ(Shown(), s.shown);
    }
}

TEST_F(SortlistModel, SearchMatchesAnyColumnAndClearKeepsTheFilter) {
    Template("Stone wall", 3);
    Template("Oak door", 31);
    Template("Window", 7);
    Search("o");
    EXPECT_EQ(Shown(), (Names{"Stone wall", "Oak door", "Window"}));
    Search("3");
    EXPECT_EQ(Shown(), (Names{"Stone wall", "Oak door"})) << "counts are searched as text";
    Search("WALL");
    EXPECT_EQ(Shown(), (Names{"Stone wall"})) << "case does not matter";
    DsFindList(VarType(list->filters))->Append(VarType("char"));
    sortlist_clear(id);
    EXPECT_EQ(list->sort_aux, 0) << "not searching";
    EXPECT_EQ(list->sort_column, -4);
    EXPECT_EQ(ds_list_size(list->list), 0);
    EXPECT_EQ(ds_list_size(list->filters), 1) << "the filter stays";
}

TEST_F(SortlistModel, TheTypeFilterKeepsTheTypesChosen) {
    const int64_t types = ds_list_create();
    for (const char* t : {"char", "block", "item"}) DsFindList(VarType(types))->Append(VarType(t));
    const int64_t saved = temp_type_list;
    temp_type_list = types;
    const int64_t a1 = Template("steve", 1), b1 = Template("stone", 1), c1 = Template("sword", 1);
    for (auto [t, type] : {std::pair{a1, 0}, {b1, 1}, {c1, 2}})
        static_cast<obj_template*>(Asset::Find(t, AssetKey(AssetKind::Object, obj_template::TypeNumber)))->type =
            VarType(int64_t(type));
    DsFindList(VarType(list->filters))->Append(VarType("block"));
    DsFindList(VarType(list->filters))->Append(VarType("item"));
    sortlist_update(id);
    EXPECT_EQ(Shown(), (Names{"stone", "sword"}));
    ds_list_clear(list->filters);
    sortlist_update(id);
    EXPECT_EQ(Shown(), (Names{"steve", "stone", "sword"})) << "no filter: every item";
    temp_type_list = saved;
    ds_list_destroy(types);
}

TEST_F(SortlistModel, RemoveReturnsTheNextSelection) {
    const int64_t first = Template("first", 1), middle = Template("middle", 1), last = Template("last", 1);
    list->sort_column = 0;
    sortlist_update(id);
    EXPECT_EQ(sortlist_remove(id, VarType(middle)), VarType(last)) << "the item now at its place";
    EXPECT_EQ(Shown(), (Names{"first", "last"}));
    EXPECT_EQ(sortlist_remove(id, VarType(last)), VarType(first)) << "removing the last gives the new last";
    EXPECT_EQ(sortlist_remove(id, VarType(int64_t(123456))), VarType(int64_t(-4))) << "not in the list";
    EXPECT_EQ(sortlist_remove(id, VarType(first)), VarType(int64_t(-4))) << "the list became empty";
}

TEST_F(SortlistModel, AddedItemsGoToTheEndUntilTheNextRebuild) {
    Template("b", 1);
    Template("c", 1);
    list->sort_column = 0;
    sortlist_update(id);
    Template("a", 1);
    EXPECT_EQ(Shown(), (Names{"b", "c", "a"}));
    sortlist_update(id);
    EXPECT_EQ(Shown(), (Names{"a", "b", "c"}));
}

TEST_F(SortlistModel, CellsOutsideTheColumnsOrOfUnknownKindsAreUndefined) {
    const int64_t t = Template("x", 4);
    EXPECT_EQ(sortlist_column_get(id, VarType(t), 2).type, VarType::TUndefined);
    EXPECT_EQ(sortlist_column_get(id, VarType(t), -1).type, VarType::TUndefined);
    sortlist_column_add(id, VarType("nosuchcolumn"), 0.9);
    EXPECT_EQ(sortlist_column_get(id, VarType(t), 2).type, VarType::TUndefined);
    EXPECT_EQ(sortlist_column_get(id, VarType(t), 1), VarType(int64_t(4)));
}

}  // namespace
}  // namespace CppProject
