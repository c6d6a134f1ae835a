// Window, display and program built-ins.
#include "runtime/app/window_builtins.h"

#include "runtime/app/app_handler.h"
#include "runtime/app/app_window.h"
#include "runtime/app/interface_scale_draw.h"
#include "runtime/app/pointer.h"
#include "runtime/app/shell_globals.h"
#include "runtime/core/arr_type.h"
#include "runtime/core/list.h"
#include "runtime/core/map.h"
#include "runtime/builtins/core/graphics_builtins.h"
#include "runtime/core/script_adapter.h"
#include "runtime/graphics/graphics_handler.h"
#include "runtime/graphics/surface.h"

#include <QApplication>
#include <QCoreApplication>
#include <QCursor>
#include <QDesktopWidget>
#include <QElapsedTimer>
#include <QScreen>
#include <algorithm>
#include <climits>
#include <cmath>
#include <utility>

namespace CppProject {

int64_t window_id_list = 0;

namespace {
AppWindow* Current() { return appHandler ? appHandler->currentWindow : nullptr; }
AppWindow* WindowById(int64_t id) {
    if (!appHandler) return nullptr;
    for (AppWindow* w : appHandler->windows)
        if (w->windowId == id) return w;
    return nullptr;
}
void AddWindowId(int64_t id) {
    if (auto* list = static_cast<List*>(Asset::FindOfKind(window_id_list, AssetKind::List))) list->Append(VarType(id));
}
}  // namespace

int64_t display_get_dpi_x() { return QApplication::desktop()->logicalDpiX(); }
int64_t display_get_dpi_y() { return QApplication::desktop()->logicalDpiY(); }

namespace {
QPoint DisplayMouse() {
    AppWindow* w = Current();
    if (mouseMovePermission && simulatedCursor) {
        if (!w) return QPoint();
        const QPoint p = w->MousePosition();
        return QPoint(p.x() + int(DeviceToLogicalFloor(w->x())), p.y() + int(DeviceToLogicalFloor(w->y())));
    }
    if (mouseMovePermission) {
        const QPoint p = QCursor::pos();
        if (appHandler && appHandler->displayMouseSet && appHandler->displayMouseDevice[0] == p.x() &&
            appHandler->displayMouseDevice[1] == p.y())
            return QPoint(appHandler->displayMouseTarget[0], appHandler->displayMouseTarget[1]);
        return QPoint(int(DeviceToLogicalRound(p.x())), int(DeviceToLogicalRound(p.y())));
    }
    if (!w) return QPoint();
    if (w->virtualActive) return w->virtualAnchor + (w->mousePos - w->prevMousePos);
    return w->mousePos;
}
}  // namespace

int64_t display_mouse_get_x() { return DisplayMouse().x(); }
int64_t display_mouse_get_y() { return DisplayMouse().y(); }

void display_mouse_set(int64_t x, int64_t y) {
    AppWindow* w = Current();
    if (mouseMovePermission) {
        if (!appHandler) return;
        appHandler->displayMouseTarget[0] = int32_t(x);
        appHandler->displayMouseTarget[1] = int32_t(y);
        appHandler->displayMouseDevice[0] = int32_t(LogicalToDevicePixels(x));
        appHandler->displayMouseDevice[1] = int32_t(LogicalToDevicePixels(y));
        appHandler->displayMouseSet = true;
        QCursor::setPos(w ? w->screen() : QGuiApplication::primaryScreen(), appHandler->displayMouseDevice[0],
                        appHandler->displayMouseDevice[1]);
    } else if (w && !w->virtualActive) {
        w->virtualActive = true;
        w->virtualAnchor = w->mousePos;
        w->virtualTarget = w->mousePos;
    }
}

void window_mouse_set(int64_t x, int64_t y) {
    if (AppWindow* w = Current()) w->SetMousePosition(QPoint(int(x), int(y)));
}
void window_mouse_set_permission(bool allowed) { mouseMovePermission = allowed; }
bool window_mouse_get_permission() { return mouseMovePermission; }
bool window_mouse_is_active(int64_t id) {
    return appHandler && appHandler->mouseWindow && appHandler->mouseWindow->windowId == id;
}

int64_t window_get_width() { return Current() ? DeviceToLogicalFloor(Current()->width()) : 0; }
int64_t window_get_height() { return Current() ? DeviceToLogicalFloor(Current()->height()) : 0; }
int64_t window_get_x() { return Current() ? DeviceToLogicalFloor(Current()->x()) : 0; }
int64_t window_get_y() { return Current() ? DeviceToLogicalFloor(Current()->y()) : 0; }

void window_set_caption(StringType title) {
    if (AppWindow* w = Current()) w->setWindowTitle(title.ToQString());
}

void window_set_cursor(int64_t code) {
    if (!appHandler) return;
    auto it = appHandler->cursorMap.find(code);
    if (it == appHandler->cursorMap.end()) it = appHandler->cursorMap.insert(code, int(Qt::ArrowCursor));
    if (AppWindow* w = Current()) w->setCursor(Qt::CursorShape(*it));
}

void window_set_min_width(int64_t width) {
    if (AppWindow* w = Current()) w->SetMinimumLogicalSize(QSize(int(width), w->minimumSize.height()));
}
void window_set_min_height(int64_t height) {
    if (AppWindow* w = Current()) w->SetMinimumLogicalSize(QSize(w->minimumSize.width(), int(height)));
}
void window_set_size(int64_t width, int64_t height) {
    if (AppWindow* w = Current()) w->pendingSize = QSize(int(width), int(height));
}

int64_t window_get_current() { return Current() ? Current()->windowId : 0; }

void window_create_native(int64_t id, int64_t x, int64_t y, int64_t width, int64_t height) {
    if (!appHandler) return;
    const QRect rect(int(LogicalToDevicePixels(x)), int(LogicalToDevicePixels(y)), int(LogicalToDeviceCeil(width)),
                     int(LogicalToDeviceCeil(height)));
    AddWindowId(id);
    FlushBatches();
    appHandler->windowRequests.append(WindowRequest{id, rect, Current(), false});
}

void window_close(int64_t id) {
    if (AppWindow* w = WindowById(id)) w->close();
}

void window_main_restore(VarType rect, bool maximize) {
    if (!appHandler || !appHandler->mainWindow) return;
    AppWindow* main = appHandler->mainWindow;
    if (rect.IsNumeric() && rect.ToReal() == -4) {
        RestoreFrameAndMaximize(main);
        return;
    }
    int v[4] = {0, 0, 0, 0};
    if (rect.storage == VarType::TArray || rect.storage == VarType::TArrayRef) {
        const ArrType& a = *rect.Arr();
        for (int i = 0; i < 4; ++i) v[i] = int(a.Get(i).ToInt());
    }
    main->setGeometry(v[0], v[1], v[2], v[3]);
    if (maximize) RestoreFrameAndMaximize(main);
}

void window_state_restore(int64_t id, VarType mapId) {
    if (!appHandler) return;
    AddWindowId(id);
    auto* map = static_cast<Map*>(Asset::FindValue(mapId, AssetKey(AssetKind::Map, 0, true)));
    auto* rect = static_cast<List*>(Asset::FindValue(map->FindCStr("rect"), AssetKey(AssetKind::List, 0, true)));
    const QRect geometry(int(rect->Get(0).value.ToInt()), int(rect->Get(1).value.ToInt()),
                         int(rect->Get(2).value.ToInt()), int(rect->Get(3).value.ToInt()));
    const bool maximized = map->FindCStr("maximized").ToInt() != 0;
    appHandler->windowRequests.append(WindowRequest{id, geometry, nullptr, maximized});
}

bool WindowPlacement(int64_t id, QRect& geometry, bool& maximized) {
    if (!appHandler) return false;
    AppWindow* window = WindowById(id);
    if (!window) window = appHandler->mainWindow;
    if (!window) return false;
    geometry = window->geometry();
    maximized = window->isMaximized();
    return true;
}

int64_t window_get_stub() { return 0; }
void window_set_rectangle(int64_t, int64_t, int64_t, int64_t) {}
StringType window_handle_string() { return StringType(); }

double timer_us() {
    static QElapsedTimer clock;
    if (!clock.isValid()) clock.start();
    return double(clock.nsecsElapsed()) / 1000.0 + 1;
}

StringType program_file_get() { return StringType::FromQString(QCoreApplication::applicationFilePath()); }
int64_t program_fps_test_set(int64_t rate) { return std::exchange(capped_fps, rate); }

void interface_scale_filter_set(int64_t mode) {
    if (appHandler) appHandler->scaleFilter = std::clamp<int64_t>(mode, 0, 2);
}

void interface_scale_present_test(int64_t surfaceId, double scale) {
    auto* surface = static_cast<Surface*>(Asset::FindOfKind(surfaceId, AssetKind::Surface));
    if (!surface) return;
    const bool filter = gpu_get_tex_filter();
    InterfaceScaleDraw(surface, surface->size, scale);
    texture_set_interpolation(filter);
}

int64_t ui_window_surface() {
    const AppWindow* w = Current();
    const Surface* surface = w ? w->GetSurface() : nullptr;
    return surface ? surface->id : -1;
}

void ui_mouse_away() {
    if (!appHandler) return;
    for (AppWindow* w : appHandler->windows) w->mousePos = QPoint(-100000, -100000);
}

void ui_mouse_at(double x, double y) {
    AppWindow* w = Current();
    if (!w) return;
    // Truncated toward zero and kept within int (NaN gives 0).
    auto toInt = [](double v) {
        return v == v ? int(std::clamp(std::trunc(v), double(INT_MIN), double(INT_MAX))) : 0;
    };
    w->mousePos = QPoint(toInt(x), toInt(y));
}

ZB_SCRIPT(window_mouse_set_permission);
ZB_SCRIPT(window_mouse_get_permission);
ZB_SCRIPT(window_mouse_is_active);
ZB_SCRIPT(window_get_current);
ZB_SCRIPT(window_close);
ZB_SCRIPT(window_main_restore);
ZB_SCRIPT(window_state_restore);
ZB_SCRIPT(timer_us);
ZB_SCRIPT(program_file_get);
ZB_SCRIPT(program_fps_test_set);
ZB_SCRIPT(interface_scale_filter_set);
ZB_SCRIPT(interface_scale_present_test);
ZB_SCRIPT(ui_window_surface);
ZB_SCRIPT(ui_mouse_away);
ZB_SCRIPT(ui_mouse_at);

}  // namespace CppProject
