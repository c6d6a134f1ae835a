// The application handler's start-up, resource loading, window opening,
// modal dialogs and tear-down.
#include "runtime/app/app_handler.h"

#include "project/tables/asset_table.h"
#include "runtime/app/app_scripts.h"
#include "runtime/app/app_services.h"
#include "runtime/app/app_window.h"
#include "runtime/app/data_folder.h"
#include "runtime/app/dialog_service.h"
#include "runtime/natives/files/file_ops.h"
#include "runtime/app/error_dialog.h"
#include "runtime/log/log.h"
#include "runtime/app/shell_globals.h"
#include "runtime/builtins/file_builtins.h"
#include "runtime/builtins/sound_instance.h"
#include "runtime/builtins/core/collection_builtins.h"
#include "runtime/builtins/core/graphics_builtins.h"
#include "runtime/builtins/core/surface_builtins.h"
#include "runtime/builtins/core/system_builtins.h"
#include "runtime/builtins/core/value_builtins.h"
#include "runtime/core/object.h"
#include "runtime/core/random.h"
#include "runtime/core/string_literal.h"
#include "runtime/core/string_table.h"
#include "runtime/core/string_type.h"
#include "runtime/graphics/graphics_handler.h"
#include "runtime/graphics/primitive_renderer.h"
#include "runtime/graphics/surface.h"
#include "runtime/graphics/texture_page.h"
#include "runtime/graphics/vertex_batch.h"

#include <AL/al.h>
#include <AL/alc.h>
#include <QApplication>
#include <QDesktopWidget>
#include <QDialog>
#include <QFileDialog>
#include <QDir>
#include <QNetworkAccessManager>
#include <QProcessEnvironment>
#include <QScreen>
#include <QStandardPaths>
#include <QStyle>
#include <QSysInfo>
#include <QThread>
#include <cmath>
#include <omp.h>
#include <unistd.h>

#ifndef ZB_VERSION
#define ZB_VERSION "0.1.0"
#endif

namespace CppProject {

AppHandler* appHandler = nullptr;

QString ProgramVersionText() { return QStringLiteral("Tav Razezud " ZB_VERSION); }

bool TearingRequested() {
    static const bool requested = QProcessEnvironment::systemEnvironment().value("ZB_TEARING") == "1";
    return requested;
}

namespace {
struct CursorPair {
    int64_t code;
    Qt::CursorShape shape;
};
constexpr CursorPair cursorTable[] = {
    {-1, Qt::BlankCursor},     {0, Qt::ArrowCursor},     {-4, Qt::IBeamCursor},  {-10, Qt::ClosedHandCursor},
    {-6, Qt::SizeBDiagCursor}, {-7, Qt::SizeVerCursor},  {-8, Qt::SizeFDiagCursor}, {-9, Qt::SizeHorCursor},
    {-22, Qt::SizeAllCursor},  {-21, Qt::PointingHandCursor},
};
struct KeyMapPair {
    int qt;
    int64_t code;
};
constexpr KeyMapPair keyTable[] = {
    {Qt::Key_Alt, 18},      {Qt::Key_Control, 17},  {Qt::Key_Shift, 16},    {Qt::Key_Backspace, 8},
    {Qt::Key_Delete, 46},   {Qt::Key_Down, 40},     {Qt::Key_End, 35},      {Qt::Key_Enter, 13},
    {Qt::Key_Return, 13},   {Qt::Key_Escape, 27},   {Qt::Key_Home, 36},     {Qt::Key_Insert, 45},
    {Qt::Key_Left, 37},     {Qt::Key_multiply, 106}, {Qt::Key_PageDown, 34}, {Qt::Key_PageUp, 33},
    {Qt::Key_Pause, 19},    {Qt::Key_Print, 44},    {Qt::Key_Right, 39},    {Qt::Key_Space, 32},
    {Qt::Key_Tab, 9},       {Qt::Key_Backtab, 9},   {Qt::Key_Up, 38},
};

void AlCheck(bool ok, const char* what) {
    if (!ok) throw QString(what);
}
}  // namespace

AppHandler::AppHandler(int& argc, char** argv) {
    startClock = lastTickEnd = std::chrono::steady_clock::now();
    SetAppStartTime(startClock);
    FileOps::RestrictCreationMask();
    QCoreApplication::setAttribute(Qt::AA_DisableHighDpiScaling);
    if (!graphicsHandler) new GraphicsApiHandler();
    appHandler = this;
    try {
        StartUp(argc, argv);
    } catch (const QString& text) {
        StartupFailed(text);
    } catch (const std::bad_alloc&) {
        StartupFailed("Out of memory. The scene or the map being loaded is too big for the memory of this computer.");
    }
}

AppHandler::ScaleView::operator double() const { return InterfaceScale(); }

AppHandler::AppHandler(Bare) { startClock = lastTickEnd = std::chrono::steady_clock::now(); }

void AppHandler::StartUp(int& argc, char** argv) {
    // The application lives as long as the process: main runs its loop after
    // this handler is gone.
    if (!QCoreApplication::instance()) new QApplication(argc, argv);
    QCoreApplication::setApplicationName("Tav Razezud");
    network = new QNetworkAccessManager(this);

    SystemBuiltinsHost host;
    host.mainWindowScreen = [] { return appHandler && appHandler->mainWindow ? appHandler->mainWindow->screen() : nullptr; };
    host.interfaceScaleChanged = [](double scale) {
        if (!appHandler) return;
        appHandler->displayMouseSet = false;
        for (AppWindow* w : appHandler->windows) {
            w->warpPending = false;
            w->warpOffsetActive = false;
            w->UpdateMinimumSize();
            if (w->surface) w->surface->SetScale(scale);
        }
    };
    host.execDialog = [](QDialog& dialog) { return appHandler ? appHandler->ExecDialog(dialog) : dialog.exec(); };
    SetSystemBuiltinsHost(host);
    // surface_reset_target returns to the surface of the window being drawn,
    // and the file dialogs run through the one modal-dialog runner.
    SetWindowSurfaceSource([]() -> Surface* {
        return appHandler && appHandler->currentWindow ? appHandler->currentWindow->GetSurface() : nullptr;
    });
    SetFileDialogRunner([](QFileDialog& dialog) {
        return appHandler ? appHandler->ExecDialog(dialog) == QDialog::Accepted : dialog.exec() == QDialog::Accepted;
    });

    // A host that prepared the tables itself (a test program) keeps them.
    if (!StringType::Table::Main()) {
        StringType::Table::AddThread(QThread::currentThread());
        InternLiteralTable();
    }

    const QString root = UserRootFolder();
    working_directory = StringType::FromQString(root);
    SetProgramFolder(root);

    Services::MigrationReport migration;
    if (!Services::EncoderMode()) migration = Services::MigrateOlderUserData();

    const QString dataFolder = root + "Data/";
    QDir().mkpath(dataFolder);
    QDir().mkpath(root + "Projects/");
    LogSetFolder(root + "Data");
    LogSetFileName(Services::LogName());
    LogRotate(LogFilePath());
    Services::CrashHandlersInstall();

    LogWrite("Version: " + ProgramVersionText() + " (" + QStringLiteral(__DATE__) + ")");
    if (!migration.line.isEmpty()) LogWrite(migration.line);
    if (!migration.warning.isEmpty()) LogWarning(migration.warning);
    LogWrite("Platform: Linux x64");
    LogWrite("Executable: 64-bit");
    LogWrite("OS: " + os_get().ToQString());
    LogWrite("working_directory: " + working_directory.ToQString());
    LogWrite("user_directory: " + dataFolder);
    LogWrite("DPI: " + QString::number(QApplication::desktop()->logicalDpiX()));
    omp_set_num_threads(std::min(omp_get_max_threads(), 32));
    LogWrite("OpenMP max threads: " + QString::number(omp_get_max_threads()));

    const QStringList appData = QStandardPaths::standardLocations(QStandardPaths::AppDataLocation);
    const QString appDataFirst = appData.isEmpty() ? QDir::homePath() + "/.local/share/Tav Razezud" : appData.first();
    QString temporary = appDataFirst + "/";
    if (Services::EncoderMode()) {
        temporary = appDataFirst + "/Encoder/";
        LogWrite("Encoder mode, jobs folder: " + Services::EncoderArg("jobs"));
    }
    const QString saveDir = QProcessEnvironment::systemEnvironment().value("ZB_SAVE_DIR");
    if (!saveDir.isEmpty()) {
        QString dir = saveDir;
        dir.replace('\\', '/');
        if (!dir.endsWith('/')) dir += '/';
        QDir().mkpath(dir);
        temporary = dir;
        LogWrite("ZB_SAVE_DIR: " + dir);
    }
    if (QDir(temporary).exists()) {
        LogWrite("Found temporary folder " + temporary);
    } else if (QDir().mkpath(temporary)) {
        LogWrite("Created temporary folder " + temporary);
    } else {
        FatalErrorAt("Could not create temporary folder " + temporary, "CppProject::AppHandler::AppHandler", 149);
    }
    temporary_directory = StringType::FromQString(temporary);
    Services::MinidumpFolder(temporary);

    LogWrite("Minecraft saves: " + CallAppScript("world_import_get_saves_dir").StrRef()->ToQString());

    int64_t rate = 60;
    for (QScreen* screen : QGuiApplication::screens()) {
        const double hz = screen->refreshRate();
        if (hz > 1) rate = std::max<int64_t>(rate, int64_t(std::lround(hz)));
    }
    target_frame_rate = rate;
    LogWrite("Highest Monitor Refresh rate : " + QString::number(rate) + "Hz");

    frame_delta_us = 1;
    http_result_map = ds_map_create();
    elapsedTimer.start();
    fpsStamp = 0;
    inputTimer.start();
    qApp->installEventFilter(this);
    randomize();
    for (const CursorPair& c : cursorTable) cursorMap.insert(c.code, int(c.shape));
    for (const KeyMapPair& k : keyTable) keyMap.insert(k.qt, k.code);
    for (int f = 0; f < 12; ++f) keyMap.insert(Qt::Key_F1 + f, 112 + f);

    graphicsHandler->loadResources = [this] { LoadResources(); };
    graphicsHandler->Init();

    LogWrite("Initialize OpenAL");
    try {
        alDevice = alcOpenDevice(nullptr);
        AlCheck(alDevice != nullptr, "alcOpenDevice failed");
        alContext = alcCreateContext(alDevice, nullptr);
        AlCheck(alContext != nullptr, "alcCreateContext failed");
        AlCheck(alcMakeContextCurrent(alContext) == ALC_TRUE, "alcMakeContextCurrent failed");
        LogWrite("Audio is supported");
        audioSupported = true;
        // The audio built-ins read the flag where it lives.
        BindAudioSupported(&audioSupported);
        Services::AudioStart();
    } catch (const QString& text) {
        LogWrite("Audio not supported: " + text);
        audioSupported = false;
    }

    const QStringList missing = Services::ServicesMissing();
    if (!missing.isEmpty()) LogWrite("Not built into this program: " + missing.join(", "));

    OpenWindow(QRect(), 0, nullptr);
}

void AppHandler::StartupFailed(const QString& text) {
    if (IsTestRunWithoutDialog()) {
        LogWrite("[FATAL ERROR] " + text + " (at startup, closed without the error dialog)");
        LogClose();
        _exit(1);
    }
    if (QCoreApplication::instance()) ErrorDialog dialog(text, QString());
    LogClose();
    _exit(1);
}

void AppHandler::LoadResources() {
    if (primitiveRenderer) return;
    LogWrite("Load resources");
    primitiveRenderer = new PrimitiveRenderer();
    vertexBatch = new VertexBatch();
    new TexturePage();
    CreateAssetTable();
    gpu_set_state_stub_1(true);
    gpu_set_blend_mode(0);
    gpu_set_depth_test(false);
    gpu_set_depth_write(false);
    gpu_set_cull_mode(2);
    LogWrite("Resources loaded");
    frameTimer.start(0, this);
}

AppWindow* AppHandler::OpenWindow(const QRect& geometry, int64_t windowId, QWidget* parent) {
    auto* window = new AppWindow(windowId);
    mouseWindow = window;
    windows.append(window);
    if (!mainWindow) {
        mainWindow = window;
        currentWindow = window;
    }
    if (geometry == QRect()) {
        window->showMinimized();
    } else {
        if (parent) {
            const int titleBar = QApplication::style()->pixelMetric(QStyle::PM_TitleBarHeight);
            window->setGeometry(geometry.x() + parent->x(), geometry.y() + titleBar + parent->y() + 4,
                                geometry.width(), geometry.height());
        } else {
            window->setGeometry(geometry);
        }
        window->showNormal();
    }
    window->ApplyPendingSize();
    return window;
}

int64_t AppHandler::ElapsedMs() const { return elapsedTimer.isValid() ? elapsedTimer.elapsed() : 0; }

int AppHandler::ExecDialog(QDialog& dialog) {
    if (IsUiCrawl()) {
        LogWrite("UI crawl: dialog skipped");
        return 0;
    }
    // A test run must not stop on a modal window: take the dialog's default answer.
    if (IsTestRunWithoutDialog()) return DialogTestRunAnswer(dialog);
    FlushBatches();
    ReleaseAllKeys();
    for (AppWindow* w : windows) w->mouse.held.clear();
    inDialog = true;
    return dialog.exec();
}

AppHandler::~AppHandler() {
    StringType::SetThreaded(false);
    // No script runs any more: instances ended by the last frame can go.
    Object::FreeDestroyed();
    if (audioSupported) {
        BindAudioSupported(nullptr);
        Services::AudioStop();
        alcMakeContextCurrent(nullptr);
        if (alContext) alcDestroyContext(alContext);
        if (alDevice) alcCloseDevice(alDevice);
        alContext = nullptr;
        alDevice = nullptr;
    }
    frameTimer.stop();
    if (qApp) qApp->removeEventFilter(this);
    SetSystemBuiltinsHost(SystemBuiltinsHost{});
    SetWindowSurfaceSource(nullptr);
    SetFileDialogRunner(nullptr);
    if (appHandler == this) appHandler = nullptr;
}

}  // namespace CppProject
