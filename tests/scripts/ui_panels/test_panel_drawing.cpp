// The panel area drawn: panels where the layout puts them with their strip,
// the viewport area left free, a click on a tab against a drag that moves
// it, and a moving tab dropped into a panel or popped out into a window.
#include "tests/scripts/ui_panels/panels_gl_fixture.h"

namespace CppProject::Testing {
namespace {

class PanelDrawing : public PanelsGlTest {};

TEST_F(PanelDrawing, PanelsDrawWhereTheLayoutPutsThem) {
    s.Panel("left").size = VarType(int64_t(300));
    s.Panel("bottom").size = VarType(int64_t(150));
    ShownTab("left", 3, a->properties_tab);
    ShownTab("bottom", 0, a->preview_tab);
    Frame(-100, -100, false);  // the shown sizes follow the targets one frame later
    Frame(-100, -100, false);
    EXPECT_EQ(a->view_area_x, 300);
    EXPECT_EQ(a->view_area_y, 28);
    EXPECT_EQ(a->view_area_width, 700);
    EXPECT_EQ(a->view_area_height, 772 - 150);
    const obj_panel& left = s.Panel("left");
    EXPECT_EQ(std::vector<double>({left.box_x, left.box_y, left.box_width, left.box_height}),
              std::vector<double>({0, 28, 300, 772}));
    const obj_panel& bottom = s.Panel("bottom");
    EXPECT_EQ(std::vector<double>({bottom.box_x, bottom.box_y, bottom.box_width, bottom.box_height}),
              std::vector<double>({300, 800 - 150, 700, 150}));
    EXPECT_TRUE(Is(Pixel(150, 400), Background)) << "the left panel's content";
    EXPECT_TRUE(Is(Pixel(250, 28 + 5), Strip)) << "the strip right of the front tab";
    EXPECT_TRUE(Is(Pixel(600, 400), 0)) << "the viewport area is left to the viewports";
    EXPECT_TRUE(Is(Pixel(600, 700), Background)) << "the bottom panel";
}

TEST_F(PanelDrawing, APanelAppearsOnceItHasATabAndGrowsIntoItsSize) {
    s.Panel("right").size = VarType(int64_t(300));
    a->setting_reduced_motion = 0;
    obj_panel& right = s.Panel("right");
    right.size_ani = VarType(int64_t(0));
    ShownTab("right", 3, a->properties_tab);
    Frame(-100, -100, false);  // the first frame takes the size as its target
    std::vector<double> shown;
    for (int i = 0; i < 40; ++i) {
        Frame(-100, -100, false);
        shown.push_back(right.size_show);
    }
    EXPECT_GE(shown.front(), 284);
    EXPECT_LT(shown.front(), 300);
    EXPECT_TRUE(std::is_sorted(shown.begin(), shown.end()));
    EXPECT_EQ(shown.back(), 300);
}

TEST_F(PanelDrawing, APressIsAClickUpTo10PixelsOfDragAndAMoveBeyond) {
    s.Panel("left").size = VarType(int64_t(300));
    obj_tab& t = ShownTab("left", 3, a->properties_tab);
    const double tx = 40, ty = 28 + 12;  // on the front tab's title, off its buttons
    Frame(-100, -100, false);
    Frame(-100, -100, false);
    Frame(tx, ty, true, true);
    ASSERT_TRUE(TextIs(a->interface_busy, "tabclick"));
    EXPECT_EQ(a->tab_move.ToInt(), t.id);
    Frame(tx + 10, ty, true, false, 10);
    EXPECT_TRUE(TextIs(a->interface_busy, "tabclick"));
    Frame(tx + 10, ty, false, false, 0);
    EXPECT_TRUE(TextIs(a->interface_busy, "")) << "released: only a click";
    EXPECT_EQ(s.Panel("left").tab_list_amount, 1);

    Frame(tx, ty, true, true);
    Frame(tx + 11, ty, true, false, 11);
    EXPECT_TRUE(TextIs(a->interface_busy, "tabmove"));
    EXPECT_EQ(s.Panel("left").tab_list_amount, 0) << "the moving tab left its strip";
    EXPECT_EQ(a->tab_move_box_width, 300);
    EXPECT_EQ(a->tab_move_box_height, 772);
}

TEST_F(PanelDrawing, AReleaseOverTheViewportOpensAnEmptyPanelWithItsAnimation) {
    s.Panel("left").size = VarType(int64_t(280));
    s.Panel("right").size = VarType(int64_t(300));
    obj_tab& moving = ShownTab("right", 0, a->preview_tab);  // may not have a window
    ShownTab("right", 0, a->render_queue_tab);
    Frame(-100, -100, false);
    panel_tab_list_remove(s.Id("right"), VarType(moving.id));
    a->interface_busy = VarType("tabmove");
    a->tab_move = VarType(moving.id);
    a->tab_move_box_width = 300;
    Frame(150, 400, true);
    EXPECT_EQ(a->tab_move_target.ToInt(), s.Panel("left").id) << "the left zone of the empty left panel";
    EXPECT_TRUE(s.Panel("left").glow.ToBool());
    Frame(150, 400, false);
    EXPECT_TRUE(TextIs(a->interface_busy, ""));
    EXPECT_EQ(s.List(s.Panel("left")), (std::vector<int64_t>{moving.id}));
    EXPECT_EQ(s.Panel("left").size_ani.ToReal(), 0) << "the appear animation restarts";
    EXPECT_FALSE(s.Panel("left").glow.ToBool()) << "no highlight left after the release";
}

TEST_F(PanelDrawing, AReleaseOverTheViewportsMiddlePopsTheTabOutAtMost600By720) {
    s.Panel("right").size = VarType(int64_t(300));
    obj_tab& moving = ShownTab("right", 3, a->properties_tab);
    ShownTab("right", 0, a->preview_tab);
    Frame(-100, -100, false);
    panel_tab_list_remove(s.Id("right"), VarType(moving.id));
    a->interface_busy = VarType("tabmove");
    a->tab_move = VarType(moving.id);
    a->tab_move_box_x = -20;
    a->tab_move_box_width = 800;
    a->tab_move_box_height = 900;
    Frame(350, 400, true);
    EXPECT_TRUE(a->tab_move_pop_out);
    Frame(350, 400, false);
    ASSERT_EQ(s.created.size(), 1u);
    EXPECT_EQ(s.created[0], (std::vector<int64_t>{3, 330, 384, 600, 720}));
    EXPECT_EQ(moving.panel.ToInt(), tab_window_panel(3));
    EXPECT_EQ(moving.panel_last.ToInt(), s.Panel("right").id);
}

TEST_F(PanelDrawing, ATabWindowDrawsItsTabAndClosesWhenTheTabWasDockedElsewhere) {
    obj_tab& t = ShownTab("right", 3, a->properties_tab);
    tab_pop_out(VarType(t.id), 0, 0, 400, 400);
    a->window_width = 400;
    a->window_height = 400;
    Retarget();
    CallScriptNamed("tab_window_draw", {VarType(int64_t(3))}, "PanelDrawing");
    h->FlushBatches();
    EXPECT_TRUE(Is(Pixel(200, 200), Background)) << "the window panel fills the window";
    EXPECT_TRUE(Is(Pixel(390, 12), Strip));
    EXPECT_EQ(s.List(*LiveInstance<obj_panel>(VarType(tab_window_panel(3)))), (std::vector<int64_t>{t.id}));
}

TEST_F(PanelDrawing, ALongTitleIsCutAndShownWholeAsATip) {
    s.Panel("left").size = VarType(int64_t(250));
    ds_map_add(languageMaps.english = ds_map_create(), VarType("tabprojectproperties"),
               VarType("A project title much too long for any tab button of the strip"));
    text_cache_clear();
    ShownTab("left", 3, a->properties_tab);
    std::vector<std::vector<double>> tips;
    Record().answers["tip_set"] = [&](const VarArgs& args) {
        tips.push_back({args[1].ToReal(), args[2].ToReal(), args[3].ToReal(), args[4].ToReal()});
        return VarType();
    };
    Frame(-100, -100, false);
    Frame(-100, -100, false);
    ds_map_destroy(languageMaps.english);
    languageMaps.english = -1;
    text_cache_clear();
    ASSERT_FALSE(tips.empty());
    EXPECT_EQ(tips[0], (std::vector<double>{0, 28, 200, 24})) << "over the whole button, capped at 200";
}

TEST_F(PanelDrawing, AMiddleClickClosesACloseableTabThatIsNotInFront) {
    ShortTitles();  // the front tab is 144 wide
    s.Panel("left").size = VarType(int64_t(400));
    obj_tab& front = ShownTab("left", 3, a->properties_tab);
    obj_tab& other = ShownTab("left", 0, a->settings_tab);
    obj_panel& left = s.Panel("left");
    left.tab_selected = VarType(int64_t(0));
    Frame(-100, -100, false);
    Frame(-100, -100, false);
    const double otherX = 144 + 10;
    for (bool closeable : {false, true}) {
        other.closeable = closeable;
        a->mouse_middle_pressed = true;
        Frame(otherX, 28 + 12, false);
        a->mouse_middle_pressed = false;
        EXPECT_EQ(left.tab_list_amount, closeable ? 1 : 2) << (closeable ? "closed" : "no close button");
    }
    EXPECT_EQ(other.show, 0);
    EXPECT_EQ(s.List(left), (std::vector<int64_t>{front.id}));
}

TEST_F(PanelDrawing, APressOnAnotherTabBringsItToTheFrontAndAPressOnTheEdgeResizes) {
    ShortTitles();  // the front tab is 144 wide
    s.Panel("left").size = VarType(int64_t(400));
    ShownTab("left", 3, a->properties_tab);
    obj_tab& other = ShownTab("left", 0, a->settings_tab);
    obj_panel& left = s.Panel("left");
    left.tab_selected = VarType(int64_t(0));
    other.closeable = false;
    Frame(-100, -100, false);
    Frame(-100, -100, false);
    Frame(144 + 10, 28 + 12, true, true);
    EXPECT_EQ(left.tab_selected.ToInt(), 1);
    EXPECT_TRUE(TextIs(a->interface_busy, "tabclick"));
    EXPECT_EQ(a->tab_move.ToInt(), other.id);
    Frame(144 + 10, 28 + 12, false);
    EXPECT_TRUE(TextIs(a->interface_busy, ""));

    Frame(396, 400, true, true);  // the resize zone along the inner edge
    EXPECT_TRUE(TextIs(a->interface_busy, "panelresize"));
    EXPECT_EQ(a->panel_resize, left.id);
    EXPECT_EQ(a->panel_resize_size, 400);
    EXPECT_EQ(a->mouse_cursor, -9);
}

}  // namespace
}  // namespace CppProject::Testing
