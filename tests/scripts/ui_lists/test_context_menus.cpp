// The rows of the context menus built by name: the value and category
// menus by value kind and group, the text box menu, the toolbar menus'
// disabled rows, checks and recent projects, the tab category menu, and
// menus whose rows are not built yet.
#include "tests/scripts/ui_lists/lists_fixture.h"

#include <QDir>
#include <QFile>

namespace CppProject::Testing {
namespace {

class ContextMenus : public ListsTest {
  protected:
    void SetUp() override {
        ListsTest::SetUp();
        a->copy_groups = ds_list_create();
        for (int i = 0; i < 8; ++i) DsFindList(VarType(a->copy_groups))->Append(VarType(int64_t(-4)));
        a->copy_value_type = VarType(int64_t(0));
        a->timeline_list = ds_list_create();
        a->recent_list = ds_list_create();
        a->project_folder = StringType();
        a->current_screen = StringType();
        a->textbox_select_start = a->textbox_select_end = VarType(int64_t(0));
        for (const char* id : {"contextmenuvaluecut", "contextmenuvaluecopy", "contextmenuvaluepaste",
                               "contextmenuvaluereset", "contextmenugroupcopy", "contextmenugrouppaste",
                               "contextmenugroupreset", "contextmenugroupcopyglobalposition",
                               "contextmenugrouprandomizeposition", "contextmenugrouprandomizerotation",
                               "contextmenugrouprandomizescale", "contextmenugrouprandomizeall",
                               "contextmenusetcolor", "contextmenumixcolor", "contextmenupathsetlength",
                               "toolbareditundo", "toolbareditredo", "toolbarfilelastbackup",
                               "toolbarfilenewmodel", "toolbarfileimport", "contextmenucategorymoveup",
                               "contextmenucategorymovetop", "contextmenucategorymovedown",
                               "contextmenucategoryresetorder"})
            Text(id, id);
        StandIn("text_control_name", [](int64_t, int64_t, const VarArgs&) { return VarType(""); });
        StandIn("scene_anim_target", [](int64_t, int64_t, const VarArgs&) { return VarType(int64_t(-4)); });
        StandIn("model_export_root_of", [](int64_t, int64_t, const VarArgs&) { return VarType(int64_t(-4)); });
    }
    void TearDown() override {
        for (int64_t l : {a->copy_groups, a->timeline_list, a->recent_list}) ds_list_destroy(l);
        ListsTest::TearDown();
    }
    std::vector<QString> Texts(int64_t list) { return NamesOf(list); }
};

TEST_F(ContextMenus, GroupRowsFollowTheValueGroup) {
    const std::vector<QString> common = {"contextmenugroupcopy", "contextmenugrouppaste", "contextmenugroupreset"};
    struct Case {
        int64_t group;
        std::vector<QString> extra;
    };
    const Case cases[] = {
        {6, {"contextmenugrouprandomizeall"}},
        {1, {"contextmenugroupcopyglobalposition", "contextmenugrouprandomizeposition", "contextmenugrouprandomizeall"}},
        {2, {"contextmenugrouprandomizerotation", "contextmenugrouprandomizeall"}},
        {4, {}},
    };
    for (const Case& c : cases) {
        a->context_menu_group = c.group;
        const int64_t l = Menu("contextmenucategory");
        std::vector<QString> want = common;
        want.insert(want.end(), c.extra.begin(), c.extra.end());
        EXPECT_EQ(Texts(l), want) << "group " << c.group;
        obj_list_item* all = RowNamed(l, "contextmenugrouprandomizeall");
        if (all) {
            EXPECT_EQ(all->divider, c.group == 6) << "group " << c.group;
            EXPECT_EQ(all->value, VarType(c.group));
            EXPECT_EQ(all->script, VarType(Index("action_tl_randomize_show_group")));
        }
        EXPECT_FALSE(RowsOf(l)[0]->divider) << "a menu never starts with a divider";
    }
}

TEST_F(ContextMenus, PasteNeedsAClipboardOfTheFieldsKind) {
    struct Case {
        int64_t field, clipboard;
        bool disabled;
    };
    for (const Case c : {Case{0, 0, true}, Case{1, 1, false}, Case{1, 4, true}, Case{4, 4, false}}) {
        a->context_menu_value_type = VarType(c.field);
        a->copy_value_type = VarType(c.clipboard);
        a->copy_value = VarType(int64_t(12));
        StandIn("color_to_hex", [](int64_t, int64_t, const VarArgs&) { return VarType("#0C0000"); });
        const int64_t l = Menu("contextmenuvalue");
        EXPECT_EQ(RowNamed(l, "contextmenuvaluepaste")->inactive > 0, c.disabled) << c.field << " " << c.clipboard;
        // Colour fields end with the two swatch levels.
        const auto rows = RowsOf(l);
        EXPECT_EQ(rows.back()->context_menu == VarType("contextmenuswatchmix"), c.field == 4);
    }
    a->context_menu_value_type = VarType(int64_t(1));
    a->copy_value_type = VarType(int64_t(1));
    EXPECT_EQ(RowNamed(Menu("contextmenuvalue"), "contextmenuvaluepaste")->caption, VarType("12"));
}

TEST_F(ContextMenus, PathOffsetFieldStartsWithTheSetLengthRow) {
    a->context_menu_field = StringType::FromCStr("pathoffset");
    const int64_t l = Menu("contextmenuvalue");
    EXPECT_EQ(Texts(l)[0], QStringLiteral("contextmenupathsetlength"));
    EXPECT_TRUE(RowNamed(l, "contextmenuvaluecut")->divider);
}

TEST_F(ContextMenus, UndoAndRedoFollowTheHistory) {
    struct Case {
        double position, amount;
        bool undo, redo;  // enabled
    };
    for (const Case c : {Case{0, 0, false, false}, Case{1, 2, true, true}, Case{0, 2, true, false},
                         Case{2, 2, false, true}}) {
        a->history_position = c.position;
        a->history_amount = c.amount;
        const int64_t l = Menu("toolbaredit");
        EXPECT_EQ(RowNamed(l, "toolbareditundo")->inactive == 0, c.undo) << c.position << " of " << c.amount;
        EXPECT_EQ(RowNamed(l, "toolbareditredo")->inactive == 0, c.redo) << c.position << " of " << c.amount;
    }
}

TEST_F(ContextMenus, RecentLevelShowsTheTenNewest) {
    for (int i = 0; i < 12; ++i) {
        auto* r = Make<obj_recent>();
        r->name = VarType(StringType::FromQString(QStringLiteral("project %1").arg(i)));
        r->filename = VarType(StringType::FromQString(QStringLiteral("/p/%1.zbproject").arg(i)));
        DsFindList(VarType(a->recent_list))->Append(VarType(r->id));
    }
    const int64_t l = Menu("toolbarfilerecent");
    ASSERT_EQ(RowsOf(l).size(), 10u);
    EXPECT_EQ(Texts(l).front(), QStringLiteral("project 0"));
    EXPECT_EQ(Texts(l).back(), QStringLiteral("project 9"));
    EXPECT_EQ(RowsOf(l).back()->value, VarType("/p/9.zbproject"));
    EXPECT_EQ(RowsOf(l).back()->script, VarType(Index("action_toolbar_open")));
    ds_list_clear(a->recent_list);
    EXPECT_TRUE(RowsOf(Menu("toolbarfilerecent")).empty());
}

TEST_F(ContextMenus, FileMenuFollowsTheProjectAndTheScreen) {
    EXPECT_GT(RowNamed(Menu("toolbarfile"), "toolbarfilenewmodel")->inactive, 0) << "no project folder";
    const QString folder = dir.path() + "/Castle";
    ASSERT_TRUE(QDir().mkpath(folder));
    {
        QFile backup(folder + "/Castle.backup1");
        ASSERT_TRUE(backup.open(QIODevice::WriteOnly));
    }
    for (const QString& given : {folder, folder + "/"}) {
        a->project_folder = StringType::FromQString(given);
        const int64_t l = Menu("toolbarfile");
        EXPECT_EQ(RowNamed(l, "toolbarfilelastbackup")->inactive, 0) << given.toStdString();
        EXPECT_EQ(RowNamed(l, "toolbarfilenewmodel")->inactive, 0);
        EXPECT_EQ(RowsOf(l).size(), 15u);
        EXPECT_TRUE(RowNamed(l, "toolbarfilelastbackup")->value.type == VarType::TUndefined);
    }
    QFile::remove(folder + "/Castle.backup1");
    EXPECT_GT(RowNamed(Menu("toolbarfile"), "toolbarfilelastbackup")->inactive, 0);

    a->current_screen = StringType::FromCStr("startup");
    const int64_t l = Menu("toolbarfile");
    EXPECT_EQ(RowsOf(l).size(), 11u);
    EXPECT_EQ(RowNamed(l, "toolbarfileimport"), nullptr);
}

TEST_F(ContextMenus, CategoryMovesAreGreyedWhereTheCategoryCannotMove) {
    auto* category = Make<obj_category>();
    category->category_tab = 77;
    a->context_menu_value = VarType(category->id);
    StandIn("tab_category_move", [](int64_t, int64_t, const VarArgs& args) {
        return VarType(args[2].ToReal() > 0 && !args[3].ToBool());  // first in its tab: only down
    });
    const int64_t l = Menu("tabcategory");
    EXPECT_GT(RowNamed(l, "contextmenucategorymoveup")->inactive, 0);
    EXPECT_GT(RowNamed(l, "contextmenucategorymovetop")->inactive, 0);
    EXPECT_EQ(RowNamed(l, "contextmenucategorymovedown")->inactive, 0);
    EXPECT_EQ(RowNamed(l, "contextmenucategoryresetorder")->inactive, 0);
    EXPECT_EQ(RowNamed(l, "contextmenucategoryresetorder")->value, VarType(int64_t(77)));
}

TEST_F(ContextMenus, UnknownNamesGiveEmptyMenus) { EXPECT_TRUE(RowsOf(Menu("no such menu")).empty()); }

class TimelineMenus : public ContextMenus {
  protected:
    void SetUp() override {
        ContextMenus::SetUp();
        for (const char* id : {"contextmenutlmarkeradd", "contextmenutlkeyframestransition", "contextmenutlkeyframescut",
                               "contextmenutlkeyframespaste", "contextmenutlkeyframesselect", "contextmenutlkeyframeswalk",
                               "contextmenutladdfolder", "contextmenutlhidepreview", "contextmenutlshowpreview",
                               "contextmenutlhidefinal", "contextmenutlduplicate", "contextmenutlselectall",
                               "contextmenutlkeyframesselectregion"})
            Text(id, id);
        for (const char* name : {"marker_menu_items", "volume_voxel_menu_items"})
            StandIn(name, [](int64_t, int64_t, const VarArgs&) { return VarType(); });
        StandIn("kf_stretch_count", [](int64_t, int64_t, const VarArgs&) { return VarType(int64_t(0)); });
        StandIn("text_letters_root", [](int64_t, int64_t, const VarArgs&) { return VarType(int64_t(-4)); });
        a->marker_list = ds_list_create();
        a->timeline_region_start = VarType(int64_t(-4));
        a->walk_loop_file = a->run_loop_file = StringType();
    }
    void TearDown() override {
        ds_list_destroy(a->marker_list);
        ContextMenus::TearDown();
    }
};

TEST_F(TimelineMenus, KeyframeRowsFollowTheSelectionAndClipboard) {
    a->keyframes_selected = false;
    a->keyframe_clipboard_count = 0;
    int64_t l = Menu("timeline");
    EXPECT_EQ(Texts(l)[0], QStringLiteral("contextmenutlkeyframestransition"));
    EXPECT_FALSE(RowsOf(l)[0]->divider) << "the first row shows no divider";
    EXPECT_GT(RowsOf(l)[0]->inactive, 0);
    EXPECT_EQ(RowsOf(l)[0]->context_menu_script, Index("menu_transitions"));
    EXPECT_GT(RowNamed(l, "contextmenutlkeyframescut")->inactive, 0);
    EXPECT_GT(RowNamed(l, "contextmenutlkeyframespaste")->inactive, 0);
    EXPECT_EQ(RowNamed(l, "contextmenutlkeyframesselect")->inactive, 0);
    a->keyframes_selected = true;
    a->keyframe_clipboard_count = 2;
    l = Menu("timeline");
    EXPECT_EQ(RowNamed(l, "contextmenutlkeyframescut")->inactive, 0);
    EXPECT_EQ(RowNamed(l, "contextmenutlkeyframespaste")->inactive, 0);
}

TEST_F(TimelineMenus, MarkerRowIsGreyedWhereAMarkerStands) {
    auto* marker = Make<obj_marker>();
    marker->pos = VarType(int64_t(10));
    DsFindList(VarType(a->marker_list))->Append(VarType(marker->id));
    struct Case {
        bool shown;
        double frame;
        bool disabled;
    };
    for (const Case c : {Case{false, 3, true}, Case{true, 10.4, true}, Case{true, 10.6, false}}) {
        a->setting_timeline_show_markers = c.shown;
        a->timeline_marker = VarType(c.frame);
        EXPECT_EQ(RowNamed(Menu("timeline"), "contextmenutlmarkeradd")->inactive > 0, c.disabled) << c.frame;
    }
}

TEST_F(TimelineMenus, LoopRowsNeedAFileThatStaysWhereItWasFound) {
    QFile walk(dir.path() + "/walk.zbkeyframes");
    ASSERT_TRUE(walk.open(QIODevice::WriteOnly));
    walk.close();
    struct Case {
        QString path;
        bool enabled;
    };
    for (const Case& c : {Case{dir.path() + "/walk.zbkeyframes", true}, Case{dir.path() + "/none.zbkeyframes", false},
                          Case{dir.path() + "/sub/../walk.zbkeyframes", false}, Case{QString(), false}}) {
        a->walk_loop_file = StringType::FromQString(c.path);
        EXPECT_EQ(RowNamed(Menu("timeline"), "contextmenutlkeyframeswalk")->inactive == 0, c.enabled)
            << c.path.toStdString();
    }
}

TEST_F(TimelineMenus, TreeMenuOnEmptySpaceActsOnNothing) {
    a->context_menu_value = VarType(int64_t(-4));
    const int64_t l = Menu("timelinelist");
    EXPECT_EQ(RowNamed(l, "contextmenutladdfolder")->inactive, 0);
    EXPECT_EQ(RowNamed(l, "contextmenutlselectall")->inactive, 0);
    EXPECT_GT(RowNamed(l, "contextmenutlduplicate")->inactive, 0);
    EXPECT_NE(RowNamed(l, "contextmenutlhidepreview"), nullptr);
    EXPECT_NE(RowNamed(l, "contextmenutlhidefinal"), nullptr);
    EXPECT_EQ(Texts(l).size(), 17u) << "no colour tag row outside advanced mode, no letters row";

    a->timeline_region_start = VarType(int64_t(5));
    EXPECT_EQ(RowNamed(Menu("timelinelkeyframesselect"), "contextmenutlkeyframesselectregion")->inactive, 0);
    a->timeline_region_start = VarType(int64_t(-4));
    EXPECT_GT(RowNamed(Menu("timelinelkeyframesselect"), "contextmenutlkeyframesselectregion")->inactive, 0);
}

}  // namespace
}  // namespace CppProject::Testing
