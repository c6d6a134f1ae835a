// The toolbar: the menus shown on the editor and on full-window screens, the
// switch between toolbar menus under the pointer, and the worked time, which
// counts only the time spent in advanced mode on the open project.
#include "tests/scripts/ui_widgets/widgets_fixture.h"

#include "runtime/builtins/core/system_builtins.h"
#include "scripts/ui/context_menu/context_menu.h"
#include "scripts/ui/lists/list_model.h"
#include "scripts/ui/toolbar/toolbar.h"

#include <thread>

namespace CppProject {
namespace {

VarType Nothing(int64_t, int64_t, const VarArgs&) { return VarType(); }

class Toolbar : public Testing::WidgetFixture {
  protected:
    void SetUp() override {
        Testing::WidgetFixture::SetUp();
        a->window_width = 256;
        a->window_height = 128;
        a->context_menu_name = VarType(StringType());
        a->context_menu_ani_type = StringType();
        a->context_menu_levels = ds_list_create();
        a->toolbar_menu = false;
        a->current_screen = StringType();
        a->project_file = VarType("a.zbproject");
        a->project_time_elapsed = VarType(int64_t(0));
        a->time_elapsed_stamp = 0;
        for (const char* id : {"toolbarfile", "toolbaredit", "toolbarrender", "toolbarview", "toolbarhelp"})
            Text(id, "Menu");
    }
    void TearDown() override {
        context_menu_close();
        ds_list_destroy(a->context_menu_levels);
        Testing::WidgetFixture::TearDown();
    }
    void Frame() {
        toolbar_draw();
        FinishDrawing();
        Retarget();
    }
    Script workspaces{QStringLiteral("workspace_bar_draw"), Asset::IndexByName(QStringLiteral("workspace_bar_draw")),
                      ScriptCallable{&Nothing, "workspace_bar_draw"}};
    Script menus{QStringLiteral("list_init_context_menu"), Asset::IndexByName(QStringLiteral("list_init_context_menu")),
                 ScriptCallable{[](int64_t, int64_t, const VarArgs&) { return VarType(list_new()); },
                                "list_init_context_menu"}};
};

TEST_F(Toolbar, FullWindowScreensShowOnlyFileViewAndHelp) {
    for (const char* screen : {"", "home"}) {
        a->current_screen = StringType::FromCStr(screen);
        ds_list_clear(a->test_buttons_seen);
        a->test_record_seen = true;
        Frame();
        const bool editor = *screen == 0;
        EXPECT_TRUE(Seen("toolbarfile")) << screen;
        EXPECT_EQ(Seen("toolbaredit"), editor) << screen;
        EXPECT_EQ(Seen("toolbarrender"), editor) << screen;
        EXPECT_TRUE(Seen("toolbarview")) << screen;
        EXPECT_TRUE(Seen("toolbarhelp")) << screen;
    }
}

TEST_F(Toolbar, AnOpenToolbarMenuSwitchesUnderThePointer) {
    const double w = Width("Menu") + 16;
    MouseAt(15, 10);
    Mouse(false, true);
    Frame();
    ASSERT_EQ(a->context_menu_name, VarType("toolbarfile"));
    EXPECT_TRUE(a->toolbar_menu);
    ContextMenuRoot()->open_amount = VarType(0.5);
    EXPECT_EQ(ContextMenuRoot()->level_x.ToReal(), 9) << "one unit left of the button";
    EXPECT_EQ(ContextMenuRoot()->level_y.ToReal(), 27) << "hung below the toolbar";

    Mouse(false, false);
    MouseAt(10 + w + w + w / 2, 10);  // over the third button (Render)
    Frame();
    EXPECT_EQ(a->context_menu_name, VarType("toolbarrender"));
    EXPECT_EQ(ContextMenuRoot()->open_amount.ToReal(), 0.5) << "the fade goes on where it was";
    EXPECT_EQ(ContextMenuRoot()->level_x.ToReal(), 10 + 2 * w - 1);
}

TEST_F(Toolbar, WorkedTimeCountsOnlyAdvancedModeOnTheOpenProject) {
    EXPECT_EQ(toolbar_time_text(3723000).ToQString(), QStringLiteral("1 Hour 2 Minutes 3 Seconds"));

    a->setting_advanced_mode = 0;
    Frame();
    a->time_elapsed_stamp = current_time() - 500000;  // as a stamp left from long ago would be
    Frame();
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    a->setting_advanced_mode = 1;
    Frame();
    EXPECT_EQ(a->project_time_elapsed.ToReal(), 0) << "switching the mode on adds no earlier time";
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    Frame();
    const double worked = a->project_time_elapsed.ToReal();
    EXPECT_GE(worked, 20);
    EXPECT_LT(worked, 5000);

    a->project_file = VarType("b.zbproject");
    a->project_time_elapsed = VarType(int64_t(1000));
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    Frame();
    EXPECT_EQ(a->project_time_elapsed.ToReal(), 1000) << "an opened project counts from its opening";
}

}  // namespace
}  // namespace CppProject
