// The staged load of a synthetic set (1,000 blocks, 4,000 textures) from the
// start-up choice to "done", unpacking included, with the number of load
// calls (frames) per stage; and the catalogue read with 20 built sets.
#include "tests/scripts/minecraft_assets/synthetic_set.h"

#include "runtime/builtins/core/system_builtins.h"
#include "runtime/core/string_literal.h"
#include "runtime/core/string_table.h"
#include "scripts/minecraft/assets/assets.h"
#include "scripts/minecraft/common/mc_assets_state.h"

#include <QCoreApplication>
#include <QDir>
#include <QThread>
#include <benchmark/benchmark.h>
#include <map>
#include <string>

namespace CppProject {
namespace {

using namespace Testing;

void Prepare() {
    static const bool ready = [] {
        StringType::Table::AddThread(QThread::currentThread());
        InternLiteralTable();
        return true;
    }();
    (void)ready;
}

void BM_LoadSyntheticSet(benchmark::State& state) {
    Prepare();
    SyntheticTree tree;
    QJsonObject index = SyntheticIndex(1000);
    QJsonArray still, animated;
    ArchiveFiles files = SyntheticFiles();
    const QByteArray png = PngBytes(16, 16, 0xFF808080);
    for (int i = 0; i < 4000; ++i) {
        const QString name = QString("block/t%1").arg(i);
        (i % 10 == 0 ? animated : still).append(name);
        files.insert("assets/minecraft/textures/" + name + ".png", png);
    }
    index["block_textures"] = still;
    index["block_textures_animated"] = animated;
    tree.Shipped("26.3", index, files);

    std::map<std::string, int> calls;
    int total = 0;
    for (auto _ : state) {
        state.PauseTiming();
        QDir(tree.Unzip("26.3")).removeRecursively();
        auto* s = new AssetsState();
        state.ResumeTiming();
        minecraft_assets_startup(ScriptScope(s->state, NoInstance));
        calls.clear();
        total = 0;
        while (assets_load_stage.ToQString() != QLatin1String("done")) {
            const std::string stage = assets_load_stage.ToQString().toStdString();
            if (!minecraft_assets_load()) state.SkipWithError("the load failed");
            ++calls[stage];
            if (++total > 10000) break;
        }
        state.PauseTiming();
        delete s;
        state.ResumeTiming();
    }
    for (const auto& [stage, n] : calls) state.counters["calls_" + stage] = n;
    state.counters["calls_total"] = total;
}
BENCHMARK(BM_LoadSyntheticSet)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_CatalogueWith20BuiltSets(benchmark::State& state) {
    Prepare();
    SyntheticTree tree;
    const QJsonObject index = SyntheticIndex(1);
    const ArchiveFiles none;
    for (int i = 0; i < 20; ++i)
        tree.Built(QString("1.%1.%2").arg(10 + i).arg(i % 3), index,
                   QString(R"({"date":"2026-01-%1T10:00:00","jar":"/x.jar","missing":["a","b"]})")
                       .arg(i % 28 + 1, 2, 10, QChar('0'))
                       .toUtf8(),
                   none);
    for (auto _ : state) {
        benchmark::DoNotOptimize(minecraft_assets_sets());
        benchmark::DoNotOptimize(minecraft_assets_find(VarType("1.25")));
    }
}
BENCHMARK(BM_CatalogueWith20BuiltSets)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace CppProject
