// Start-up benchmark: the first frame tick of the real shell, which creates
// the app object and runs its whole start-up before the first (empty) step
// and draw; each area's start-up script's time is reported as a counter.
// Scripts whose areas are not built into the program answer as stand-ins
// (true) so that the start runs to its end.
#include "project/tables/asset_table.h"
#include "runtime/app/app_handler.h"
#include "runtime/app/app_scripts.h"
#include "runtime/app/app_window.h"
#include "runtime/builtins/core/system_builtins.h"
#include "runtime/core/script.h"
#include "runtime/core/string_literal.h"
#include "runtime/core/string_table.h"
#include "scripts/app/startup/startup.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>
#include <chrono>

namespace CppProject {
struct AppHandlerTestAccess {
    static void Tick(AppHandler& h) {
        h.Tick();
        h.frameTimer.stop();
    }
};
}  // namespace CppProject

using namespace CppProject;

namespace {

VarType StandIn(int64_t, int64_t, const VarArgs&) { return VarType(true); }
VarType Empty(int64_t, int64_t, const VarArgs&) { return VarType(); }
VarType Saves(int64_t, int64_t, const VarArgs&) { return VarType("/nonexistent/saves"); }

void BM_StartupToFirstFrame(benchmark::State& state) {
    qputenv("ZB_NO_FATAL_DIALOG", "1");
    qputenv("ZB_IDLE", "0");
    StringType::Table::AddThread(QThread::currentThread());
    InternLiteralTable();
    CreateAssetTable();
    const AssetTableRows rows = AssetTableData();
    int64_t standIns = 0;
    for (int64_t i = 0; i < rows.scriptCount; ++i) {
        Script* script = ScriptNamed(rows.scripts[i].name);
        if (script && !script->callable.IsBound()) {
            script->callable.function = StandIn;
            ++standIns;
        }
    }
    ScriptNamed("world_import_get_saves_dir")->callable.function = Saves;
    // The frame after the start: the step and draw of the screens are
    // measured by their own benchmarks, here they do nothing.
    for (const char* name : {"app_event_step", "app_event_draw", "app_idle_ok"}) ScriptNamed(name)->callable.function = Empty;

    static int argc = 1;
    static char name[] = "bench_startup";
    static char* argv[] = {name, nullptr};
    auto* handler = new AppHandler(argc, argv);
    handler->frameTimer.stop();
    // The delivered data files, in a program folder of the benchmark's own.
    static QTemporaryDir folder;
    const QString program = QCoreApplication::applicationDirPath() + QLatin1Char('/');
    QDir().mkpath(folder.path() + QStringLiteral("/Data/Languages"));
    QFile::copy(program + QStringLiteral("Data/legacy.zbdata"), folder.path() + QStringLiteral("/Data/legacy.zbdata"));
    const QString english = QStringLiteral("Data/Languages/english.zblanguage");
    if (!QFile::copy(program + english, folder.path() + QLatin1Char('/') + english)) {
        QFile f(folder.path() + QLatin1Char('/') + english);
        if (f.open(QIODevice::WriteOnly)) f.write("{}");
    }
    SetProgramFolder(folder.path() + QLatin1Char('/'));
    AppWindow* main = handler->mainWindow;
    main->setGeometry(0, 0, 1920, 1080);
    main->showNormal();
    for (int i = 0; i < 20; ++i) QCoreApplication::processEvents();

    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        AppHandlerTestAccess::Tick(*handler);
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    double total = 0;
    for (const auto& [script, ms] : StartupTimings()) {
        state.counters[script] = ms;
        total += ms;
    }
    state.counters["start-up scripts ms"] = total;
    state.counters["stand-in scripts"] = double(standIns);
}
BENCHMARK(BM_StartupToFirstFrame)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
