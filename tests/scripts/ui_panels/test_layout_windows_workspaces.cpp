// The panel area (its rectangle, size limits, resizing), the tab strip's
// widths, the drop zones of a moving tab, tab windows (pop out, the drag
// back, closing, the stored rectangle) and the workspaces.
#include "tests/scripts/ui_panels/panels_fixture.h"

#include "runtime/builtins/ds_builtins.h"
#include "runtime/core/ds_entry.h"

namespace CppProject::Testing {
namespace {

class PanelArea : public PanelsTest {
  protected:
    void SetUp() override {
        PanelsTest::SetUp();
        state->toolbar_size = 28;
        state->window_width = 1000;
        state->window_height = 800;
        state->workspace_current = 3;
        state->setting_reduced_motion = 1;
    }
};

TEST_F(PanelArea, AreaBelowTheToolbarAndAboveTheShortcutBar) {
    for (bool bar : {false, true}) {
        state->setting_show_shortcuts_bar = bar;
        panel_area_draw();
        EXPECT_EQ(state->panel_area_y, 28);
        EXPECT_EQ(state->panel_area_height, bar ? 744 : 772);
        EXPECT_EQ(state->view_area_height, bar ? 744 : 772) << "no panel shows";
    }
}

TEST_F(PanelArea, TheTexturingWorkspaceTakesTheWholeArea) {
    Replace({"tab_texturing_draw"});
    std::vector<double> area;
    Record().answers["tab_texturing_draw"] = [&](const VarArgs& args) {
        for (int i = 0; i < 4; ++i) area.push_back(args[i].ToReal());
        return VarType();
    };
    obj_panel& left = Panel("left");
    left.size = VarType(int64_t(300));
    panel_tab_list_add(VarType(left.id), 0, VarType(TitledTab().id));
    state->workspace_current = 1;
    state->interface_busy = VarType("panelresize");
    state->panel_resize = left.id;
    state->mouse_left = false;
    panel_area_draw();
    EXPECT_EQ(area, (std::vector<double>{0, 28, 1000, 772}));
    EXPECT_EQ(left.size_real, 0) << "no panel animated or laid out";
    EXPECT_TRUE(TextIs(state->interface_busy, "panelresize")) << "no resize handled";
}

TEST_F(PanelArea, SizeLimits) {
    struct Case {
        PanelSizes in;
        double w, h;
        PanelSizes out;
    };
    const Case cases[] = {
        // The inner left column gives way first.
        {{400, 300, 300, 200, 0, 0}, 1000, 700, {400, 100, 300, 200, 0, 0}},
        // No size goes below 0 (the viewport must not slide under a panel).
        {{400, 0, 300, 0, 0, 0}, 600, 700, {300, 0, 300, 0, 0, 0}},
        {{400, 300, 300, 200, 0, 0}, 500, 700, {0, 0, 300, 200, 0, 0}},
        // The bottom row gives way to the top row.
        {{0, 0, 0, 0, 500, 400}, 1000, 700, {0, 0, 0, 0, 500, 200}},
        {{0, 0, 0, 0, 900, 400}, 1000, 700, {0, 0, 0, 0, 700, 0}},
    };
    for (const Case& c : cases) {
        const PanelSizes got = PanelSizeLimits(c.in, c.w, c.h);
        EXPECT_EQ(got.left, c.out.left);
        EXPECT_EQ(got.left_secondary, c.out.left_secondary);
        EXPECT_EQ(got.right, c.out.right);
        EXPECT_EQ(got.right_secondary, c.out.right_secondary);
        EXPECT_EQ(got.top, c.out.top);
        EXPECT_EQ(got.bottom, c.out.bottom);
    }
}

TEST_F(PanelArea, ResizeStopsAtTheMinimumSizes) {
    struct Case {
        const char* location;
        double start, dx, dy, size;
    };
    const Case cases[] = {{"left", 280, -150, 0, 200},  {"left", 280, 40, 0, 320},   {"right_secondary", 300, 50, 0, 250},
                          {"bottom", 120, 0, 100, 32},  {"top", 100, 0, -80, 50},    {"top", 100, 0, 30, 130}};
    for (const Case& c : cases) {
        double size = -1;
        ASSERT_TRUE(PanelResizeSize(c.location, c.start, c.dx, c.dy, size));
        EXPECT_EQ(size, c.size) << c.location;
    }
    double size = 0;
    EXPECT_FALSE(PanelResizeSize("middle", 100, 0, 0, size));
}

TEST_F(PanelArea, ResizeDragSetsTheSizeAndEndsOnRelease) {
    obj_panel& left = Panel("left");
    state->interface_busy = VarType("panelresize");
    state->panel_resize = left.id;
    state->panel_resize_size = 280;
    state->mouse_click_x = 300;
    state->mouse_x = VarType(150.0);
    state->mouse_y = VarType(400.0);
    state->mouse_left = true;
    panel_area_draw();
    EXPECT_EQ(left.size.ToReal(), 200);
    EXPECT_EQ(state->mouse_cursor, -9);
    EXPECT_TRUE(TextIs(state->interface_busy, "panelresize"));
    state->mouse_left = false;
    panel_area_draw();
    EXPECT_EQ(state->panel_resize, -4);
    EXPECT_TRUE(TextIs(state->interface_busy, ""));
}

TEST_F(PanelArea, TabStripWidths) {
    struct Case {
        std::vector<double> natural;
        int64_t front;
        double w;
        std::vector<double> widths;
    };
    const Case cases[] = {
        {{60}, 0, 400, {144}},           // one short tab
        {{60}, 0, 100, {100}},           // narrower panel: the panel's width
        {{60}, 0, 10, {28}},             // never below 28
        {{500}, 0, 400, {200}},          // a long title is capped
        {{60, 60, 60, 60, 60}, 2, 100, {28, 28, 28, 28, 28}},
    };
    for (const Case& c : cases) EXPECT_EQ(TabStripWidths(c.natural, c.front, c.w), c.widths);
}

TEST_F(PanelArea, DropZones) {
    auto in = [](std::array<bool, 6> empty, double mx, double my) {
        return DropZoneInput{empty[0], empty[1], empty[2], empty[3], empty[4], empty[5], 100, 50, 800, 600, mx, my};
    };
    // left, left_secondary, right, right_secondary, top, bottom
    struct Case {
        std::array<bool, 6> empty;
        double mx, my;
        const char* zone;
    };
    const Case cases[] = {
        {{false, false, false, false, false, false}, 500, 300, "right_secondary"},
        {{true, false, false, false, false, false}, 850, 300, "left"},
        {{false, false, false, false, false, true}, 500, 60, "bottom"},
        {{false, false, false, false, true, true}, 500, 360, "bottom"},
        {{false, false, false, false, true, true}, 500, 340, "right_secondary"},
        {{false, false, true, false, false, false}, 150, 300, "right"},
        {{false, false, true, true, false, false}, 600, 300, "right"},
        {{false, false, true, true, false, false}, 400, 300, "right_secondary"},
    };
    for (const Case& c : cases) EXPECT_STREQ(TabDropZone(in(c.empty, c.mx, c.my)), c.zone) << c.mx << "," << c.my;
}

class TabWindows : public PanelsTest {};

TEST_F(TabWindows, PopOutSeatsTheTabAndOpensAWindowOfAtLeast320By360) {
    obj_panel& right = Panel("right");
    obj_tab& tab = TitledTab(3);
    tab.show = 1;
    panel_tab_list_add(VarType(right.id), 0, VarType(tab.id));
    tab_pop_out(VarType(tab.id), 10, 20, 30, 200);
    ASSERT_EQ(created.size(), 1u);
    EXPECT_EQ(created[0], (std::vector<int64_t>{3, 10, 20, 320, 360}));
    EXPECT_EQ(right.tab_list_amount, 0);
    obj_panel& wp = *LiveInstance<obj_panel>(VarType(tab_window_panel(3)));
    EXPECT_EQ(tab.panel.ToInt(), wp.id);
    EXPECT_EQ(tab.panel_last.ToInt(), right.id);
    EXPECT_EQ(List(wp), (std::vector<int64_t>{tab.id}));
    tab_pop_out(VarType(tab.id), 0, 0, 800, 900);
    EXPECT_EQ(created.size(), 1u) << "its window exists already";

    // Main-window tabs never leave.
    obj_tab& fixed = NewTab(0);
    tab_pop_out(VarType(fixed.id), 0, 0, 400, 400);
    EXPECT_EQ(created.size(), 1u);
}

TEST_F(TabWindows, ClosingTheWindowDocksTheTabBack) {
    obj_panel& left = Panel("left");
    obj_tab& tab = TitledTab(3);
    tab.show = 1;
    panel_tab_list_add(VarType(left.id), 0, VarType(tab.id));
    tab_pop_out(VarType(tab.id), 0, 0, 400, 400);
    CallScriptNamed("tab_window_closed", {VarType(int64_t(3))}, "TabWindows");
    EXPECT_EQ(List(left), (std::vector<int64_t>{tab.id}));
    EXPECT_EQ(tab.panel.ToInt(), left.id);

    // A hidden tab goes to its docking panel without entering its strip.
    obj_tab& hidden = NewTab(4);
    hidden.show = 1;
    tab_pop_out(VarType(hidden.id), 0, 0, 400, 400);
    hidden.show = 0;
    CallScriptNamed("tab_window_closed", {VarType(int64_t(4))}, "TabWindows");
    EXPECT_EQ(hidden.panel.ToInt(), Panel("right").id) << "never docked: the right panel";
    EXPECT_EQ(Panel("right").tab_list_amount, 0);
}

TEST_F(TabWindows, DraggingAWindowTabIsAClickUpTo10Pixels) {
    obj_tab& tab = TitledTab(3);
    tab.show = 1;
    tab_pop_out(VarType(tab.id), 0, 0, 400, 400);
    const VarType wp(tab_window_panel(3));
    for (double distance : {10.0, 11.0}) {
        state->interface_busy = VarType("tabwindowclick");
        state->tab_move = VarType(tab.id);
        state->mouse_left = true;
        state->mouse_drag_distance = distance;
        tab_window_move_update(wp);
        EXPECT_TRUE(TextIs(state->interface_busy, distance > 10 ? "tabwindowmove" : "tabwindowclick")) << distance;
    }
    state->interface_busy = VarType("tabwindowclick");
    state->mouse_left = false;
    state->mouse_drag_distance = 0;
    tab_window_move_update(wp);
    EXPECT_TRUE(TextIs(state->interface_busy, "")) << "released without a drag";
}

TEST_F(TabWindows, MoveOutOnlyOverTheMiddleOfTheViewportOrOutside) {
    obj_tab& tab = TitledTab(3);
    state->window_width = 1000;
    state->window_height = 800;
    state->view_area_x = 200, state->view_area_y = 100, state->view_area_width = 400, state->view_area_height = 400;
    EXPECT_TRUE(tab_window_move_out(VarType(tab.id), 400, 300));
    EXPECT_FALSE(tab_window_move_out(VarType(tab.id), 250, 300)) << "near the viewport's edge";
    EXPECT_TRUE(tab_window_move_out(VarType(tab.id), -5, 300)) << "left the main window";
    EXPECT_FALSE(tab_window_move_out(VarType(NewTab(0).id), 400, 300));
}

TEST_F(TabWindows, ADraggedWindowTabTargetsThePanelUnderTheMouseOrItsOwn) {
    obj_panel &left = Panel("left"), &bottom = Panel("bottom");
    obj_tab& other = NewTab();
    panel_tab_list_add(VarType(left.id), 0, VarType(other.id));
    left.box_x = 0, left.box_y = 28, left.box_width = 300, left.box_height = 772;
    bottom.box_x = 300, bottom.box_y = 600, bottom.box_width = 700, bottom.box_height = 200;  // no tabs
    state->main_window_width = 1000, state->main_window_height = 800;
    obj_tab& tab = TitledTab(3);
    const VarType t(tab.id);
    auto target = [&](double x, double y) {
        return CallScriptNamed("tab_window_drop_target", {t, VarType(x), VarType(y)}, "TabWindows").ToInt();
    };
    EXPECT_EQ(target(100, 300), left.id) << "a panel with tabs";
    EXPECT_EQ(target(500, 300), Panel("right").id) << "the viewport: its own docking panel, never set: right";
    EXPECT_EQ(target(500, 700), Panel("right").id) << "an empty panel does not take it";
    EXPECT_EQ(target(-1, 300), -4) << "outside the main window";
    state->current_screen = StringType::FromCStr("export_movie");
    EXPECT_EQ(target(100, 300), -4) << "a full-window screen";
}

TEST_F(TabWindows, DockingToAPanelMovesTheTabThereWhenTheWindowCloses) {
    obj_panel& left = Panel("left");
    obj_tab& tab = TitledTab(3);
    tab.show = 1;
    panel_tab_list_add(Id("right"), 0, VarType(tab.id));
    tab_pop_out(VarType(tab.id), 0, 0, 400, 400);
    CallScriptNamed("tab_window_dock_to", {VarType(tab.id), VarType(left.id)}, "TabWindows");
    EXPECT_EQ(tab.panel_last.ToInt(), left.id);
    EXPECT_EQ(LiveInstance<obj_panel>(VarType(tab_window_panel(3)))->location.ToQString(), QStringLiteral("left"));
    CallScriptNamed("tab_window_closed", {VarType(int64_t(3))}, "TabWindows");
    EXPECT_EQ(List(left), (std::vector<int64_t>{tab.id}));
    EXPECT_EQ(Panel("right").tab_list_amount, 0);
}

TEST_F(TabWindows, ReleasingAWindowTabEndsTheDragAndItsHighlight) {
    obj_tab& tab = TitledTab(3);
    tab.show = 1;
    tab_pop_out(VarType(tab.id), 0, 0, 400, 400);
    obj_panel& left = Panel("left");
    CallScriptNamed("tab_window_drop_set", {VarType(left.id)}, "TabWindows");
    EXPECT_TRUE(left.glow.ToBool());
    state->interface_busy = VarType("tabwindowmove");
    state->tab_move = VarType(tab.id);
    state->mouse_left = false;
    state->main_window_width = 0;  // no main window known: no target
    tab_window_move_update(VarType(tab_window_panel(3)));
    EXPECT_TRUE(TextIs(state->interface_busy, ""));
    EXPECT_EQ(state->tab_window_drop.ToInt(), -4);
    EXPECT_FALSE(left.glow.ToBool());
    EXPECT_EQ(tab.panel.ToInt(), tab_window_panel(3)) << "no target: the window stays";
}

TEST_F(TabWindows, StoredRectangleIsMadeSafe) {
    const std::array<double, 4> screen{0, 0, 1920, 1080};
    struct Case {
        std::array<double, 4> rect;
        std::array<int64_t, 4> safe;
    };
    const Case cases[] = {
        {{120, 80, 420, 760}, {120, 80, 420, 760}},
        {{10, 20, 30, 40}, {10, 20, 320, 360}},
        {{5000, -300, 400, 400}, {1520, 0, 400, 400}},
        {{-9000, 9000, 100000, 100000}, {0, 0, 1920, 1080}},
        {{std::nan(""), 0, 400, 400}, {0, 0, 400, 400}},
    };
    for (const Case& c : cases) EXPECT_EQ(TabWindowRectSafe(c.rect, screen), c.safe);
}

TEST_F(TabWindows, LocationOfAWindowedTabIsWhereItDocksBack) {
    obj_panel& left = Panel("left_secondary");
    obj_tab& tab = TitledTab(3);
    tab.show = 1;
    panel_tab_list_add(VarType(left.id), 0, VarType(tab.id));
    tab_pop_out(VarType(tab.id), 0, 0, 400, 400);
    EXPECT_EQ(CallScriptNamed("tab_location_get", {VarType(tab.id)}, "TabWindows").ToStr().ToQString(),
              QStringLiteral("left_secondary"));
}

class Workspaces : public PanelsTest {
  protected:
    void SetUp() override {
        PanelsTest::SetUp();
        Replace({"painter_leave", "model_edit_mode_exit"});
        state->setting_workspace = StringType::FromCStr("animation");
        // The animation layout: two tabs left, one right.
        for (obj_tab** t : {&a, &b, &c}) {
            *t = &TitledTab();
            (*t)->show = 1;
        }
        panel_tab_list_add(Id("left"), 0, VarType(a->id));
        panel_tab_list_add(Id("left"), 1, VarType(b->id));
        panel_tab_list_add(Id("right"), 0, VarType(c->id));
        Panel("left").size = VarType(int64_t(250));
        Panel("right").size = VarType(int64_t(310));
        Fatal([] { workspace_startup(); });
        EXPECT_EQ(state->workspace_pending_name.ToQString(), QStringLiteral("animation")) << "the stored setting";
        state->workspace_pending_name = StringType();  // as the first update leaves it
    }
    obj_tab *a = nullptr, *b = nullptr, *c = nullptr;
};

TEST_F(Workspaces, StartupMakesTheWorkspaceTabsHiddenAndFiveSlotsEverywhere) {
    const struct {
        int64_t tab;
        const char* script;
        const char* location;
    } tabs[] = {{state->preview_tab, "tab_preview", "right"},
                {state->export_settings_tab, "tab_export_settings", "left"},
                {state->render_queue_tab, "tab_render_queue", "right"},
                {state->export_transport_tab, "tab_export_transport", "bottom"}};
    for (const auto& t : tabs) {
        const obj_tab* tab = LiveInstance<obj_tab>(VarType(t.tab));
        ASSERT_NE(tab, nullptr) << t.script;
        EXPECT_EQ(tab->show, 0);
        EXPECT_FALSE(tab->closeable);
        EXPECT_EQ(tab->script.ToInt(), Asset::IndexByName(QLatin1String(t.script)));
        EXPECT_EQ(tab->panel.ToInt(), Panel(t.location).id);
    }
    const obj_tab& preview = *LiveInstance<obj_tab>(VarType(state->preview_tab));
    const obj_tab& render = *LiveInstance<obj_tab>(VarType(state->export_settings_tab));
    for (int64_t box : {preview.tbx_preview_light_range, preview.tbx_preview_light_height,
                        preview.tbx_preview_light_rotation, render.tbx_name, render.tbx_export_width,
                        render.tbx_export_height, render.tbx_fps})
        EXPECT_NE(LiveInstance<obj_textbox>(VarType(box)), nullptr);
    EXPECT_TRUE(DsFindList(VarType(state->render_queue_list)));
    for (obj_panel* p : LiveInstances<obj_panel>()) {
        EXPECT_EQ(p->workspace_tab_list.length, 5);
        EXPECT_EQ(p->workspace_size.Get(4), p->size);
    }
    EXPECT_EQ(a->workspace_location.length, 5);
}

TEST_F(Workspaces, ExportDefaultThenBackToTheStoredAnimationLayout) {
    EXPECT_EQ(state->workspace_current, 3);
    Panel("left").tab_selected = VarType(int64_t(1));
    ASSERT_TRUE(workspace_set(4));
    EXPECT_EQ(Panel("left").size.ToReal(), 340);
    EXPECT_EQ(Panel("right").size.ToReal(), 300);
    EXPECT_EQ(Panel("bottom").size.ToReal(), 112);
    EXPECT_EQ(List(Panel("left")), (std::vector<int64_t>{state->export_settings_tab}));
    EXPECT_EQ(List(Panel("right")), (std::vector<int64_t>{state->render_queue_tab}));
    EXPECT_EQ(List(Panel("bottom")), (std::vector<int64_t>{state->export_transport_tab}));
    EXPECT_EQ(a->show, 0) << "cleared tabs are hidden";

    ASSERT_TRUE(workspace_set(3));
    EXPECT_EQ(List(Panel("left")), (std::vector<int64_t>{a->id, b->id}));
    EXPECT_EQ(List(Panel("right")), (std::vector<int64_t>{c->id}));
    EXPECT_EQ(Panel("left").tab_selected.ToInt(), 1);
    EXPECT_EQ(Panel("left").size.ToReal(), 250);
    EXPECT_EQ(Panel("right").size.ToReal(), 310);
    EXPECT_EQ(Panel("bottom").tab_list_amount, 0);
    EXPECT_EQ(a->show, 1);
}

TEST_F(Workspaces, StoredFrontTabIsClampedToTheTabsAdded) {
    ASSERT_TRUE(workspace_set(2));
    Panel("left").workspace_selected[3] = VarType(int64_t(3));
    ASSERT_TRUE(workspace_set(3));
    EXPECT_EQ(Panel("left").tab_selected.ToInt(), 1);
}

TEST_F(Workspaces, RefusedSwitchesAreDropped) {
    EXPECT_FALSE(workspace_set(3)) << "already current";
    EXPECT_FALSE(workspace_set(7));
    state->interface_busy = VarType("panelresize");
    state->workspace_pending = 4;
    workspace_update();
    EXPECT_EQ(state->workspace_current, 3);
    EXPECT_EQ(state->workspace_pending, -1);
    state->interface_busy = VarType(StringType());
    workspace_update();
    EXPECT_EQ(state->workspace_current, 3) << "not retried";
    EXPECT_EQ(workspace_index(VarType("nosuch")), 3);
    EXPECT_EQ(workspace_index(VarType("export")), 4);
}

TEST_F(Workspaces, StoredSettingSwitchesOnTheFirstUpdate) {
    state->workspace_pending_name = StringType::FromCStr("preview");
    workspace_update();
    EXPECT_EQ(state->workspace_current, 2);
    EXPECT_EQ(List(Panel("right")), (std::vector<int64_t>{state->preview_tab}));
    EXPECT_EQ(state->setting_workspace.ToQString(), QStringLiteral("preview"));
}

TEST_F(Workspaces, SaveSwapsInTheAnimationLayoutAndBack) {
    ASSERT_TRUE(workspace_set(4));
    workspace_save_begin();
    EXPECT_EQ(List(Panel("left")), (std::vector<int64_t>{a->id, b->id}));
    workspace_save_end();
    EXPECT_EQ(List(Panel("left")), (std::vector<int64_t>{state->export_settings_tab}));
    EXPECT_EQ(state->workspace_current, 4);
}

TEST_F(Workspaces, SaveDuringATabMoveIsDeferredUntilTheMoveEnds) {
    ASSERT_TRUE(workspace_set(4));
    obj_panel& left = Panel("left");
    // The moving tab has been taken out of its strip.
    panel_tab_list_remove(VarType(left.id), VarType(state->export_settings_tab));
    state->interface_busy = VarType("tabmove");
    state->tab_move = VarType(state->export_settings_tab);
    workspace_save_begin();
    workspace_save_end();
    EXPECT_EQ(left.tab_list_amount, 0) << "no layout swapped under the drag";
    EXPECT_EQ(std::count(Record().calls.begin(), Record().calls.end(), "settings_save"), 0);
    workspace_update();
    EXPECT_EQ(std::count(Record().calls.begin(), Record().calls.end(), "settings_save"), 0) << "still moving";
    panel_tab_list_add(VarType(left.id), 0, VarType(state->export_settings_tab));
    state->interface_busy = VarType(StringType());
    workspace_update();
    EXPECT_EQ(std::count(Record().calls.begin(), Record().calls.end(), "settings_save"), 1);
    EXPECT_EQ(List(left), (std::vector<int64_t>{state->export_settings_tab}));
}

TEST_F(Workspaces, LeavingExportGivesTheMainViewItsCameraBack) {
    auto* view = new obj_view();
    state->view_main = view->id;
    auto* camera = new obj_timeline();
    for (bool destroyed : {false, true}) {
        view->camera = VarType(camera->id);
        ASSERT_TRUE(workspace_set(4));
        EXPECT_EQ(view->camera.ToInt(), -5);
        if (destroyed) Object::Destroy(camera);
        ASSERT_TRUE(workspace_set(3));
        EXPECT_EQ(view->camera.ToInt(), destroyed ? -4 : camera->id) << (destroyed ? "gone: the work camera" : "");
    }
    Object::Destroy(view);
}

TEST_F(Workspaces, TheModelEditorModeLeadsBackToModeling) {
    Replace({"model_edit_tab_front"});
    ASSERT_TRUE(workspace_set(2));
    state->model_edit_mode = true;
    workspace_update();
    EXPECT_EQ(state->workspace_current, 0);
    EXPECT_EQ(std::count(Record().calls.begin(), Record().calls.end(), "model_edit_tab_front"), 1);
    ASSERT_TRUE(workspace_set(4));
    EXPECT_EQ(std::count(Record().calls.begin(), Record().calls.end(), "model_edit_mode_exit"), 1)
        << "export leaves the mode";
}

}  // namespace
}  // namespace CppProject::Testing
