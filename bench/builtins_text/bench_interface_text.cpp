// 100,000 lookups of interface texts and 100,000 wraps of labels, all
// answered from the caches as in a steady interface frame.
#include "runtime/builtins/interface_text.h"
#include "runtime/builtins/text_layout.h"
#include "runtime/builtins/core/collection_builtins.h"
#include "runtime/core/map.h"
#include "runtime/core/string_table.h"
#include "runtime/graphics/font.h"
#include "runtime/graphics/graphics_handler.h"
#include "runtime/graphics/primitive_renderer.h"
#include "runtime/graphics/texture_page.h"

#include <QGuiApplication>
#include <QThread>
#include <benchmark/benchmark.h>
#include <vector>

namespace CppProject {
namespace {

constexpr int Calls = 100000;

void MainStringTable() {
    if (!StringType::Table::Main()) StringType::Table::AddThread(QThread::currentThread());
}

// 1,000 ids in English, a quarter of them translated.
struct Texts {
    std::vector<VarType> ids;
    Texts() {
        MainStringTable();
        languageMaps.english = ds_map_create();
        languageMaps.current = ds_map_create();
        auto* english = static_cast<Map*>(Asset::Find(languageMaps.english, AssetKey(AssetKind::Map)));
        auto* current = static_cast<Map*>(Asset::Find(languageMaps.current, AssetKey(AssetKind::Map)));
        for (int i = 0; i < 1000; ++i) {
            const VarType id(StringType::FromQString(QString("text%1").arg(i)));
            english->Set(id, DsEntry(VarType(StringType::FromQString(QString("English text %1").arg(i)))));
            if (i % 4 == 0)
                current->Set(id, DsEntry(VarType(StringType::FromQString(QString("Translated %1").arg(i)))));
            ids.push_back(id);
        }
    }
};

void BM_TextGetCacheHits(benchmark::State& state) {
    static Texts texts;
    for (VarType& id : texts.ids) text_get(VarArgs(&id, &id + 1));  // fill the cache
    for (auto _ : state) {
        for (int i = 0; i < Calls; ++i) {
            VarType& id = texts.ids[size_t(i % 1000)];
            benchmark::DoNotOptimize(text_get(VarArgs(&id, &id + 1)));
        }
    }
    state.counters["calls"] = Calls;
}
BENCHMARK(BM_TextGetCacheHits)->Unit(benchmark::kMillisecond);

// 500 labels of two to four lines at a width of 120 in DejaVu Sans 10.
struct Labels {
    std::vector<VarType> texts;
    Labels() {
        static int argc = 1;
        static char name[] = "bench_interface_text";
        static char* argv[] = {name, nullptr};
        new QGuiApplication(argc, argv);
        MainStringTable();
        auto* handler = new GraphicsApiHandler();
        handler->Init(false);
        auto* renderer = new PrimitiveRenderer();
        if (!TexturePage::current) new TexturePage();
        renderer->font = new Font(StringType::FromQString("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"), 10);
        for (int i = 0; i < 500; ++i)
            texts.emplace_back(StringType::FromQString(
                QString("Setting number %1 changes how the scene is drawn in the viewport").arg(i)));
    }
};

void BM_TextWrapCacheHits(benchmark::State& state) {
    static Labels labels;
    for (const VarType& t : labels.texts) ui_text_wrap(t, 120, 4);  // fill the cache
    for (auto _ : state) {
        for (int i = 0; i < Calls; ++i)
            benchmark::DoNotOptimize(ui_text_wrap(labels.texts[size_t(i % 500)], 120, 4));
    }
    state.counters["calls"] = Calls;
}
BENCHMARK(BM_TextWrapCacheHits)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace CppProject
