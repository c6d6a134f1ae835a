// The windows: construction, present (blit with Y swapped, then swap),
// resize, close, drag and drop, and the pointer of each window.
#include "runtime/app/app_window.h"

#include "generated/project/objects/object_types.h"
#include "runtime/app/app_handler.h"
#include "runtime/app/app_scripts.h"
#include "runtime/app/key_input.h"
#include "runtime/log/log.h"
#include "runtime/app/pointer.h"
#include "runtime/app/value_arrays.h"
#include "runtime/core/arr_type.h"
#include "runtime/builtins/core/system_builtins.h"
#include "runtime/graphics/frame_buffer.h"
#include "runtime/graphics/graphics_handler.h"
#include "runtime/graphics/surface.h"

#include <QApplication>
#include <QCloseEvent>
#include <QCursor>
#include <QDropEvent>
#include <QMimeData>
#include <QOpenGLContext>
#include <QOpenGLFunctions_4_5_Core>
#include <QScreen>
#include <QStyle>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>
#include <cmath>
#include <cstdlib>

namespace CppProject {

bool mouseMovePermission = true;
bool simulatedCursor = false;

// ---- PresentWindow -------------------------------------------------------------------

PresentWindow::PresentWindow(AppWindow* o) : owner(o) {
    setSurfaceType(QSurface::OpenGLSurface);
    QSurfaceFormat format = graphicsHandler && graphicsHandler->context ? graphicsHandler->context->format()
                                                                        : QSurfaceFormat::defaultFormat();
    format.setSwapInterval(0);  // presents never wait for the vertical blank
    setFormat(format);
}

void PresentWindow::mousePressEvent(QMouseEvent* e) {
    owner->HandleMousePress(e->button(), e->modifiers());
    QCoreApplication::sendEvent(owner, e);  // the idle filter and Qt's own handling see it
}
void PresentWindow::mouseReleaseEvent(QMouseEvent* e) { owner->HandleMouseRelease(e->button()); }
void PresentWindow::mouseMoveEvent(QMouseEvent* e) { owner->HandleMouseMove(e->pos()); }
void PresentWindow::wheelEvent(QWheelEvent* e) { owner->HandleWheel(e->angleDelta().y()); }
// Clicks may give the embedded surface the focus; keys still go to the
// window's key catcher.
void PresentWindow::keyPressEvent(QKeyEvent* e) {
    if (owner->keyChecker) QCoreApplication::sendEvent(owner->keyChecker, e);
}
void PresentWindow::keyReleaseEvent(QKeyEvent* e) {
    if (owner->keyChecker) QCoreApplication::sendEvent(owner->keyChecker, e);
}
void PresentWindow::exposeEvent(QExposeEvent*) {}

// ---- AppWindow -----------------------------------------------------------------------

AppWindow::AppWindow(int64_t id) : QMainWindow(nullptr), windowId(id) {
    QWidget* client = new QWidget();
    auto* layout = new QVBoxLayout(client);
    layout->setContentsMargins(0, 0, 0, 0);
    presentWindow = new PresentWindow(this);
    container = QWidget::createWindowContainer(presentWindow, client);
    container->setFocusPolicy(Qt::NoFocus);
    container->setMouseTracking(true);
    layout->addWidget(container);
    setCentralWidget(client);
    keyChecker = new KeyChecker(client);
    keyChecker->lower();

    surface = new Surface(QSize(), true, false);
    surface->isWindow = true;
    surface->SetScale(InterfaceScale());

    setMouseTracking(true);
    setAcceptDrops(true);
    if (!acceptDrops()) LogWarningAt("setAcceptDrops failed", "CppProject::AppWindow::AppWindow", __LINE__);
    setAttribute(Qt::WA_KeyCompression);
    UpdateMinimumSize();
}

AppWindow::~AppWindow() {
    if (graphicsHandler) {
        graphicsHandler->MakeCurrent();
        if (graphicsHandler->currentTarget == surface) graphicsHandler->currentTarget = nullptr;
    }
    comparer.Release();
    delete surface;
    surface = nullptr;
    if (appHandler) {
        appHandler->windows.removeAll(this);
        if (appHandler->mouseWindow == this) appHandler->mouseWindow = appHandler->mainWindow;
        if (appHandler->currentWindow == this) appHandler->currentWindow = appHandler->mainWindow;
        if (appHandler->mainWindow == this) appHandler->mainWindow = nullptr;
    }
    if (&InputState::CurrentMouse() == &mouse) InputState::SetCurrentMouse(nullptr);
}

QSize AppWindow::DeviceSize() const {
    const QSize s = presentWindow->size();
    return s.isEmpty() ? container->size() : s;
}

QSize AppWindow::LogicalSize() const {
    const QSize d = DeviceSize();
    return QSize(int(DeviceToLogicalFloor(d.width())), int(DeviceToLogicalFloor(d.height())));
}

void AppWindow::Present(bool compare) {
    GraphicsApiHandler* h = graphicsHandler;
    if (!h || !h->gl || !surface || !surface->frameBuffer) return;
    h->UnbindTextures();
    if (compare)
        CompareFrame();
    else
        comparer.Discard();

    // Capture of this window's frame.
    if (appHandler && !appHandler->capturePath.isEmpty() &&
        ((appHandler->captureWindowId == 0 && this == appHandler->mainWindow) ||
         appHandler->captureWindowId == windowId)) {
        const QString path = appHandler->capturePath;
        appHandler->capturePath.clear();
        const QImage image = surface->ToImage().convertToFormat(QImage::Format_RGB888);
        if (image.isNull() || !image.save(path))
            LogWarningAt("Could not save " + path, "CppProject::AppWindow::Present", __LINE__);
    }

    const bool check = presentCheckRequested && compare && comparer.enabled;
    if (check) presentCheckRequested = false;
    FrameBuffer* fb = surface->frameBuffer;
    if (presentWindow->isExposed() && fb->framebuffer && h->context->makeCurrent(presentWindow)) {
        QOpenGLFunctions_4_5_Core* gl = h->gl;
        const QSize win = presentWindow->size();
        const QSize src = surface->size;
        const GLboolean scissor = gl->glIsEnabled(GL_SCISSOR_TEST);
        if (scissor) gl->glDisable(GL_SCISSOR_TEST);
        const GLuint target = h->context->defaultFramebufferObject();
        // Surface row 0 is the top row; the window's is the bottom one.
        gl->glBlitNamedFramebuffer(fb->framebuffer, target, 0, 0, src.width(), src.height(), 0, win.height(),
                                   src.width(), win.height() - src.height(), GL_COLOR_BUFFER_BIT, GL_NEAREST);
        if (check) {
            presentCheckResult = 0;
            const int w = std::min(win.width(), src.width()), hgt = std::min(win.height(), src.height());
            if (w > 0 && hgt > 0) {
                const QPoint points[2] = {QPoint(w / 2, hgt / 2), QPoint(w / 4, hgt / 3)};
                bool mismatch = false, failed = false;
                for (const QPoint& p : points) {
                    uint8_t back[4] = {0, 0, 0, 0};
                    gl->glBindFramebuffer(GL_READ_FRAMEBUFFER, target);
                    gl->glReadPixels(p.x(), win.height() - 1 - p.y(), 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, back);
                    uint32_t own = 0;
                    if (!ReadTexturePixel(fb->colorTexture, p.x(), p.y(), own)) {
                        failed = true;
                        break;
                    }
                    const int r = own & 255, g = (own >> 8) & 255, b = (own >> 16) & 255;
                    if (std::abs(r - back[0]) > 2 || std::abs(g - back[1]) > 2 || std::abs(b - back[2]) > 2) {
                        mismatch = true;
                        LogWrite(QString("Present check: back buffer %1,%2,%3 at %4,%5, window surface %6,%7,%8")
                                     .arg(back[0]).arg(back[1]).arg(back[2]).arg(p.x()).arg(p.y()).arg(r).arg(g).arg(b));
                    }
                }
                gl->glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
                if (!failed) presentCheckResult = mismatch ? 2 : 1;
            }
        }
        if (scissor) gl->glEnable(GL_SCISSOR_TEST);
        h->context->swapBuffers(presentWindow);
        h->MakeCurrent();
        h->Check(h->GlResult(), "CppProject::AppWindow::Present", __LINE__);
    } else if (check) {
        presentCheckResult = 0;
    }
}

bool AppWindow::CompareFrame() { return surface && comparer.Compare(surface->frameBuffer); }

int64_t AppWindow::PresentCheck() {
    presentCheckRequested = true;
    Present(true);
    return presentCheckResult;
}

void AppWindow::ResizeSwapchain() {
    resizePending = false;
    if (!appHandler || appHandler->fatalErrorShown || (graphicsHandler && graphicsHandler->deviceSuspended)) return;
    try {
        if (graphicsHandler) graphicsHandler->MakeCurrent();
        const QSize size = DeviceSize();
        if (surface && !size.isEmpty()) surface->Resize(size);
        comparer.Discard();
    } catch (const QString& text) {
        appHandler->OnFatalError(text);
    }
}

void AppWindow::UpdateMinimumSize() {
    QSize device(int(LogicalToDeviceCeil(minimumSize.width())), int(LogicalToDeviceCeil(minimumSize.height())));
    if (QScreen* s = screen()) device = device.boundedTo(s->availableGeometry().size());
    setMinimumSize(device);
}

void AppWindow::SetMinimumLogicalSize(const QSize& size) {
    minimumSize = size;
    UpdateMinimumSize();
}

void AppWindow::ApplyPendingSize() {
    if (pendingSize == QSize(0, 0)) return;
    const QSize device(int(LogicalToDeviceCeil(pendingSize.width())), int(LogicalToDeviceCeil(pendingSize.height())));
    QScreen* primary = QGuiApplication::primaryScreen();
    const QRect rect = QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter, device,
                                           primary ? primary->geometry() : QRect(0, 0, device.width(), device.height()));
    setGeometry(rect);
    QTimer::singleShot(100, this, [this, rect] {
        showNormal();
        if (!isMaximized() && size() != rect.size()) setGeometry(rect);
        activateWindow();
    });
    pendingSize = QSize(0, 0);
}

void RestoreFrameAndMaximize(AppWindow* window) {
    if (!window) return;
    window->setWindowFlags(window->windowFlags() & ~Qt::FramelessWindowHint);
    window->showMaximized();
}

// ---- Pointer ----------------------------------------------------------------------------

QPoint AppWindow::MousePosition() const {
    QPoint p = mousePos;
    if (warpOffsetActive) p += warpTargetDevice - warpOrigin;
    if (warpPending && p == warpTargetDevice) return warpTarget;
    return QPoint(int(DeviceToLogicalRound(p.x())), int(DeviceToLogicalRound(p.y())));
}

QPoint AppWindow::FrameMousePosition() const {
    if (!appHandler || appHandler->mouseWindow != this) return QPoint(-1, -1);
    if (virtualActive) {
        const double s = Scale();
        return QPoint(virtualTarget.x() + int(std::floor((mousePos.x() - prevMousePos.x()) / s + 0.5)),
                      virtualTarget.y() + int(std::floor((mousePos.y() - prevMousePos.y()) / s + 0.5)));
    }
    return MousePosition();
}

void AppWindow::EndFrameInput() {
    mouse.wheel = 0;
    prevMousePos = mousePos;
    if (buttonReleased) {
        virtualActive = false;
        buttonReleased = false;
    }
}

void AppWindow::SetWarpTarget(const QPoint& p) {
    warpTarget = p;
    warpTargetDevice = QPoint(int(LogicalToDevicePixels(p.x())), int(LogicalToDevicePixels(p.y())));
    warpPending = true;
}

void AppWindow::SetMousePosition(const QPoint& p) {
    SetWarpTarget(p);
    if (mouseMovePermission) {
        warpOrigin = mousePos;
        warpOffsetActive = true;
        if (!simulatedCursor) QCursor::setPos(screen(), presentWindow->mapToGlobal(warpTargetDevice));
    } else if (!virtualActive) {
        virtualAnchor = mousePos;
        virtualActive = true;
    }
    virtualTarget = p;
}

void AppWindow::SimulateMouseMove(const QPoint& p) {
    mousePos = p;
    if (warpOffsetActive) {
        const int a = (mousePos - warpTargetDevice).manhattanLength();
        const int b = (mousePos - warpOrigin).manhattanLength();
        if (a <= b) warpOffsetActive = false;
    }
}

void AppWindow::HandleMouseMove(const QPoint& pos) {
    if (closed) return;
    if (appHandler) appHandler->mouseWindow = this;
    SimulateMouseMove(pos);
}

void AppWindow::HandleMousePress(Qt::MouseButton button, Qt::KeyboardModifiers modifiers) {
    if (appHandler) appHandler->SyncModifiers(int(modifiers));
    const int code = button == Qt::LeftButton ? 1 : button == Qt::RightButton ? 2 : button == Qt::MiddleButton ? 3 : 0;
    if (code) mouse.held[code] = 1;
    if (keyChecker) keyChecker->setFocus(Qt::OtherFocusReason);
}

void AppWindow::HandleMouseRelease(Qt::MouseButton button) {
    const int code = button == Qt::LeftButton ? 1 : button == Qt::RightButton ? 2 : button == Qt::MiddleButton ? 3 : 0;
    if (code) mouse.held[code] = 0;
    warpOffsetActive = false;
    buttonReleased = true;
}

void AppWindow::HandleWheel(int delta) { mouse.wheel = delta < 0 ? -1 : delta > 0 ? 1 : 0; }

// ---- Events -------------------------------------------------------------------------------

bool AppWindow::event(QEvent* e) {
    if (e->type() == QEvent::WindowDeactivate && !closed && appHandler) appHandler->ReleaseAllKeys();
    return QMainWindow::event(e);
}

void AppWindow::resizeEvent(QResizeEvent* e) {
    QMainWindow::resizeEvent(e);
    if (appHandler && appHandler->inDialog)
        resizePending = true;
    else
        ResizeSwapchain();
}

void AppWindow::closeEvent(QCloseEvent* e) {
    AppHandler* h = appHandler;
    if (h && this == h->mainWindow) {
        if (AppInstance && !h->fatalErrorShown) {
            bool allow = false;
            try {
                allow = CallAppScript("app_event_game_end").ToBool();
            } catch (const QString& text) {
                e->ignore();
                h->OnFatalError(text);
                return;
            } catch (const std::bad_alloc&) {
                e->ignore();
                h->OnFatalError("Out of memory. The scene or the map being loaded is too big for the memory of this computer.");
                return;
            }
            if (!allow) {
                e->ignore();
                return;
            }
        }
        const QVector<AppWindow*> others = h->windows;
        for (AppWindow* w : others) {
            if (w == this) continue;
            w->windowId = 0;
            w->close();
        }
        VecType::ReleaseAllRefs();
        ReleaseValueArrays();
        // Deleted once control is back in the event loop: this close may run
        // inside the handler's own timer event.
        h->deleteLater();
        closed = true;
        e->accept();
        return;
    }
    if (h && windowId != 0 && AppInstance && !h->fatalErrorShown) {
        try {
            CallAppScript("window_event_closed", {VarType(windowId)});
        } catch (const QString& text) {
            h->OnFatalError(text);
        }
    }
    if (h) {
        if (h->mouseWindow == this) h->mouseWindow = h->mainWindow;
        h->windows.removeAll(this);
        for (WindowRequest& r : h->windowRequests)
            if (r.parent == this) r.parent = h->mainWindow;
    }
    deleteLater();
    closed = true;
    e->accept();
}

namespace {
ArrType DroppedFiles(const QMimeData* data) {
    ArrType files;
    if (data)
        for (const QUrl& url : data->urls()) files.Push(VarType(StringType::FromQString(url.toLocalFile())));
    return files;
}
}  // namespace

void AppWindow::AcceptDrag(QDropEvent* e) {
    if (!AppInstance || !appHandler || appHandler->fatalErrorShown) {
        e->ignore();
        return;
    }
    ArrType files = DroppedFiles(e->mimeData());
    if (files.length == 0) {
        e->ignore();
        return;
    }
    try {
        const double r = CallAppScript("window_drop_enter", {VarType(files)}).ToReal();
        if (r != 0) e->acceptProposedAction(); else e->ignore();
    } catch (const QString& text) {
        e->ignore();
        appHandler->OnFatalError(text);
    }
}

void AppWindow::dragEnterEvent(QDragEnterEvent* e) { AcceptDrag(e); }
void AppWindow::dragMoveEvent(QDragMoveEvent* e) { AcceptDrag(e); }

void AppWindow::dropEvent(QDropEvent* e) {
    if (!AppInstance || !appHandler || appHandler->fatalErrorShown) return;
    try {
        CallAppScript("window_drop", {VarType(DroppedFiles(e->mimeData()))});
    } catch (const QString& text) {
        appHandler->OnFatalError(text);
    }
}

}  // namespace CppProject
