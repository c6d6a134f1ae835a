// Shell benchmarks: a whole frame tick of the real handler with empty event
// scripts and a 1920 x 1080 main window, and LogWrite from 16 threads.
#include "project/tables/asset_table.h"
#include "runtime/app/app_handler.h"
#include "runtime/app/app_scripts.h"
#include "runtime/app/app_window.h"
#include "runtime/log/log.h"
#include "runtime/core/script.h"
#include "runtime/core/string_literal.h"
#include "runtime/core/string_table.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QTemporaryDir>
#include <QThread>

namespace CppProject {
// Runs single ticks of the handler's frame loop.
struct AppHandlerTestAccess {
    static void Tick(AppHandler& h) {
        h.Tick();
        h.frameTimer.stop();
    }
};
}  // namespace CppProject

using namespace CppProject;

namespace {
VarType Empty(int64_t, int64_t, const VarArgs&) { return VarType(); }
VarType Saves(int64_t, int64_t, const VarArgs&) { return VarType("/nonexistent/saves"); }

AppHandler* Handler() {
    static AppHandler* handler = nullptr;
    if (handler) return handler;
    qputenv("ZB_NO_FATAL_DIALOG", "1");
    qputenv("ZB_IDLE", "0");
    StringType::Table::AddThread(QThread::currentThread());
    InternLiteralTable();
    CreateAssetTable();
    for (const char* name : {"app_event_create", "app_event_step", "app_event_draw", "app_idle_ok", "app_event_game_end"})
        ScriptNamed(name)->callable.function = Empty;
    ScriptNamed("world_import_get_saves_dir")->callable.function = Saves;
    static int argc = 1;
    static char name[] = "bench_app";
    static char* argv[] = {name, nullptr};
    handler = new AppHandler(argc, argv);
    handler->frameTimer.stop();
    AppWindow* main = handler->mainWindow;
    main->setGeometry(0, 0, 1920, 1080);
    main->showNormal();
    for (int i = 0; i < 20; ++i) QCoreApplication::processEvents();
    AppHandlerTestAccess::Tick(*handler);  // the first tick makes the app object
    return handler;
}

void BM_FrameTickEmptyScripts1080p(benchmark::State& state) {
    AppHandler* h = Handler();
    for (auto _ : state) {
        AppHandlerTestAccess::Tick(*h);
        QCoreApplication::processEvents();
    }
    const QSize size = h->mainWindow->DeviceSize();
    state.counters["width"] = size.width();
    state.counters["height"] = size.height();
}
BENCHMARK(BM_FrameTickEmptyScripts1080p)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

void BM_LogWrite16Threads(benchmark::State& state) {
    static QTemporaryDir dir;
    if (state.thread_index() == 0) LogSetFolder(dir.path());
    const QString line = QStringLiteral("A line of a typical length, with a number: 12345");
    for (auto _ : state) LogWrite(line);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_LogWrite16Threads)->Threads(16)->UseRealTime();
}  // namespace
