// Text lookup with two arguments answered from the lookup cache and after it
// was emptied, and string_wrap / string_wrap_lines of a 2,000-character
// tooltip: the same text again (its strings already interned) and a new text
// every call.
#include "runtime/builtins/interface_text.h"
#include "runtime/builtins/core/collection_builtins.h"
#include "runtime/core/map.h"
#include "runtime/core/string_table.h"
#include "runtime/graphics/font.h"
#include "runtime/graphics/graphics_handler.h"
#include "runtime/graphics/primitive_renderer.h"
#include "runtime/graphics/texture_page.h"
#include "scripts/ui/text/ui_text.h"

#include <QGuiApplication>
#include <QThread>
#include <benchmark/benchmark.h>
#include <vector>

namespace CppProject {
namespace {

void MainStringTable() {
    if (!StringType::Table::Main()) StringType::Table::AddThread(QThread::currentThread());
}

// 1,000 texts with two placeholders, a quarter of them translated.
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
            english->Set(id, DsEntry(VarType(StringType::FromQString(QString("Frame %1 of %2 in timeline ") + QString::number(i)))));
            if (i % 4 == 0)
                current->Set(id, DsEntry(VarType(StringType::FromQString(QString("Bild %1 von %2, ") + QString::number(i)))));
            ids.push_back(id);
        }
    }
};

Texts& TheTexts() {
    static Texts texts;
    return texts;
}

void BM_TextGetWithArgumentsCacheHit(benchmark::State& state) {
    Texts& texts = TheTexts();
    int i = 0;
    for (auto _ : state) {
        VarType args[3] = {texts.ids[size_t(i++ % 1000)], VarType(int64_t(i)), VarType(120.0)};
        benchmark::DoNotOptimize(text_get(VarArgs(args, args + 3)));
    }
}
BENCHMARK(BM_TextGetWithArgumentsCacheHit);

void BM_TextGetWithArgumentsCacheMiss(benchmark::State& state) {
    Texts& texts = TheTexts();
    int i = 0;
    for (auto _ : state) {
        text_cache_clear();
        VarType args[3] = {texts.ids[size_t(i++ % 1000)], VarType(int64_t(i)), VarType(120.0)};
        benchmark::DoNotOptimize(text_get(VarArgs(args, args + 3)));
    }
}
BENCHMARK(BM_TextGetWithArgumentsCacheMiss);

// DejaVu Sans 9 as the current font, and 64 tooltips of 2,000 characters.
struct Tooltips {
    std::vector<VarType> texts;
    Tooltips() {
        static int argc = 1;
        static char name[] = "bench_ui_text";
        static char* argv[] = {name, nullptr};
        new QGuiApplication(argc, argv);
        MainStringTable();
        auto* handler = new GraphicsApiHandler();
        handler->Init(false);
        auto* renderer = new PrimitiveRenderer();
        if (!TexturePage::current) new TexturePage();
        renderer->font = new Font(StringType::FromQString("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"), 9);
        const QString sentence = QStringLiteral("Keyframes between the marked frames move with the timeline, and "
                                                "well-known easing curves shape how values change. ");
        for (int k = 0; k < 64; ++k) {
            QString t = QString::number(k) + u' ';
            while (t.size() < 2000) t += sentence;
            texts.emplace_back(StringType::FromQString(t.left(2000)));
        }
    }
};

Tooltips& TheTooltips() {
    static Tooltips tooltips;
    return tooltips;
}

void BM_TooltipWrapSameText(benchmark::State& state) {
    const VarType& text = TheTooltips().texts[0];
    string_wrap(text, 320);
    for (auto _ : state) benchmark::DoNotOptimize(string_wrap(text, 320));
}
BENCHMARK(BM_TooltipWrapSameText)->Unit(benchmark::kMicrosecond);

void BM_TooltipWrapNewText(benchmark::State& state) {
    Tooltips& tips = TheTooltips();
    int i = 0;
    for (auto _ : state) {
        // A width not used before makes every result a new string.
        benchmark::DoNotOptimize(string_wrap(tips.texts[size_t(i % 64)], 300 + (i % 1000) * 0.01));
        ++i;
    }
}
BENCHMARK(BM_TooltipWrapNewText)->Unit(benchmark::kMicrosecond);

void BM_TooltipWrapLines(benchmark::State& state) {
    Tooltips& tips = TheTooltips();
    int i = 0;
    for (auto _ : state) benchmark::DoNotOptimize(string_wrap_lines(tips.texts[size_t(i++ % 64)], 320));
}
BENCHMARK(BM_TooltipWrapLines)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace CppProject
