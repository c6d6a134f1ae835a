// The interface's per-frame costs: a panel of 10,000 label-button rows of
// which 40 are in view (culling comes first), draw_label and string_width
// throughput, the update of 10,000 micro-animation records, and the heap
// allocations of the base primitives in a frame (expected: none).
#include "generated/project/objects/object_types.h"
#include "project/objects/micro_animation_registry.h"
#include "project/objects/object_catalogue.h"
#include "project/objects/object_events.h"
#include "runtime/builtins/app_natives.h"
#include "runtime/builtins/draw_builtins.h"
#include "runtime/builtins/ds_builtins.h"
#include "runtime/builtins/font_builtins.h"
#include "runtime/builtins/interface_text.h"
#include "runtime/builtins/core/collection_builtins.h"
#include "runtime/core/map.h"
#include "runtime/core/string_literal.h"
#include "runtime/core/string_table.h"
#include "runtime/graphics/graphics_handler.h"
#include "runtime/graphics/primitive_renderer.h"
#include "runtime/graphics/shader.h"
#include "runtime/graphics/surface.h"
#include "runtime/graphics/texture_page.h"
#include "scripts/ui/controls/controls.h"
#include "scripts/ui/draw/ui_draw.h"

#include <QGuiApplication>
#include <QThread>
#include <atomic>
#include <benchmark/benchmark.h>
#include <cstdlib>
#include <new>
#include <vector>

// Heap allocations of the process, counted so that a frame of primitives can
// show it makes none.
static std::atomic<int64_t> allocations{0};
void* operator new(std::size_t size) {
    allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace CppProject {
namespace {

VarType NoEvent(int64_t, int64_t, const VarArgs&) { return VarType(); }

struct Context {
    GraphicsApiHandler* handler = nullptr;
    Surface* target = nullptr;
    app* state = nullptr;
    int64_t font = -1;
    std::vector<VarType> names;

    Context() {
        static int argc = 1;
        static char name[] = "bench_ui";
        static char* argv[] = {name, nullptr};
        new QGuiApplication(argc, argv);
        if (!StringType::Table::Main()) {
            StringType::Table::AddThread(QThread::currentThread());
            InternLiteralTable();
        }
        handler = new GraphicsApiHandler();
        handler->Init(false);
        new PrimitiveRenderer();
        target = new Surface(QSize(1280, 720), true, false);
        handler->currentTarget = target;
        target->BeginTarget();
        handler->currentShader = primitiveShader;
        primitiveShader->Bind();
        handler->SetBlendingFuncs(5, 6, 5, 6);
        if (!TexturePage::current) new TexturePage();

        const TypeInfo* info = FindTypeInfo(app::TypeNumber);
        if (info->createEvent) ObjectEvents::Bind(QString::fromUtf8(info->createEvent), ScriptCallable{&NoEvent, nullptr});
        state = new app();
        microAnimations.nameMap = ds_map_create();
        microAnimations.result = VarType();
        for (int64_t k = 0; k < 15; ++k) microAnimations.result[k] = VarType(int64_t(0));
        microAnimationCreated = [](micro_animation& m, const VarType& key) {
            static_cast<Map*>(Asset::Find(microAnimations.nameMap, AssetKey(AssetKind::Map)))
                ->Set(key, DsEntry{VarType(m.id), 0});
        };
        languageMaps.english = ds_map_create();
        font = font_add(StringType::FromQString(QStringLiteral("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf")), 9, false,
                        false, 0, 0);
        state->font_medium = state->font_bold = state->font_regular = font;
        state->content_x = VarType(0.0);
        state->content_y = VarType(0.0);
        state->content_width = VarType(400.0);
        state->content_height = VarType(40.0 * 32);
        state->content_mouse_on = VarType(true);
        state->interface_busy = VarType(StringType());
        state->test_press_id = VarType(StringType());
        state->mouse_x = state->mouse_y = VarType(-100.0);
        for (int i = 0; i < 10000; ++i) {
            const QString id = QStringLiteral("row%1").arg(i);
            ds_map_add(languageMaps.english, VarType(StringType::FromQString(id)),
                       VarType(StringType::FromQString(QStringLiteral("Entry number %1").arg(i))));
            names.push_back(VarType(StringType::FromQString(id)));
        }
    }
};

Context& Ctx() {
    static Context context;
    return context;
}

bool Ready(benchmark::State& state) {
    if (!primitiveShader || !primitiveShader->IsReady()) {
        state.SkipWithError("the primitive shader did not build");
        return false;
    }
    if (Ctx().font < Asset::FirstId) {
        state.SkipWithError("DejaVu Sans could not be loaded");
        return false;
    }
    return true;
}

// 10,000 rows of 32 units, the first 40 in view.
void BM_ButtonPanel(benchmark::State& state) {
    Context& c = Ctx();
    if (!Ready(state)) return;
    for (auto _ : state) {
        for (int i = 0; i < 10000; ++i)
            draw_button_label(ScriptScope(c.state, -4), c.names[size_t(i)], 0, double(i) * 32, -4, -4, 2,
                              VarType(int64_t(-4)), 0, VarType(false), VarType(StringType()));
        c.handler->FlushBatches();
    }
    state.counters["rows"] = benchmark::Counter(10000.0 * double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_ButtonPanel)->Unit(benchmark::kMillisecond);

void BM_DrawLabel(benchmark::State& state) {
    Context& c = Ctx();
    if (!Ready(state)) return;
    draw_set_font(c.font);
    for (auto _ : state) {
        for (int i = 0; i < 1000; ++i) {
            const StringType text = c.names[size_t(i % 500)].ToStr();
            Label(text, double(i % 20) * 60, double(i / 20) * 14, 0, 1, 0xFFFFFF, 0.9);
        }
        c.handler->FlushBatches();
    }
    state.counters["labels"] = benchmark::Counter(1000.0 * double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_DrawLabel)->Unit(benchmark::kMicrosecond);

void BM_StringWidth(benchmark::State& state) {
    Context& c = Ctx();
    if (!Ready(state)) return;
    draw_set_font(c.font);
    std::vector<StringType> texts;
    for (int i = 0; i < 500; ++i) texts.push_back(TextGet(c.names[size_t(i)]));
    for (auto _ : state)
        for (int i = 0; i < 1000; ++i) benchmark::DoNotOptimize(string_width(texts[size_t(i % 500)]));
    state.counters["measures"] = benchmark::Counter(1000.0 * double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_StringWidth)->Unit(benchmark::kMicrosecond);

// One step's update of 10,000 records, half of them heading somewhere.
void BM_MicroAnimationUpdate(benchmark::State& state) {
    Context& c = Ctx();
    if (!Ready(state)) return;
    static std::vector<micro_animation*> records;
    if (records.empty())
        for (int i = 0; i < 10000; ++i) {
            MicroSet(VarType(StringType::FromQString(QStringLiteral("ani%1").arg(i))), VarType(int64_t(-4)), false,
                     false, VarType(false));
            records.push_back(static_cast<micro_animation*>(
                Asset::Find(microAnimations.current, AssetKey(AssetKind::Object, micro_animation::TypeNumber))));
        }
    VarType speed(0.15);
    bool goal = true;
    int64_t frame = 0;
    for (auto _ : state) {
        if (frame++ % 10 == 0) {
            for (size_t i = 0; i < records.size(); i += 2) {
                microAnimations.current = records[i]->id;
                MicroGoals(goal, false, goal);
            }
            goal = !goal;
        }
        for (micro_animation* m : records) m->Step(VarArgs(&speed, &speed + 1));
    }
    (void)c;
    state.counters["records"] = benchmark::Counter(10000.0 * double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_MicroAnimationUpdate)->Unit(benchmark::kMicrosecond);

// Boxes, outlines, hover frames, lines and bevels: the heap allocations of a
// frame of 1,000 of each, once the renderer's buffers have grown.
void BM_PrimitiveAllocations(benchmark::State& state) {
    Context& c = Ctx();
    if (!Ready(state)) return;
    auto frame = [&] {
        for (int i = 0; i < 1000; ++i) {
            const double x = double(i % 40) * 30, y = double(i / 40) * 24;
            draw_box(x, y, 28, 22, false, VarType(int64_t(0x336699)), 0.5);
            draw_outline(x, y, 28, 22, 1, VarType(int64_t(0xFFFFFF)), 0.2, true);
            draw_box_hover(x, y, 28, 22, 0.6);
            draw_box_bevel(x, y, 28, 22, 1, false);
            draw_line_ext(x, y + 23, x + 28, y + 23, 0xFFFFFF, 0.15);
        }
        c.handler->FlushBatches();
    };
    frame();
    int64_t perFrame = 0;
    for (auto _ : state) {
        const int64_t before = allocations.load();
        frame();
        perFrame = allocations.load() - before;
    }
    state.counters["allocations_per_frame"] = double(perFrame);
}
BENCHMARK(BM_PrimitiveAllocations)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace CppProject
