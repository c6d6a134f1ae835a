// The idle frame rate: when frames may be skipped, how input ends an idle
// wait at once, and the script built-ins that observe and steer it.
#include "runtime/app/app_handler.h"

#include "generated/project/objects/object_types.h"
#include "runtime/app/app_services.h"
#include "runtime/app/app_window.h"
#include "runtime/log/log.h"
#include "runtime/app/shell_globals.h"
#include "runtime/core/script_adapter.h"
#include "runtime/graphics/graphics_handler.h"
#include "runtime/graphics/surface.h"

#include <QEvent>
#include <QProcessEnvironment>
#include <QWidget>

namespace CppProject {

namespace {
int idleOverride = -1;  // -1 none, 0 forbidden, 1 allowed
int idleEnvironment = -1;

int IdleModeFromEnvironment() {
    if (idleEnvironment >= 0) return idleEnvironment;
    const QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    const QString idle = env.value("ZB_IDLE");
    const QString test = env.value("ZB_PHYSICS_TEST");
    if (idle == "0") idleEnvironment = 0;
    else if (idle == "1") idleEnvironment = 1;
    else if (Services::EncoderMode() || IsUiCrawl()) idleEnvironment = 0;
    else if (!test.isEmpty()) idleEnvironment = test.startsWith("demoplay:") ? 1 : 0;
    else idleEnvironment = 1;
    return idleEnvironment;
}

bool IsInputEvent(QObject* receiver, QEvent::Type t) {
    switch (t) {
        case QEvent::MouseButtonPress: case QEvent::MouseButtonRelease: case QEvent::MouseButtonDblClick:
        case QEvent::MouseMove: case QEvent::KeyPress: case QEvent::KeyRelease: case QEvent::FocusIn:
        case QEvent::FocusOut: case QEvent::Enter: case QEvent::Leave: case QEvent::Resize: case QEvent::Show:
        case QEvent::WindowActivate: case QEvent::WindowDeactivate: case QEvent::Wheel:
        case QEvent::ShortcutOverride: case QEvent::DragEnter: case QEvent::DragMove: case QEvent::DragLeave:
        case QEvent::Drop: case QEvent::InputMethod: case QEvent::TabletMove: case QEvent::TabletPress:
        case QEvent::TabletRelease: case QEvent::WindowStateChange: case QEvent::TouchBegin:
        case QEvent::TouchUpdate: case QEvent::TouchEnd: case QEvent::Expose:
            return true;
        case QEvent::Paint: {
            auto* w = qobject_cast<QWidget*>(receiver);
            return w && w->isWindow();
        }
        default: return false;
    }
}
}  // namespace

bool IdleLogEnabled() {
    static const bool on = QProcessEnvironment::systemEnvironment().value("ZB_IDLE_LOG") == "1";
    return on;
}

bool AppHandler::IdleEnabled() {
    const int mode = idleOverride != -1 ? idleOverride : IdleModeFromEnvironment();
    if (mode != 1 || !AppInstance || inDialog) return false;
    if (inputTimer.isValid() && inputTimer.elapsed() <= 499) return false;
    if (KeyState(InputState::AnyKey).held) return false;
    for (AppWindow* w : windows) {
        if (w->virtualActive) return false;
        for (auto& [button, held] : w->mouse.held)
            if (held) return false;
    }
    if (render_quality == 2 && !render_samples_done) return false;
    if (AppInstance->current_screen.EqualCStr("export_movie")) return false;
    return true;
}

bool AppHandler::eventFilter(QObject* watched, QEvent* event) {
    if (IsInputEvent(watched, event->type())) LeaveIdleOnInput(event);
    return false;
}

void AppHandler::LeaveIdleOnInput(QEvent* event) {
    inputTimer.restart();
    if (idleWaiting && !inTick && !fatalErrorShown) {
        idleWaiting = false;
        if (IdleLogEnabled()) LogWrite("Idle rate: off, input (event " + QString::number(int(event->type())) + ")");
        frameTimer.start(0, this);
    }
}

// ---- Built-ins ---------------------------------------------------------------------

double app_idle_catch_up() {
    if (!appHandler) return 0;
    const double v = appHandler->idleCatchUp;
    appHandler->idleCatchUp = 0;
    return v;
}

void app_idle_test(int64_t value) { idleOverride = value < 0 ? -1 : value == 0 ? 0 : 1; }

int64_t app_idle_info(int64_t kind) {
    if (!appHandler) return 0;
    switch (kind) {
        case 0: return appHandler->afterIdle ? 1 : 0;
        case 1: return appHandler->idleEntries;
        case 2: return appHandler->idleExitsChanged;
        case 3: return appHandler->idleExitsNotOk;
        case 4: return appHandler->idleExitsDisabled;
        case 5: return appHandler->mainWindow ? appHandler->mainWindow->comparer.unchangedFrames : 0;
        default: return 0;
    }
}

namespace {
FrameComparer* testComparer = nullptr;
}

int64_t frame_compare_test(int64_t a, int64_t b, int64_t mode) {
    if (mode == 2) {
        if (testComparer) testComparer->Release();
        delete testComparer;
        testComparer = nullptr;
        return 0;
    }
    auto* sa = static_cast<Surface*>(Asset::FindOfKind(a, AssetKind::Surface));
    auto* sb = static_cast<Surface*>(Asset::FindOfKind(b, AssetKind::Surface));
    if (!sa || !sb) return -1;
    if (!testComparer) testComparer = new FrameComparer();
    FlushBatches();
    if (mode == 0) {
        testComparer->Discard();
        testComparer->lastSamples = -1;
    }
    if (!testComparer->Compare(sa->frameBuffer)) return -1;
    if (mode == 0) return 0;
    testComparer->Poll(true);
    return testComparer->lastSamples;
}

int64_t app_idle_present_check(bool request) {
    if (!appHandler || !appHandler->mainWindow) return 0;
    AppWindow* w = appHandler->mainWindow;
    if (request) {
        w->presentCheckRequested = true;
        w->presentCheckResult = 0;
    }
    return w->presentCheckResult;
}

ZB_SCRIPT(app_idle_catch_up);
ZB_SCRIPT(app_idle_test);
ZB_SCRIPT(app_idle_info);
ZB_SCRIPT(frame_compare_test);
ZB_SCRIPT(app_idle_present_check);

}  // namespace CppProject
