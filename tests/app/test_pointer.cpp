// Interface units: the conversions with their roundings, and a window's
// pointer through warps, with and without the permission to move it.
#include "runtime/app/app_handler.h"
#include "runtime/app/app_window.h"
#include "runtime/app/pointer.h"
#include "runtime/builtins/core/system_builtins.h"
#include "tests/app/shell_test_support.h"

#include <gtest/gtest.h>

using namespace CppProject;

TEST(InterfaceUnits, ConversionsRoundAsTheirUseNeeds) {
    struct Case {
        int64_t v;
        double s;
        int64_t pos, size, floorBack, roundBack;
    };
    const Case cases[] = {
        {10, 1.25, 12, 13, 8, 8}, {1, 0.75, 1, 1, 1, 2}, {4, 0.5, 2, 2, 8, 9}, {300, 1.5, 450, 450, 200, 200},
        {1000, 1.5, 1500, 1500, 666, 667},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(LogicalToDevicePixels(c.v, c.s), c.pos) << c.v << " at " << c.s;
        EXPECT_EQ(LogicalToDeviceCeil(c.v, c.s), c.size) << c.v << " at " << c.s;
        EXPECT_EQ(DeviceToLogicalFloor(c.v, c.s), c.floorBack) << c.v << " at " << c.s;
        EXPECT_EQ(DeviceToLogicalRound(c.v, c.s), c.roundBack) << c.v << " at " << c.s;
    }
    EXPECT_EQ(LogicalToDeviceRect(QRect(5, 5, 0, 0), 1.5), QRect(7, 7, 1, 1));
    EXPECT_EQ(LogicalToDeviceRect(QRect(2, 2, 10, 4), 2.0), QRect(4, 4, 20, 8));
}

class WindowPointer : public ::testing::Test {
  protected:
    void SetUp() override {
        if (!Testing::ShellGui()) GTEST_SKIP() << "no GL context";
        simulatedCursor = true;
        mouseMovePermission = true;
        window = new AppWindow(7);
    }
    void TearDown() override {
        delete window;
        simulatedCursor = false;
        mouseMovePermission = true;
        interface_scale_set(1);
    }
    AppWindow* window = nullptr;
};

TEST_F(WindowPointer, AWarpAtScale125LandsOnDevice12AndReadsBackExactly) {
    interface_scale_set(1.25);
    ASSERT_DOUBLE_EQ(InterfaceScale(), 1.25);
    window->SimulateMouseMove(QPoint(40, 40));
    window->SetMousePosition(QPoint(10, 10));
    EXPECT_EQ(window->warpTargetDevice, QPoint(12, 12));
    // Before the system reports the move, the shifted position is the target.
    EXPECT_EQ(window->MousePosition(), QPoint(10, 10));
    window->SimulateMouseMove(QPoint(12, 12));
    EXPECT_FALSE(window->warpOffsetActive);
    EXPECT_EQ(window->MousePosition(), QPoint(10, 10));
}

TEST_F(WindowPointer, AWarpThatWouldRoundAwayReadsBackAsSetUntilTheScaleChanges) {
    interface_scale_set(0.75);
    window->SetMousePosition(QPoint(1, 1));
    window->SimulateMouseMove(QPoint(1, 1));
    EXPECT_EQ(window->MousePosition(), QPoint(1, 1));
    window->warpPending = false;  // what a scale change does
    EXPECT_EQ(window->MousePosition(), QPoint(2, 2));
}

TEST_F(WindowPointer, WithoutPermissionAWarpStartsVirtualModeUntilAButtonIsReleased) {
    mouseMovePermission = false;
    window->SimulateMouseMove(QPoint(100, 100));
    window->EndFrameInput();
    window->SetMousePosition(QPoint(50, 50));
    EXPECT_TRUE(window->virtualActive);
    window->SimulateMouseMove(QPoint(103, 98));
    EXPECT_EQ(window->FrameMousePosition(), QPoint(-1, -1)) << "not the mouse window";
    AppHandler handler{AppHandler::Bare{}};
    appHandler = &handler;
    handler.mouseWindow = window;
    // The requested position plus the real movement of this frame.
    EXPECT_EQ(window->FrameMousePosition(), QPoint(53, 48));
    window->HandleMouseRelease(Qt::LeftButton);
    window->EndFrameInput();
    EXPECT_FALSE(window->virtualActive);
    window->SimulateMouseMove(QPoint(110, 90));
    EXPECT_EQ(window->FrameMousePosition(), QPoint(110, 90));
    appHandler = nullptr;
}
