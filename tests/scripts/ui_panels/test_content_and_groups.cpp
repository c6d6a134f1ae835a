// A tab's content as drawn: the category list's headers, gaps and dividers,
// the editors that draw nothing without an edited timeline, a list cut short
// when a category changes the edited timeline; collapsible groups; the
// sizing rows that measure captions; a tab window's frame; the workspace bar.
#include "tests/scripts/ui_panels/panels_gl_fixture.h"

#include "scripts/timeline/selection/selection.h"
#include "scripts/ui/tab/layout_cursor.h"

namespace CppProject::Testing {
namespace {

void tab_collapse_start_call() { CallScriptNamed("tab_collapse_start", {}, "Groups"); }
void tab_collapse_end_call(bool divider) { CallScriptNamed("tab_collapse_end", {VarType(divider)}, "Groups"); }

class Content : public PanelsGlTest {
  protected:
    void SetUp() override {
        PanelsGlTest::SetUp();
        if (HasFatalFailure()) return;
        s.Replace({"draw_subheader", "scrollbar_draw", "tab_preview"});
        Record().answers["draw_subheader"] = [this](const VarArgs& args) {
            headers.push_back(args[2].ToReal());
            return VarType();
        };
        Record().answers["scrollbar_draw"] = [this](const VarArgs& args) {
            lengths.push_back(args[5].ToReal());
            return VarType();
        };
        // The categories' script: one 24-high row.
        Record().answers["tab_preview"] = [this](const VarArgs&) {
            scripts.push_back(a->layout_y.ToReal());
            tab_control(24);
            tab_next(VarType(true));
            if (changeTimeline) tl_edit = 999999;
            return VarType();
        };
        s.Panel("left").size = VarType(int64_t(300));
        tab = &ShownTab("left", 3, a->properties_tab);
        a->setting_advanced_mode = 1;
        const VarType script(Asset::IndexByName(QStringLiteral("tab_preview")));
        for (auto [name, show, withScript] : {std::tuple{"A", true, true}, std::tuple{"B", false, true},
                                              std::tuple{"C", true, true}, std::tuple{"D", true, false}})
            CallScriptNamedOn("tab_add_category", tab->id,
                              {VarType(name), VarType(int64_t(0)), withScript ? script : VarType(int64_t(-4)), VarType(show)},
                              "Content");
        tl_edit = -4;
    }
    void TearDown() override {
        tl_edit = -4;
        PanelsGlTest::TearDown();
    }
    void Draw() {
        headers.clear(), scripts.clear(), lengths.clear();
        Frame(-100, -100, false);
    }
    obj_tab* tab = nullptr;
    std::vector<double> headers, scripts, lengths;
    bool changeTimeline = false;
};

TEST_F(Content, CategoriesFollowEachOtherWithGapsAndDividersOnlyWhereUnfolded) {
    Draw();
    Draw();  // the panel shows from its second frame
    // The content starts below the 24-high strip at y 52: headers 28 high,
    // an unfolded category's rows 8 below its header, a divider and a gap of
    // 8 after them; a folded one is its header alone; one without a script
    // gets neither gap nor divider.
    EXPECT_EQ(headers, (std::vector<double>{58, 142, 170, 254}));
    EXPECT_EQ(scripts, (std::vector<double>{94, 206}));
    ASSERT_EQ(lengths.size(), 1u);
    EXPECT_EQ(lengths[0], 282 - 66 + 32) << "the drawn height plus 32";
}

TEST_F(Content, AScriptThatChangesTheEditedTimelineEndsTheList) {
    Draw();
    changeTimeline = true;
    Draw();
    EXPECT_EQ(headers, (std::vector<double>{58}));
    EXPECT_EQ(lengths.size(), 1u) << "the scrollbar is still drawn";
}

TEST_F(Content, TheEditorsDrawNothingWithoutAnEditedTimeline) {
    a->frame_editor_tab = tab->id;
    Draw();
    Draw();
    EXPECT_TRUE(headers.empty());
    EXPECT_TRUE(lengths.empty());
}

TEST_F(Content, ReorderingIsOfferedOnTheHeadersOnlyWhereEnabled) {
    Draw();
    a->mouse_x = VarType(100.0), a->mouse_y = VarType(400.0);
    headers.clear();
    panel_area_draw();
    EXPECT_EQ(std::count(Record().calls.begin(), Record().calls.end(), "context_menu_area"), 0);
    tab->category_reorder = true;
    panel_area_draw();
    EXPECT_EQ(std::count(Record().calls.begin(), Record().calls.end(), "context_menu_area"), 4);
}

class Groups : public PanelsGlTest {};

TEST_F(Groups, AGroupIndentsShadesAndClosesWithADivider) {
    a->content_x = VarType(0.0), a->content_y = VarType(0.0);
    a->content_width = VarType(200.0), a->content_height = VarType(400.0);
    a->layout_x = VarType(12.0), a->layout_y = VarType(100.0), a->layout_width = VarType(176.0);
    a->tab_drawing = VarType(int64_t(-4));
    CallScriptNamed("app_startup_collapse", {}, "Groups");
    tab_collapse_start_call();
    EXPECT_EQ(a->layout_x.ToReal(), 28);
    EXPECT_EQ(a->layout_width.ToReal(), 160);
    EXPECT_EQ(a->layout_y.ToReal(), 108);
    tab_collapse_start_call();  // nested
    a->layout_y = VarType(200.0);
    tab_collapse_end_call(true);
    EXPECT_EQ(a->layout_y.ToReal(), 208) << "a divider and a gap of 8";
    a->layout_y = VarType(300.0);
    tab_collapse_end_call(false);
    EXPECT_EQ(a->layout_y.ToReal(), 300) << "no divider, no gap";
    EXPECT_EQ(a->layout_x.ToReal(), 12);
    EXPECT_EQ(a->layout_width.ToReal(), 176);
    h->FlushBatches();
    // The inner group in the strip colour at alpha 1; below it the plain
    // background with the outer group's shade (alpha 0.5) again; below the
    // outer group the plain background alone.
    const QColor inner = Pixel(100, 150), outer = Pixel(100, 250), below = Pixel(100, 350);
    EXPECT_NEAR(inner.red(), 0x80, 6);
    EXPECT_NEAR(inner.green(), 0x20, 6);
    EXPECT_NEAR(outer.red(), 0x60, 6);
    EXPECT_NEAR(outer.green(), 0x30, 6);
    EXPECT_NEAR(below.red(), 0x40, 6);
    EXPECT_NEAR(below.green(), 0x40, 6);
}

TEST_F(Groups, AButtonWithoutGapOpensItsGroupWithoutOne) {
    a->content_x = VarType(0.0), a->content_width = VarType(200.0), a->content_height = VarType(100.0);
    a->layout_x = VarType(12.0), a->layout_y = VarType(10.0), a->layout_width = VarType(176.0);
    collapse_amount = VarType(int64_t(0));
    tab_collapse_start_call();
    EXPECT_EQ(a->layout_y.ToReal(), 10);
    tab_collapse_end_call(false);
    EXPECT_EQ(collapse_amount.ToReal(), 1) << "the factor goes back to 1";
}

class Sizing : public PanelsGlTest {
  protected:
    void SetUp() override {
        PanelsGlTest::SetUp();
        if (HasFatalFailure()) return;
        languageMaps.english = ds_map_create();
        ds_map_add(languageMaps.english, VarType("short"), VarType("Ab"));
        ds_map_add(languageMaps.english, VarType("long"), VarType("A caption far too long for a third of the row"));
        text_cache_clear();
        a->control_height = 24;
        a->button_height = 32;
        a->layout_x = VarType(0.0), a->layout_y = VarType(0.0), a->layout_width = VarType(300.0);
        a->columns_active = VarType(false);
        a->columns_count = VarType(int64_t(2));
    }
    void TearDown() override {
        ds_map_destroy(languageMaps.english);
        languageMaps.english = -1;
        text_cache_clear();
        PanelsGlTest::TearDown();
    }
    double Caption(const char* id) {
        return CallScriptNamed("tab_control_menu_caption", {VarType(id)}, "Sizing").ToReal();
    }
};

TEST_F(Sizing, MenuCaptionsGoLeftOnlyWhenCompactWideAndShort) {
    struct Case {
        double compact, narrow;
        const char* id;
        double above, height;
    };
    const Case cases[] = {{0, 0, "short", 1, 41}, {1, 0, "short", 0, 24}, {1, 0, "long", 1, 41}, {1, 1, "short", 1, 41}};
    for (const Case& c : cases) {
        a->compact_layout = c.compact;
        a->layout_compact_override = c.narrow;
        EXPECT_EQ(Caption(c.id), c.above) << c.id;
        EXPECT_EQ(a->layout_row_height, c.height) << c.id;
    }
}

TEST_F(Sizing, RowHeightsOfTheSizingRows) {
    struct Case {
        const char* script;
        std::vector<VarType> args;
        double compact, narrow, height;
    };
    a->textfield_group_count = 3;
    const Case cases[] = {
        {"tab_control_meter", {}, 0, 0, 44},          {"tab_control_meter", {}, 1, 0, 24},
        {"tab_control_color", {}, 0, 0, 41},          {"tab_control_color", {}, 0, 1, 24},
        {"tab_control_togglebutton", {}, 0, 0, 49},   {"tab_control_sortlist", {VarType(int64_t(5))}, 0, 0, 190},
        {"tab_control_textfield", {VarType(true)}, 0, 0, 41},
        {"tab_control_textfield_group", {VarType(true)}, 0, 1, 17 + 72},
        {"tab_control_textfield_group", {VarType(false), VarType(false)}, 1, 0, 24},
        {"tab_control_loading", {}, 0, 0, 32},         {"tab_control_menu", {}, 1, 0, 24},
        {"tab_control_menu", {VarType(int64_t(30))}, 0, 0, 47},
    };
    for (const Case& c : cases) {
        a->compact_layout = c.compact;
        a->layout_compact_override = c.narrow;
        std::vector<VarType> args = c.args;
        ScriptNamed(c.script, "Sizing").Call(a->id, -4, VarArgs(args.data(), args.data() + args.size()));
        EXPECT_EQ(a->layout_row_height, c.height) << c.script;
    }
}

TEST_F(Sizing, ACheckboxTooWideForItsColumnTakesAWholeRow) {
    tab_set_collumns(VarType(true), VarType());
    tab_control(24);
    tab_next(VarType(true));  // column 1 of the first row
    CallScriptNamed("tab_control_checkbox", {VarType("long")}, "Sizing");
    EXPECT_EQ(a->layout_y.ToReal(), 32) << "the half-filled row is closed";
    EXPECT_EQ(a->layout_x.ToReal(), 0);
    EXPECT_EQ(a->layout_width.ToReal(), 300);
    tab_next(VarType(true));
    tab_control(24);
    EXPECT_EQ(a->column_index, 0) << "the next control starts a new row";
    EXPECT_EQ(a->layout_y.ToReal(), 64);
    tab_set_collumns(VarType(false), VarType());
}

class WindowFrame : public PanelsGlTest {};

TEST_F(WindowFrame, AHiddenEditorKeepsAnEmptyWindowAndADockedTabClosesIt) {
    obj_tab& frame = ShownTab("right", 10, a->frame_editor_tab);
    tab_pop_out(VarType(frame.id), 0, 0, 400, 400);
    const obj_panel& wp = *LiveInstance<obj_panel>(VarType(tab_window_panel(10)));
    frame.show = 0;
    Retarget();
    CallScriptNamed("tab_window_draw", {VarType(int64_t(10))}, "WindowFrame");
    EXPECT_TRUE(Is(Pixel(10, 300), Background)) << "cleared to the panel background";
    EXPECT_EQ(wp.tab_list_amount, 1) << "the window is kept";

    frame.show = 1;
    panel_tab_list_add(s.Id("left"), 0, VarType(frame.id));  // docked elsewhere meanwhile
    CallScriptNamed("tab_window_draw", {VarType(int64_t(10))}, "WindowFrame");
    EXPECT_EQ(wp.tab_list_amount, 0) << "its window closes";
}

class WorkspaceBar : public PanelsGlTest {};

TEST_F(WorkspaceBar, ButtonsAreCentredButKeepClearOfTheToolbarsLeftPart) {
    s.Replace({"draw_button_label"});
    std::vector<double> xs, widths;
    Record().answers["draw_button_label"] = [&](const VarArgs& args) {
        xs.push_back(args[1].ToReal());
        widths.push_back(args[3].ToReal());
        return VarType(int64_t(0));
    };
    a->workspace_current = 3;
    a->window_width = 900;
    CallScriptNamed("workspace_bar_draw", {VarType(500.0)}, "WorkspaceBar");
    ASSERT_EQ(xs.size(), 5u);
    EXPECT_EQ(xs[0], 516);
    for (size_t i = 1; i < xs.size(); ++i) EXPECT_EQ(xs[i], xs[i - 1] + widths[i - 1]);
    xs.clear(), widths.clear();
    a->window_width = 2000;
    CallScriptNamed("workspace_bar_draw", {VarType(100.0)}, "WorkspaceBar");
    double total = 0;
    for (double w : widths) total += w;
    EXPECT_EQ(xs[0], std::floor(1000 - total / 2));
}

}  // namespace
}  // namespace CppProject::Testing
