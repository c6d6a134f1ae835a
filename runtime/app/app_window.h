// AppWindow: one operating-system window of the studio. Its client area is a
// QWindow (in a window container) on which the one shared OpenGL context is
// made current to present; scripts draw into the window surface, and
// Present blits that surface onto the window, Y swapped, and swaps.
#pragma once

#include "runtime/app/frame_comparer.h"
#include "runtime/builtins/input_state.h"

#include <QMainWindow>
#include <QPoint>
#include <QSize>
#include <QWindow>
#include <cstdint>

namespace CppProject {

class AppWindow;
class KeyChecker;
class Surface;

// The drawing surface of a window; passes its input on to the AppWindow.
class PresentWindow : public QWindow {
  public:
    explicit PresentWindow(AppWindow* owner);

  protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void exposeEvent(QExposeEvent* event) override;

  private:
    AppWindow* owner;
};

class AppWindow : public QMainWindow {
  public:
    FrameComparer comparer;
    bool presentCheckRequested = false;
    int64_t presentCheckResult = 0;  // 0 none, 1 match, 2 mismatch
    bool resizePending = false;
    bool closed = false;
    int64_t windowId = 0;
    QSize pendingSize{0, 0};  // interface units; (0, 0) none
    Surface* surface = nullptr;
    PresentWindow* presentWindow = nullptr;
    QWidget* container = nullptr;
    KeyChecker* keyChecker = nullptr;
    int swapInterval = 0;  // tearing maps to the swap interval
    // Buttons 1 left, 2 right, 3 middle and the wheel of this frame; what the
    // input built-ins read while this window is the current one.
    MouseState mouse;
    QPoint mousePos, prevMousePos;  // device pixels, window-local
    QPoint virtualAnchor, virtualTarget;
    bool virtualActive = false;
    bool buttonReleased = true;
    QPoint warpTarget, warpTargetDevice, warpOrigin;
    bool warpPending = false;
    bool warpOffsetActive = false;
    QSize minimumSize{100, 50};  // interface units

    explicit AppWindow(int64_t id);
    ~AppWindow() override;

    void Present(bool compare);
    void ResizeSwapchain();
    Surface* GetSurface() const { return surface; }
    void UpdateMinimumSize();
    void SetMinimumLogicalSize(const QSize& size);
    void ApplyPendingSize();
    QSize LogicalSize() const;
    QSize DeviceSize() const;
    bool CompareFrame();
    int64_t PresentCheck();

    // Pointer (interface units unless said).
    QPoint MousePosition() const;
    QPoint FrameMousePosition() const;
    void EndFrameInput();
    void SetMousePosition(const QPoint& p);
    void SetWarpTarget(const QPoint& p);
    void SimulateMouseMove(const QPoint& devicePos);

    // Input from the drawing surface (device pixels, window-local).
    void HandleMousePress(Qt::MouseButton button, Qt::KeyboardModifiers modifiers);
    void HandleMouseRelease(Qt::MouseButton button);
    void HandleMouseMove(const QPoint& pos);
    void HandleWheel(int angleDeltaY);

  protected:
    bool event(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

  private:
    void AcceptDrag(QDropEvent* event);
};

// Clears the frameless hint and shows the window maximised.
void RestoreFrameAndMaximize(AppWindow* window);

// Whether the program may move the system cursor (true at start).
extern bool mouseMovePermission;
// Pointer self-tests: warps never move the system cursor while set.
extern bool simulatedCursor;

}  // namespace CppProject
