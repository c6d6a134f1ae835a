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
#include "runtime/core/builtins/system_builtins.h"
#include "runtime/core/script.h"
#include "runtime/core/string_literal.h"
#include "runtime/core/string_table.h"
#include "scripts/app/recent/recent.h"
#include "scripts/app/step/app_step.h"
#include "scripts/ui/toast/toast.h"

#include <benchmark/benchmark.h>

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
    a->recent_search_textbox = VarType(int64_t(-4));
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

}  // namespace
