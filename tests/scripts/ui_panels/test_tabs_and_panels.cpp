// Tabs and their categories (order, moves, visibility), the tab lists of the
// panels (adding, removing, tidying), and the layout cursor's rows.
#include "tests/scripts/ui_panels/panels_fixture.h"

#include "scripts/ui/tab/layout_cursor.h"

namespace CppProject::Testing {
namespace {

class Categories : public PanelsTest {
  protected:
    void SetUp() override {
        PanelsTest::SetUp();
        tab = &NewTab();
        for (const char* name : {"A", "B", "C", "D", "E"}) {
            const VarType id = CallScriptNamedOn("tab_add_category", tab->id,
                                                 {VarType(name), VarType(int64_t(0)), VarType(int64_t(-4)), VarType(true)},
                                                 "Categories");
            ids[name[0]] = id;
        }
        state->setting_advanced_mode = 0;
    }
    QString Order() {
        QStringList names;
        const ArrType got = tab_category_order_get(VarType(tab->id));
        for (int64_t i = 0; i < got.length; ++i) names << got.Get(i).ToStr().ToQString();
        return names.join(QLatin1Char(' '));
    }
    static VarType Names(std::initializer_list<VarType> names) {
        ArrType out;
        for (const VarType& n : names) out.Push(n);
        return VarType(out);
    }
    bool Move(char c, double offset, bool apply) { return tab_category_move(VarType(tab->id), ids[c], offset, apply); }
    obj_category& Category(char c) {
        return *static_cast<obj_category*>(Asset::Find(ids[c].ToInt(), AssetKey(AssetKind::Object, obj_category::TypeNumber)));
    }

    obj_tab* tab = nullptr;
    std::map<char, VarType> ids;
};

TEST_F(Categories, AddedInOrderAndBelongToTheirTab) {
    EXPECT_EQ(tab->category_list_amount, 5);
    EXPECT_EQ(Order(), QStringLiteral("A B C D E"));
    EXPECT_EQ(Category('C').category_tab, tab->id);
    EXPECT_TRUE(Category('C').enabled);
    EXPECT_EQ(Category('C').show, 1);
}

TEST_F(Categories, StoredOrderPutsMissingOnesBehindTheirPredecessor) {
    tab_category_order_init(VarType(tab->id), Names({VarType("D"), VarType("nosuch"), VarType("A")}));
    EXPECT_EQ(Order(), QStringLiteral("D E A B C"));
    EXPECT_TRUE(tab->category_reorder);
    // Repeats and non-strings are skipped; the empty order restores the default.
    tab_category_order_apply(VarType(tab->id), Names({VarType("E"), VarType(int64_t(3)), VarType("E"), VarType("B")}));
    EXPECT_EQ(Order(), QStringLiteral("A E B C D"));
    const QString before = Order();
    tab_category_order_apply(VarType(tab->id), Names({}));
    EXPECT_EQ(Order(), QStringLiteral("A B C D E"));
    ArrType again;
    for (const QString& n : before.split(QLatin1Char(' '))) again.Push(VarType(StringType::FromQString(n)));
    tab_category_order_apply(VarType(tab->id), VarType(again));
    EXPECT_EQ(Order(), before);
}

TEST_F(Categories, OrderOfATabNeverInitialisedIsLeftAlone) {
    tab_category_order_apply(VarType(tab->id), Names({VarType("E")}));
    EXPECT_EQ(Order(), QStringLiteral("A B C D E"));
}

TEST_F(Categories, MovesCountOnlyVisibleCategories) {
    tab_category_order_init(VarType(tab->id), Names({VarType("D"), VarType("E"), VarType("A"), VarType("B"), VarType("C")}));
    Category('C').enabled = false;
    EXPECT_TRUE(Move('B', -1, true));
    EXPECT_EQ(Order(), QStringLiteral("D E B A C"));
    for (bool apply : {false, true}) {
        EXPECT_FALSE(Move('A', 1, apply)) << "A is the last visible one";
        EXPECT_EQ(Order(), QStringLiteral("D E B A C"));
    }
    EXPECT_TRUE(Move('D', 1, false));
    EXPECT_EQ(Order(), QStringLiteral("D E B A C")) << "asking changes nothing";
    EXPECT_TRUE(Move('D', 1, true));
    EXPECT_EQ(Order(), QStringLiteral("E D B A C"));
    // To the very top or bottom, hidden ones included.
    tab_category_order_apply(VarType(tab->id), Names({VarType("E"), VarType("D"), VarType("B"), VarType("A"), VarType("C")}));
    EXPECT_TRUE(Move('A', -100000000, true));
    EXPECT_EQ(Order(), QStringLiteral("A E D B C"));
    EXPECT_TRUE(Move('E', 100000000, true));
    EXPECT_EQ(Order(), QStringLiteral("A D B C E"));
    EXPECT_FALSE(Move('A', -1, true));
    EXPECT_EQ(tab->category_list_amount, 5);
}

TEST_F(Categories, AdvancedOnlyCategoriesShowInAdvancedMode) {
    obj_tab& frame = NewTab();
    state->frame_editor_tab = frame.id;
    frame.item = ids['B'].ToInt();
    frame.text = ids['D'];
    EXPECT_FALSE(tab_category_visible(ids['B']));
    EXPECT_FALSE(tab_category_visible(ids['D']));
    EXPECT_TRUE(tab_category_visible(ids['A']));
    state->setting_advanced_mode = 1;
    EXPECT_TRUE(tab_category_visible(ids['B']));
    Category('B').enabled = false;
    EXPECT_FALSE(tab_category_visible(ids['B'])) << "disabled stays hidden";
}

TEST_F(Categories, StoreKeepsTheEditorOrderInItsSettingAndSaves) {
    state->frame_editor_tab = tab->id;
    tab_category_order_init(VarType(tab->id),
                            Names({VarType("C"), VarType("E"), VarType("D"), VarType("B"), VarType("A")}));
    tab_category_order_store(VarType(tab->id));
    ASSERT_EQ(state->setting_frame_editor_category_order.length, 5);
    EXPECT_EQ(state->setting_frame_editor_category_order.Get(0).ToStr().ToQString(), QStringLiteral("C"));
    EXPECT_EQ(std::count(Record().calls.begin(), Record().calls.end(), "settings_save"), 1);
}

class TabLists : public PanelsTest {};

TEST_F(TabLists, AddInsertsSelectsAndDocks) {
    obj_panel& p = Panel("left");
    obj_tab &a = NewTab(), &b = NewTab(), &c = NewTab(), &x = NewTab();
    for (obj_tab* t : {&a, &b, &c}) panel_tab_list_add(VarType(p.id), p.tab_list_amount, VarType(t->id));
    panel_tab_list_add(VarType(p.id), 1, VarType(x.id));
    EXPECT_EQ(List(p), (std::vector<int64_t>{a.id, x.id, b.id, c.id}));
    EXPECT_EQ(p.tab_selected.ToInt(), 1);
    EXPECT_EQ(x.panel.ToInt(), p.id);
    EXPECT_EQ(x.panel_last.ToInt(), p.id);

    // A window panel takes the tab but leaves its docking panel.
    obj_panel& window = *LiveInstance<obj_panel>(VarType(tab_window_panel(3)));
    panel_tab_list_add(VarType(window.id), 0, VarType(x.id));
    EXPECT_EQ(x.panel.ToInt(), window.id);
    EXPECT_EQ(x.panel_last.ToInt(), p.id);
}

TEST_F(TabLists, RemoveClosesTheGapAndKeepsTheIndex) {
    obj_panel& p = Panel("left");
    obj_tab &a = NewTab(), &b = NewTab(), &c = NewTab();
    struct Case {
        obj_tab* removed;
        int64_t selected;
        std::vector<int64_t> left;
        int64_t selectedAfter;
    };
    const Case cases[] = {{&a, 1, {b.id, c.id}, 1}, {&c, 2, {a.id, b.id}, 1}, {&b, 0, {a.id, c.id}, 0}};
    for (const Case& k : cases) {
        p.tab_list_amount = 0;
        for (obj_tab* t : {&a, &b, &c}) panel_tab_list_add(VarType(p.id), p.tab_list_amount, VarType(t->id));
        p.tab_selected = VarType(k.selected);
        panel_tab_list_remove(VarType(p.id), VarType(k.removed->id));
        EXPECT_EQ(List(p), k.left);
        EXPECT_EQ(p.tab_selected.ToInt(), k.selectedAfter);
    }
    p.tab_list_amount = 0;
    panel_tab_list_add(VarType(p.id), 0, VarType(a.id));
    panel_tab_list_remove(VarType(p.id), VarType(a.id));
    EXPECT_EQ(p.tab_list_amount, 0);
    EXPECT_EQ(p.tab_selected.ToInt(), -1);
}

TEST_F(TabLists, RemovingATabTheListDoesNotHoldChangesNothing) {
    obj_panel& p = Panel("left");
    obj_tab &a = NewTab(), &b = NewTab(), &stranger = NewTab();
    panel_tab_list_add(VarType(p.id), 0, VarType(a.id));
    panel_tab_list_add(VarType(p.id), 1, VarType(b.id));
    panel_tab_list_remove(VarType(p.id), VarType(stranger.id));
    EXPECT_EQ(List(p), (std::vector<int64_t>{a.id, b.id}));
    EXPECT_EQ(p.tab_selected.ToInt(), 1);
}

TEST_F(TabLists, TidyRemovesUntitledTabsAndSparesTheOpenModelEditor) {
    obj_panel& p = Panel("right");
    obj_tab &untitled1 = NewTab(), &titled = TitledTab(), &untitled2 = NewTab();
    for (obj_tab* t : {&untitled1, &titled, &untitled2}) {
        t->show = 1;
        panel_tab_list_add(VarType(p.id), p.tab_list_amount, VarType(t->id));
    }
    panel_tabs_tidy(VarType(p.id));
    EXPECT_EQ(List(p), (std::vector<int64_t>{titled.id}));
    EXPECT_EQ(untitled1.show, 0);
    EXPECT_EQ(untitled2.show, 0);

    obj_tab& editor = NewTab(7);
    state->model_editor_tab = editor.id;
    state->model_edit_document = -1;
    state->model_edit_mode = true;
    panel_tab_list_add(VarType(p.id), 1, VarType(editor.id));
    panel_tabs_tidy(VarType(p.id));
    EXPECT_EQ(p.tab_list_amount, 2) << "kept while the model editor is open";
    state->model_edit_mode = false;
    panel_tabs_tidy(VarType(p.id));
    EXPECT_EQ(List(p), (std::vector<int64_t>{titled.id}));
}

TEST_F(TabLists, ShowAppendsOnceAndCloseTakesOut) {
    obj_panel& p = Panel("right");
    obj_tab& t = TitledTab();
    t.panel = VarType(p.id);
    tab_show(VarType(t.id));
    tab_show(VarType(t.id));
    EXPECT_EQ(List(p), (std::vector<int64_t>{t.id}));
    EXPECT_EQ(t.show, 1);
    state->tab_move = VarType(t.id);
    tab_close(VarType(t.id));
    EXPECT_EQ(p.tab_list_amount, 0);
    EXPECT_EQ(t.show, 0);
    EXPECT_EQ(state->tab_move.ToInt(), -4);
    tab_close(VarType(t.id));  // a hidden tab: nothing
    EXPECT_EQ(p.tab_list_amount, 0);
}

// The rows of the layout cursor: spacing and the column split.
TEST_F(TabLists, LayoutCursorRowsAndColumns) {
    state->layout_x = VarType(10.0);
    state->layout_width = VarType(300.0);
    state->columns_active = VarType(false);
    state->columns_count = VarType(int64_t(2));
    const struct {
        VarType spacing;
        double moved;
    } rows[] = {{VarType(true), 38}, {VarType(false), 30}, {VarType(int64_t(-2)), 14}};
    for (const auto& row : rows) {
        state->layout_y = VarType(0.0);
        tab_control(30);
        tab_next(row.spacing);
        EXPECT_EQ(state->layout_y.ToReal(), row.moved);
    }
    state->layout_y = VarType(0.0);
    tab_set_collumns(VarType(true), VarType());
    tab_control(24);
    EXPECT_EQ(state->layout_x.ToReal(), 10);
    EXPECT_EQ(state->layout_width.ToReal(), 146);
    tab_next(VarType(true));
    EXPECT_EQ(state->layout_y.ToReal(), 0) << "the next column of the same row";
    tab_control(24);
    EXPECT_EQ(state->layout_x.ToReal(), 10 + 154);
    tab_next(VarType(true));
    EXPECT_EQ(state->layout_x.ToReal(), 10);
    EXPECT_EQ(state->layout_y.ToReal(), 32);
    tab_set_collumns(VarType(false), VarType());
    EXPECT_EQ(state->layout_width.ToReal(), 300);
}

}  // namespace
}  // namespace CppProject::Testing
