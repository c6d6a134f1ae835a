// The window built-ins on a real window: sizes in interface units, the
// cursor map, requested windows, the frame-rate override; and an input event
// ending an idle wait at once unless a tick runs.
#include "runtime/app/app_handler.h"
#include "runtime/app/app_window.h"
#include "runtime/app/shell_globals.h"
#include "runtime/app/window_builtins.h"
#include "scripts/app/window/window_state.h"
#include "runtime/builtins/json_builtins.h"
#include "runtime/builtins/core/system_builtins.h"
#include "runtime/core/list.h"
#include "runtime/core/map.h"
#include "runtime/graphics/surface.h"
#include "scripts/app/json/json_writer.h"
#include "tests/app/shell_test_support.h"

#include <gtest/gtest.h>

#include <QEvent>
#include <QTemporaryDir>

using namespace CppProject;

namespace {
class WindowBuiltins : public ::testing::Test {
  protected:
    void SetUp() override {
        if (!Testing::ShellGui()) GTEST_SKIP() << "no GL context";
        appHandler = &handler;
        window = new AppWindow(3);
        handler.windows.append(window);
        handler.mainWindow = handler.currentWindow = handler.mouseWindow = window;
    }
    void TearDown() override {
        interface_scale_set(1);
        delete window;
        appHandler = nullptr;
    }
    AppHandler handler{AppHandler::Bare{}};
    AppWindow* window = nullptr;
};
}  // namespace

TEST_F(WindowBuiltins, SizesReadBackInInterfaceUnitsRoundedDown) {
    window->resize(1000, 600);
    interface_scale_set(1.5);
    ASSERT_DOUBLE_EQ(InterfaceScale(), 1.5);
    EXPECT_EQ(window_get_width(), 666);
    EXPECT_EQ(window_get_height(), 400);
}

TEST_F(WindowBuiltins, AnUnknownCursorCodeIsAddedAsTheArrow) {
    EXPECT_FALSE(handler.cursorMap.contains(5));
    window_set_cursor(5);
    EXPECT_EQ(handler.cursorMap.value(5, -1), int(Qt::ArrowCursor));
    EXPECT_EQ(window->cursor().shape(), Qt::ArrowCursor);
}

TEST_F(WindowBuiltins, ARequestedWindowIsQueuedInDevicePixelsWithTheCurrentWindowAsParent) {
    // 1.5 stays below the scale limit of a small (640 x 480) test screen.
    interface_scale_set(1.5);
    ASSERT_DOUBLE_EQ(InterfaceScale(), 1.5);
    window_create_native(7, 10, 10, 100, 50);
    ASSERT_EQ(handler.windowRequests.size(), 1);
    const WindowRequest& r = handler.windowRequests.first();
    EXPECT_EQ(r.windowId, 7);
    EXPECT_EQ(r.geometry, QRect(15, 15, 150, 75));
    EXPECT_EQ(r.parent, window);
    EXPECT_FALSE(r.maximise);
}

TEST_F(WindowBuiltins, FrameRateOverrideGivesBackTheFigureItReplaced) {
    capped_fps = 60;
    EXPECT_EQ(program_fps_test_set(5), 60);
    EXPECT_EQ(program_fps_test_set(7), 5);
}

TEST_F(WindowBuiltins, InputEndsAnIdleWaitAtOnceButNotInsideATick) {
    QEvent move(QEvent::MouseMove);
    handler.idleWaiting = true;
    handler.inTick = true;
    handler.LeaveIdleOnInput(&move);
    EXPECT_TRUE(handler.idleWaiting);
    EXPECT_FALSE(handler.frameTimer.isActive());
    handler.inTick = false;
    handler.LeaveIdleOnInput(&move);
    EXPECT_FALSE(handler.idleWaiting);
    EXPECT_TRUE(handler.frameTimer.isActive());
    handler.frameTimer.stop();
}

TEST_F(WindowBuiltins, ASavedPlacementIsQueuedUnscaledAndADeadMapIsFatal) {
    interface_scale_set(2);
    auto* ids = new List();
    window_id_list = ids->id;
    auto* rect = new List();
    for (int v : {10, 20, 300, 200}) rect->Append(VarType(int64_t(v)));
    auto* map = new Map();
    map->Set(VarType("rect"), DsEntry(VarType(rect->id)));
    map->Set(VarType("maximized"), DsEntry(VarType(true)));
    window_state_restore(9, VarType(map->id));
    ASSERT_EQ(handler.windowRequests.size(), 1);
    EXPECT_EQ(handler.windowRequests.first().geometry, QRect(10, 20, 300, 200));
    EXPECT_TRUE(handler.windowRequests.first().maximise);
    EXPECT_EQ(handler.windowRequests.first().parent, nullptr);
    EXPECT_THROW(window_state_restore(8, VarType(int64_t(999999))), QString);
    // Both ids are listed, the second before its map was looked up.
    ASSERT_EQ(ids->Size(), 2);
    EXPECT_EQ(ids->Get(0).value.ToInt(), 9);
    EXPECT_EQ(ids->Get(1).value.ToInt(), 8);
    window_id_list = 0;
    delete ids;
    delete map;
    delete rect;
}

TEST_F(WindowBuiltins, TheInterfaceScriptsReadTheWindowSurfaceAndOverwriteTheStoredMouse) {
    ASSERT_NE(window->GetSurface(), nullptr);
    EXPECT_EQ(ui_window_surface(), window->GetSurface()->id);

    AppWindow* second = new AppWindow(4);
    handler.windows.append(second);
    second->mousePos = QPoint(5, 5);
    ui_mouse_at(12.9, -3.7);
    EXPECT_EQ(window->mousePos, QPoint(12, -3));  // truncated toward zero
    EXPECT_EQ(second->mousePos, QPoint(5, 5)) << "only the current window moves";
    ui_mouse_away();
    EXPECT_EQ(window->mousePos, QPoint(-100000, -100000));
    EXPECT_EQ(second->mousePos, QPoint(-100000, -100000));
    handler.windows.removeOne(second);
    delete second;

    // Without a current window: no surface, and the mouse is left alone.
    handler.currentWindow = nullptr;
    EXPECT_EQ(ui_window_surface(), -1);
    ui_mouse_at(1, 1);
    EXPECT_EQ(window->mousePos, QPoint(-100000, -100000));
    handler.currentWindow = window;
}

TEST_F(WindowBuiltins, ASavedWindowStateReadsBackAsItsGeometryAndAnUnknownIdSavesTheMainWindow) {
    window->setGeometry(40, 50, 640, 400);
    AppWindow* second = new AppWindow(5);
    handler.windows.append(second);
    second->setGeometry(100, 120, 300, 200);
    second->setWindowState(Qt::WindowMaximized);  // not shown: the geometry stays

    QTemporaryDir dir;
    const QString path = dir.filePath("settings.json");
    json_save_start(VarType(StringType::FromQString(path)));
    json_save_object_start(VarArgs());
    VarType names[] = {VarType("unknown"), VarType("second")};
    json_save_object_start(VarArgs(&names[0], &names[0] + 1));
    window_state_save(99);
    json_save_object_done();
    json_save_object_start(VarArgs(&names[1], &names[1] + 1));
    window_state_save(5);
    json_save_object_done();
    json_save_object_done();
    json_save_done(VarType(false));
    handler.windows.removeOne(second);
    delete second;

    // Read back by the JSON reader and queued by window_state_restore, as
    // the settings do at the next start.
    const int64_t root = json_load(StringType::FromQString(path), VarType());
    ASSERT_GE(root, 0);
    auto* map = static_cast<Map*>(Asset::FindOfKind(root, AssetKind::Map));
    ASSERT_NE(map, nullptr);
    window_state_restore(11, map->FindCStr("unknown"));
    window_state_restore(12, map->FindCStr("second"));
    ASSERT_EQ(handler.windowRequests.size(), 2);
    EXPECT_EQ(handler.windowRequests[0].geometry, QRect(40, 50, 640, 400));
    EXPECT_EQ(handler.windowRequests[1].geometry, QRect(100, 120, 300, 200));
    EXPECT_FALSE(handler.windowRequests[0].maximise);
    EXPECT_TRUE(handler.windowRequests[1].maximise);
}
