// CPU cost of one interface frame through the primitive renderer: 10,000
// boxes as strips plus 2,000 nine-character labels in DejaVu Sans, collected
// alone and with the submit of the batch.
#include "runtime/core/string_table.h"
#include "runtime/graphics/font.h"
#include "runtime/graphics/graphics_handler.h"
#include "runtime/graphics/primitive_renderer.h"
#include "runtime/graphics/shader.h"
#include "runtime/graphics/surface.h"
#include "runtime/graphics/texture_page.h"

#include <QGuiApplication>
#include <QOpenGLFunctions_4_5_Core>
#include <QThread>
#include <benchmark/benchmark.h>
#include <vector>

namespace CppProject {
namespace {

struct Context {
    QGuiApplication* app = nullptr;
    GraphicsApiHandler* handler = nullptr;
    PrimitiveRenderer* renderer = nullptr;
    Surface* target = nullptr;
    Font* font = nullptr;
    std::vector<StringType> labels;

    Context() {
        static int argc = 1;
        static char name[] = "bench_graphics";
        static char* argv[] = {name, nullptr};
        app = new QGuiApplication(argc, argv);
        if (!StringType::Table::Main()) StringType::Table::AddThread(QThread::currentThread());
        handler = new GraphicsApiHandler();
        handler->Init(false);
        renderer = new PrimitiveRenderer();
        target = new Surface(QSize(1280, 720), true, false);
        handler->currentTarget = target;
        target->BeginTarget();
        handler->currentShader = primitiveShader;
        primitiveShader->Bind();
        handler->SetBlendingFuncs(5, 6, 5, 6);
        if (!TexturePage::current) new TexturePage();
        font = new Font(StringType::FromQString("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"), 10);
        for (int i = 0; i < 2000; ++i) labels.push_back(StringType::FromQString(QString("Label %1").arg(i % 500, 3, 10, QChar('0'))));
    }
};

Context& Ctx() {
    static Context context;
    return context;
}

// The frame's primitives: 10,000 boxes and 2,000 labels of nine glyphs.
void FillFrame(PrimitiveRenderer& r) {
    for (int i = 0; i < 10000; ++i) {
        const float x = float(i % 100) * 12.8f, y = float(i / 100) * 7.2f;
        const int64_t color = (i * 2654435761u) & 0xFFFFFF;
        r.Begin(PrimitiveType::TriangleStrip, 0);
        r.AddVertex(MakePrimitiveVertex(x, y, 0, 0, color, 1));
        r.AddVertex(MakePrimitiveVertex(x + 10, y, 1, 0, color, 1));
        r.AddVertex(MakePrimitiveVertex(x, y + 6, 0, 1, color, 1));
        r.AddVertex(MakePrimitiveVertex(x + 10, y + 6, 1, 1, color, 1));
    }
    // Labels of nine characters through the font (its text cache holds each
    // of the 500 distinct texts after the first frame).
    Context& c = Ctx();
    for (int label = 0; label < 2000; ++label)
        c.font->Draw(c.labels[size_t(label)], QTransform::fromTranslate(label % 40 * 32.0, label / 40 * 14.0));
}

bool Ready(benchmark::State& state) {
    Ctx();
    if (!primitiveShader || !primitiveShader->IsReady()) {
        state.SkipWithError("the primitive shader did not build");
        return false;
    }
    if (Ctx().font->lineHeight <= 0) {
        state.SkipWithError("DejaVu Sans could not be loaded");
        return false;
    }
    return true;
}

// The renderer's own work: collecting the frame into one list batch.
void InterfaceFrameCollect(benchmark::State& state) {
    if (!Ready(state)) return;
    PrimitiveRenderer& r = *Ctx().renderer;
    for (auto _ : state) {
        FillFrame(r);
        benchmark::DoNotOptimize(r.vertices.data);
        state.PauseTiming();
        r.vertexCount = r.indexCount = 0;
        r.kind = 0, r.type = 0, r.depth = 0;
        state.ResumeTiming();
    }
}
BENCHMARK(InterfaceFrameCollect)->Unit(benchmark::kMillisecond);

// The whole frame: collecting, uploading and the draw call. llvmpipe shades
// the vertices on the calling thread inside the draw, so this includes the
// driver's vertex work; its rasterising is waited for outside the timing.
void InterfaceFrame(benchmark::State& state) {
    if (!Ready(state)) return;
    Context& c = Ctx();
    for (auto _ : state) {
        FillFrame(*c.renderer);
        c.handler->FlushBatches();
        state.PauseTiming();
        c.handler->gl->glFinish();
        state.ResumeTiming();
    }
}
BENCHMARK(InterfaceFrame)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace CppProject
