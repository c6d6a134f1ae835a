// The application step on the home screen, idle and busy (toasts sliding,
// micro-animations and scrollbars easing), the idle decision after it, and
// the projects-folder scan of 1,000 projects. The editor updates of areas not
// built into the program yet are no-op stand-ins here.
#include "generated/project/objects/object_types.h"
#include "project/objects/frame_delta.h"
#include "project/objects/object_catalogue.h"
#include "project/objects/object_events.h"
#include "project/tables/asset_table.h"
#include "runtime/app/app_scripts.h"
#include "runtime/builtins/ds_builtins.h"
#include "runtime/builtins/core/system_builtins.h"
#include "runtime/core/script.h"
#include "runtime/core/string_literal.h"
#include "runtime/core/string_table.h"
#include "scripts/app/recent/recent.h"
#include "scripts/app/step/app_step.h"
#include "scripts/ui/toast/toast.h"

#include "runtime/builtins/app_natives.h"
#include "runtime/builtins/font_builtins.h"
#include "runtime/builtins/core/collection_builtins.h"
#include "runtime/graphics/graphics_handler.h"
#include "runtime/graphics/primitive_renderer.h"
#include "runtime/graphics/shader.h"
#include "runtime/graphics/surface.h"
#include "runtime/graphics/texture_page.h"

#include <benchmark/benchmark.h>

#include <QApplication>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>

using namespace CppProject;

namespace {

VarType Nothing(int64_t, int64_t, const VarArgs&) { return VarType(); }

app* Program() {
    static app* a = nullptr;
    if (a) return a;
    StringType::Table::AddThread(QThread::currentThread());
    InternLiteralTable();
    CreateAssetTable();
    const TypeInfo* types = TypeTable();
    for (int64_t i = 0; i < TypeTableSize(); i++)
        for (const char* event : {types[i].createEvent, types[i].destroyEvent})
            if (event && !ObjectEvents::IsBound(QString::fromLatin1(event)))
                ObjectEvents::Bind(QString::fromLatin1(event), ScriptCallable{&Nothing, nullptr});
    for (const char* name : {"model_edit_update", "mesh_uv_step", "painter_update", "update_step", "workspace_update",
                             "render_queue_update", "encoder_handoff_step", "drawing_mode_update", "onion_update",
                             "app_update_lists", "minecraft_update_patterns", "minecraft_update_armor",
                             "kf_stretch_keys", "mesh_edit_ui_keys", "interface_update_instant", "toast_draw"})
        if (Script* s = ScriptNamed(name); s && !s->callable.IsBound()) s->callable.function = Nothing;
    a = new app();
    a->current_screen = StringType::FromQString("startup");
    a->interface_busy = VarType(StringType());
    a->popup = -4;
    a->tab_list = ds_list_create();
    a->textbox_select_next = VarType(int64_t(-1));
    a->timeline_scroll = a->timeline_scroll_goal = VarType(0.0);
    a->cam_work_zoom = a->cam_work_zoom_goal = VarType(100.0);
    a->tip_alpha = VarType(0.0);
    a->cover_amount = a->popup_transition_amount = VarType(0.0);
    a->window_height = 800;
    toasts_startup();
    SetFrameDelta(1);
    return a;
}

// One step and the idle question; a fatal error stops the benchmark with it.
bool Frame(benchmark::State& state, bool& idle) {
    try {
        app_event_step();
        idle = app_idle_ok();
        return true;
    } catch (const QString& text) {
        state.SkipWithError(text.toUtf8().constData());
        return false;
    }
}

void BM_HomeStepIdle(benchmark::State& state) {
    app* a = Program();
    bool idle = false;
    for (auto _ : state)
        if (!Frame(state, idle)) break;
    state.counters["idle"] = idle ? 1 : 0;
    (void)a;
}
BENCHMARK(BM_HomeStepIdle);

void BM_HomeStepBusy(benchmark::State& state) {
    app* a = Program();
    std::vector<Object*> made;
    for (int i = 0; i < 20; ++i) {
        auto* t = new obj_toast();
        t->toast_height = 40;
        ds_list_insert(a->toast_list, i, VarType(t->id));
        made.push_back(t);
    }
    for (int i = 0; i < 200; ++i) made.push_back(new micro_animation(VarType(StringType::FromQString(QString("b%1").arg(i)))));
    std::vector<obj_scrollbar*> bars;
    for (int i = 0; i < 20; ++i) {
        bars.push_back(new obj_scrollbar());
        made.push_back(bars.back());
    }
    double goal = 0;
    bool idle = true;
    for (auto _ : state) {
        goal += 50;
        for (obj_scrollbar* b : bars) b->value_goal = VarType(goal);
        for (Object* o : made)
            if (o->index == obj_toast::TypeNumber) static_cast<obj_toast*>(o)->toast_x = 900;
        if (!Frame(state, idle)) break;
    }
    state.counters["idle"] = idle ? 1 : 0;
    ds_list_clear(a->toast_list);
    for (Object* o : made)
        if (o->IsLive()) Object::Destroy(o);
    Object::FreeDestroyed();
}
BENCHMARK(BM_HomeStepBusy);

void BM_FolderScan1000Projects(benchmark::State& state) {
    app* a = Program();
    QTemporaryDir dir;
    const QString root = dir.path() + "/Projects/";
    // Each file is 64 KiB: the scan reads its first 8 KiB only.
    const QByteArray padding(65536, ' ');
    for (int i = 0; i < 1000; ++i) {
        const QString sub = root + QString("group%1/").arg(i % 10);
        QDir().mkpath(sub);
        QFile f(sub + QString("Film %1.zbproject").arg(i));
        f.open(QIODevice::WriteOnly);
        f.write("{\n\t\"format\": 35,\n\t\"project\": {\n\t\t\"name\": \"Film " + QByteArray::number(i) +
                "\",\n\t\t\"author\": \"Me\"\n\t},\n" + padding + "}\n");
    }
    ArrType folders;
    folders.Push(VarType(StringType::FromQString(root)));
    a->recent_list = ds_list_create();
    a->recent_known_list = VarType(ds_list_create());
    a->recent_list_display = VarType(ds_list_create());
    // The search field as start-up makes it.
    a->recent_search_textbox = CallScriptNamed(
        "new_textbox", {VarType(int64_t(1)), VarType(int64_t(0)), VarType(StringType())}, "BM_HomeDrawBusy");
    int64_t added = 0;
    for (auto _ : state) {
        state.PauseTiming();
        recent_destroy();
        ds_list_clear(a->recent_list);
        ds_list_clear(a->recent_known_list.ToInt());
        a->recent_known_loaded = VarType(int64_t(0));
        state.ResumeTiming();
        added = recent_scan_folders(folders);
    }
    state.counters["added"] = double(added);
    state.counters["known"] = double(ds_list_size(a->recent_known_list.ToInt()));
}
BENCHMARK(BM_FolderScan1000Projects)->Unit(benchmark::kMillisecond);

// ---- Drawing the home screen on llvmpipe ---------------------------------------
// The screen's drawing (clear, header, labels, buttons, the dispatch with its
// cover and toasts) into a 1280 x 800 surface, the batch submitted each frame;
// controls not built into the program yet are no-op stand-ins.
struct DrawContext {
    bool ready = false;
    Surface* target = nullptr;
    int64_t font = -1;
    DrawContext() {
        static int argc = 1;
        static char name[] = "bench_app_step";
        static char* argv[] = {name, nullptr};
        if (!QCoreApplication::instance()) new QApplication(argc, argv);
        Program();
        if (!graphicsHandler) (new GraphicsApiHandler())->Init(false);
        new PrimitiveRenderer();
        target = new Surface(QSize(1280, 800), true, false);
        graphicsHandler->currentTarget = target;
        target->BeginTarget();
        graphicsHandler->currentShader = primitiveShader;
        primitiveShader->Bind();
        graphicsHandler->SetBlendingFuncs(5, 6, 5, 6);
        if (!TexturePage::current) new TexturePage();
        font = font_add(StringType::FromQString("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"), 10, false, false,
                        32, 127);
        // What start-up gives the controls: the micro-animations' name map.
        if (microAnimations.nameMap < 0) microAnimations.nameMap = ds_map_create();
        app* a = AppInstance;
        for (int64_t* f : {&a->font_medium_large, &a->font_text, &a->font_medium, &a->font_regular_small,
                           &a->font_medium_small, &a->interface_font, &a->font_regular_large})
            *f = font;
        a->window_width = 1280;
        a->window_height = 800;
        a->recent_list = ds_list_create();
        a->recent_view = VarType(StringType::FromQString("grid"));
        for (const char* n : {"draw_button_label", "draw_button_text", "draw_button_icon", "draw_pattern", "draw_divide",
                              "draw_brand_veltrum", "draw_recent", "draw_textfield", "tab_control", "tab_next",
                              "popup_draw", "menu_settings_draw", "menu_draw", "context_menu_draw", "tip_draw",
                              "help_popup_draw", "debug_info_draw", "ease"})
            if (Script* s = ScriptNamed(n); s && !s->callable.IsBound()) s->callable.function = Nothing;
        ScriptNamed("text_get")->callable.function = [](int64_t, int64_t, const VarArgs& args) { return args[0]; };
        ScriptNamed("window_get_current")->callable.function = [](int64_t, int64_t, const VarArgs&) {
            return VarType(int64_t(0));
        };
        ready = primitiveShader && primitiveShader->IsReady();
    }
};

// One drawn frame, submitted; a fatal error stops the benchmark with it.
bool DrawFrame(benchmark::State& state) {
    try {
        app_event_draw();
        FlushBatches();
        return true;
    } catch (const QString& text) {
        state.SkipWithError(text.toUtf8().constData());
        return false;
    }
}

DrawContext& Draw() {
    static DrawContext context;
    return context;
}

void BM_HomeDrawIdle(benchmark::State& state) {
    if (!Draw().ready) return state.SkipWithError("no GL context (run under xvfb-run)");
    app* a = AppInstance;
    ds_list_clear(a->recent_list);
    a->cover_amount = VarType(0.0);
    for (auto _ : state)
        if (!DrawFrame(state)) break;
}
BENCHMARK(BM_HomeDrawIdle);

void BM_HomeDrawBusy(benchmark::State& state) {
    if (!Draw().ready) return state.SkipWithError("no GL context (run under xvfb-run)");
    app* a = AppInstance;
    ds_list_insert(a->recent_list, 0, VarType(int64_t(12345)));
    a->recent_display_count = VarType(1.0);
    // The search field as start-up makes it.
    a->recent_search_textbox = CallScriptNamed(
        "new_textbox", {VarType(int64_t(1)), VarType(int64_t(0)), VarType(StringType())}, "BM_HomeDrawBusy");
    a->cover_amount = VarType(0.5);
    a->cover_ease = StringType::FromQString("linear");
    std::vector<Object*> made;
    for (int i = 0; i < 20; ++i) {
        auto* t = new obj_toast();
        ds_list_insert(a->toast_list, i, VarType(t->id));
        made.push_back(t);
    }
    a->toast_amount = 20;
    for (auto _ : state)
        if (!DrawFrame(state)) break;
    ds_list_clear(a->toast_list);
    a->toast_amount = 0;
    for (Object* o : made) Object::Destroy(o);
    Object::FreeDestroyed();
    ds_list_clear(a->recent_list);
}
BENCHMARK(BM_HomeDrawBusy);

}  // namespace
