// The main window's resting state and the recent-list members after their
// start-up scripts.
#include "project/objects/frame_delta.h"
#include "runtime/builtins/ds_builtins.h"
#include "scripts/app/startup/startup.h"
#include "scripts/ui/widgets/widgets.h"
#include "tests/scripts/startup/startup_fixture.h"

namespace CppProject::Testing {
namespace {

using StartupState = StartupTest;

TEST_F(StartupState, TheWindowRestsWithNothingOpenBusyOrFocused) {
    Replace({"window_set_focus", "app_mouse_clear", "update_startup", "splash_remote_startup"});
    state->popup = 12;
    state->interface_busy = VarType("menu");
    Fatal([] { app_startup_window(); });
    EXPECT_EQ(ds_list_size(window_list), 0);
    EXPECT_EQ(current_step, 0);
    EXPECT_EQ(particle_step_slots, 3600);
    EXPECT_EQ(FrameDelta(), 1);
    EXPECT_EQ(state->popup, -4);
    EXPECT_EQ(state->interface_busy.ToStr().ToQString(), QString());
    EXPECT_EQ(state->current_screen.ToQString(), QString());
    EXPECT_EQ(state->cover_ease.ToQString(), QStringLiteral("easeoutcirc"));
    EXPECT_EQ(state->skin_download_id, -4);
    EXPECT_EQ(state->ui_height, 24);
    EXPECT_EQ(state->ui_height_large, 32);
    EXPECT_EQ(state->window_width, 1);
    // The update state and the focus come first, the mouse after the names.
    EXPECT_EQ(Record().calls, (std::vector<std::string>{"update_startup", "splash_remote_startup", "window_set_focus",
                                                        "app_mouse_clear"}));
    EXPECT_TRUE(Logged(QStringLiteral("Windows startup")));
}

TEST_F(StartupState, TheRecentListStartsEmptyAndIsLoaded) {
    WidgetEventsBind();
    Replace({"recent_load"});
    std::vector<VarType> loadArgs;
    Record().answers["recent_load"] = [&](const VarArgs& args) {
        loadArgs.push_back(args[0]);
        return VarType();
    };
    Fatal([] { app_startup_recent(); });
    EXPECT_EQ(state->recent_view.ToStr().ToQString(), QStringLiteral("grid"));
    EXPECT_EQ(ds_list_size(state->recent_list), 0);
    EXPECT_EQ(ds_list_size(state->recent_known_list.ToInt()), 0);
    EXPECT_EQ(state->recent_thumbnail_width, VarType(int64_t(240)));
    EXPECT_EQ(state->recent_thumbnail_height, VarType(int64_t(180)));
    EXPECT_EQ(state->project_thumbnail, -4);
    auto* bar = static_cast<obj_scrollbar*>(
        Asset::Find(state->recent_scrollbar.ToInt(), AssetKey(AssetKind::Object, obj_scrollbar::TypeNumber)));
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->snap, 44);
    auto* search = static_cast<obj_textbox*>(
        Asset::Find(state->recent_search_textbox.ToInt(), AssetKey(AssetKind::Object, obj_textbox::TypeNumber)));
    ASSERT_NE(search, nullptr);
    EXPECT_EQ(search->single_line, 1);
    ASSERT_EQ(loadArgs.size(), 1u);
    EXPECT_EQ(loadArgs[0], VarType(int64_t(0)));
}

}  // namespace
}  // namespace CppProject::Testing
