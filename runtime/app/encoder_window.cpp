// The encoder's main window: framed, at least 480 x 320 interface units, the
// requested size centred in the primary screen's available area.
#include "runtime/app/app_handler.h"
#include "runtime/app/app_window.h"
#include "runtime/app/encoder.h"
#include "runtime/core/script_adapter.h"

#include <QGuiApplication>
#include <QScreen>
#include <QStyle>

#include <cmath>

namespace CppProject {

void encoder_window_setup(int64_t width, int64_t height) {
    if (!appHandler || !appHandler->mainWindow) return;
    AppWindow* window = appHandler->mainWindow;
    window->setWindowFlags(window->windowFlags() & ~Qt::FramelessWindowHint);
    window->SetMinimumLogicalSize(QSize(480, 320));
    const double scale = appHandler->interfaceScale;
    const QSize size(int(std::ceil(double(width) * scale - 1e-9)), int(std::ceil(double(height) * scale - 1e-9)));
    QScreen* screen = QGuiApplication::primaryScreen();
    const QRect available = screen ? screen->availableGeometry() : QRect(QPoint(0, 0), size);
    window->setGeometry(QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter, size, available));
    window->setWindowState(window->windowState() & ~(Qt::WindowMinimized | Qt::WindowMaximized));
    window->show();
}

ZB_SCRIPT(encoder_window_setup);

}  // namespace CppProject
