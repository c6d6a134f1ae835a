// CPU cost of the vertex batcher: 10,000 one-quad vertex buffers submitted
// with their own world matrices and flushed, with the merged meshes found in
// the cache (the same scene again) against rebuilt every frame.
#include "runtime/core/string_table.h"
#include "runtime/graphics/graphics_handler.h"
#include "runtime/graphics/shader.h"
#include "runtime/graphics/surface.h"
#include "runtime/graphics/vertex_batch.h"
#include "runtime/graphics/vertex_buffer.h"

#include <QGuiApplication>
#include <QThread>
#include <benchmark/benchmark.h>
#include <memory>
#include <vector>

namespace CppProject {
namespace {

struct BatchScene {
    std::unique_ptr<Shader> shader;
    std::unique_ptr<Surface> target;
    std::unique_ptr<VertexBatch> batch;
    std::vector<std::unique_ptr<VertexBuffer>> buffers;
    std::vector<Matrix> worlds;

    BatchScene() {
        if (!QGuiApplication::instance()) {
            static int argc = 1;
            static char name[] = "bench_graphics";
            static char* argv[] = {name, nullptr};
            new QGuiApplication(argc, argv);
        }
        if (!StringType::Table::Main()) StringType::Table::AddThread(QThread::currentThread());
        if (!graphicsHandler) (new GraphicsApiHandler())->Init(false);
        graphicsHandler->MakeCurrent();
        shader = std::make_unique<Shader>(Shader::Unloaded{}, VertexFormat::Unknown, false);
        shader->name = "bench_batching";
        shader->LoadSources(
            "attribute vec3 in_Position;\nattribute vec3 in_Normal;\nuniform vec4 uColor;\nvarying vec4 vColor;\n"
            "void main()\n{\n\tgl_Position = zb_Matrices[MATRIX_WORLD_VIEW_PROJECTION] * vec4(in_Position, 1.0);\n"
            "\tvColor = uColor;\n}\n",
            "varying vec4 vColor;\nvoid main()\n{\n\tgl_FragColor = vColor;\n}\n", false);
        target = std::make_unique<Surface>(QSize(256, 256), true, false);
        batch = std::make_unique<VertexBatch>();
        for (int i = 0; i < 10000; i++) {
            auto b = std::make_unique<VertexBuffer>();
            auto at = [](double x, double y) { return Vertex::Make(x, y, 0, 0, 0, -1, 0xFFFFFF, 1, x, y, false, false, 0, false); };
            b->AddQuad(at(0, 0), at(0.01, 0), at(0.01, 0.01), at(0, 0.01));
            b->Complete();
            buffers.push_back(std::move(b));
            worlds.push_back(Matrix::Translation(-1 + (i % 100) * 0.02, -1 + (i / 100) * 0.02, 2));
        }
    }
    void Begin() {
        graphicsHandler->MakeCurrent();
        graphicsHandler->currentTarget = target.get();
        target->BeginTarget();
        graphicsHandler->currentShader = shader.get();
        shader->Bind();
        graphicsHandler->SetMatrix(0, Matrix::Identity());
        graphicsHandler->SetMatrix(1, Matrix::Perspective(90, 1, 0.1, 100));
    }
    void Frame() {
        for (size_t i = 0; i < buffers.size(); i++) {
            graphicsHandler->SetMatrix(2, worlds[i]);
            batch->Submit(buffers[i].get());
        }
        batch->EndFrame();
    }
};

BatchScene& Scene() {
    static BatchScene scene;
    return scene;
}

void BM_BatchSubmitFlush10000_CacheHit(benchmark::State& state) {
    BatchScene& s = Scene();
    s.Begin();
    s.Frame();  // builds the merged meshes once
    for (auto _ : state) s.Frame();
    state.counters["draws/frame"] = double(s.batch->drawCalls) / double(state.iterations() + 1);
    s.batch->drawCalls = 0;
}
BENCHMARK(BM_BatchSubmitFlush10000_CacheHit)->Unit(benchmark::kMillisecond);

void BM_BatchSubmitFlush10000_Rebuild(benchmark::State& state) {
    BatchScene& s = Scene();
    s.Begin();
    for (auto _ : state) {
        s.Frame();
        state.PauseTiming();
        s.batch->EndFrame();  // nothing used: every merged mesh goes
        state.ResumeTiming();
    }
}
BENCHMARK(BM_BatchSubmitFlush10000_Rebuild)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace CppProject
