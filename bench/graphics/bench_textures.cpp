// Placing 700 sprite frames of interface sizes into texture pages, as the
// start-up sprite table does (CPU only: no page texture is made).
#include "runtime/graphics/texture_page.h"

#include <benchmark/benchmark.h>

#include <vector>

using namespace CppProject;

namespace {

// Frames of the sizes interface icons come in (16 to 64 pixels, some long
// strips), in a fixed order.
std::vector<QImage> Frames(int count) {
    static const QSize sizes[] = {{16, 16}, {24, 24}, {32, 32}, {16, 16}, {20, 20}, {48, 48},
                                  {64, 64}, {36, 12}, {12, 36}, {96, 24}, {16, 16}, {28, 28}};
    std::vector<QImage> frames;
    for (int i = 0; i < count; ++i) {
        QImage image(sizes[i % 12], QImage::Format_RGBA8888);
        image.fill(QColor(i & 255, (i * 7) & 255, 90, 255));
        frames.push_back(image);
    }
    return frames;
}

void BM_InsertSpriteFrames(benchmark::State& state) {
    const std::vector<QImage> frames = Frames(int(state.range(0)));
    std::vector<TexturePageEntry*> entries;
    entries.reserve(frames.size());
    int64_t pages = 0;
    for (auto _ : state) {
        state.PauseTiming();
        TexturePage::DiscardAllPages();
        entries.clear();
        state.ResumeTiming();
        for (const QImage& frame : frames) entries.push_back(TexturePage::Insert(frame));
        benchmark::DoNotOptimize(entries.data());
        state.PauseTiming();
        pages = TexturePage::pages.size();
        for (TexturePageEntry* e : entries) {
            e->Release();
            delete e;
        }
        state.ResumeTiming();
    }
    state.counters["pages"] = double(pages);
    state.SetItemsProcessed(state.iterations() * int64_t(frames.size()));
}
BENCHMARK(BM_InsertSpriteFrames)->Arg(700)->Unit(benchmark::kMillisecond);

}  // namespace
