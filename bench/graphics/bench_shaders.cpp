// CPU cost of the shader programs: translating every built-in program to
// GLSL, and translating, compiling and linking it on the driver.
#include "runtime/core/string_table.h"
#include "runtime/graphics/graphics_handler.h"
#include "runtime/graphics/shader.h"

#include <QGuiApplication>
#include <QThread>
#include <benchmark/benchmark.h>

namespace CppProject {
namespace {

void EnsureContext() {
    if (!QGuiApplication::instance()) {
        static int argc = 1;
        static char name[] = "bench_graphics";
        static char* argv[] = {name, nullptr};
        new QGuiApplication(argc, argv);
    }
    if (!StringType::Table::Main()) StringType::Table::AddThread(QThread::currentThread());
    if (!graphicsHandler) (new GraphicsApiHandler())->Init(false);
    graphicsHandler->MakeCurrent();
}

void BM_TranslateEveryProgram(benchmark::State& state) {
    const QStringList names = BuiltInProgramNames();
    for (auto _ : state)
        for (const QString& name : names) {
            Shader s(Shader::Unloaded{}, VertexFormat::Unknown, false);
            s.Translate(BuiltInProgramSource(name, 0), BuiltInProgramSource(name, 1));
            benchmark::DoNotOptimize(s.vertexCode.size());
        }
    state.counters["programs"] = double(names.size());
}
BENCHMARK(BM_TranslateEveryProgram)->Unit(benchmark::kMicrosecond);

void BM_TranslateCompileLinkEveryProgram(benchmark::State& state) {
    EnsureContext();
    const QStringList names = BuiltInProgramNames();
    for (auto _ : state)
        for (const QString& name : names) {
            Shader s(Shader::Unloaded{}, VertexFormat::Unknown, false);
            s.name = name;
            s.LoadSources(BuiltInProgramSource(name, 0), BuiltInProgramSource(name, 1), false);
            if (!s.IsReady()) state.SkipWithError("a program did not compile");
        }
    state.counters["programs"] = double(names.size());
}
BENCHMARK(BM_TranslateCompileLinkEveryProgram)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace CppProject
