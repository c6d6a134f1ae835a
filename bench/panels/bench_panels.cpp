// One frame of the panel area: six docking panels holding 30 tabs between
// them (five each), every strip laid out and drawn with its titles, each
// front tab's content and scrollbar, and the viewport area between them.
#include "generated/project/objects/object_types.h"
#include "project/objects/micro_animation_registry.h"
#include "project/objects/object_catalogue.h"
#include "runtime/core/ds_entry.h"
#include "runtime/core/map.h"
#include "project/objects/object_events.h"
#include "project/tables/asset_table.h"
#include "runtime/builtins/app_natives.h"
#include "runtime/builtins/draw_builtins.h"
#include "runtime/builtins/ds_builtins.h"
#include "runtime/builtins/font_builtins.h"
#include "runtime/builtins/interface_text.h"
#include "runtime/core/string_literal.h"
#include "runtime/core/string_table.h"
#include "runtime/graphics/graphics_handler.h"
#include "runtime/graphics/primitive_renderer.h"
#include "runtime/graphics/shader.h"
#include "runtime/graphics/surface.h"
#include "runtime/graphics/texture_page.h"
#include "scripts/ui/panels/panel_draw.h"
#include "scripts/app/step/app_step.h"
#include "scripts/ui/panels/panels.h"

#include <QGuiApplication>
#include <QThread>
#include <cstdio>
#include <cstdlib>
#include <benchmark/benchmark.h>

namespace CppProject {
namespace {

VarType NoEvent(int64_t, int64_t, const VarArgs&) { return VarType(); }

struct Context {
    GraphicsApiHandler* handler = nullptr;
    app* state = nullptr;
    int64_t font = -1;

    Context() {
        static int argc = 1;
        static char name[] = "bench_panels";
        static char* argv[] = {name, nullptr};
        new QGuiApplication(argc, argv);
        if (!StringType::Table::Main()) {
            StringType::Table::AddThread(QThread::currentThread());
            InternLiteralTable();
        }
        handler = new GraphicsApiHandler();
        handler->Init(false);
        new PrimitiveRenderer();
        auto* target = new Surface(QSize(1920, 1080), true, false);
        handler->currentTarget = target;
        target->BeginTarget();
        handler->currentShader = primitiveShader;
        primitiveShader->Bind();
        handler->SetBlendingFuncs(5, 6, 5, 6);
        if (!TexturePage::current) new TexturePage();
        CreateAssetTable();
        const TypeInfo* types = TypeTable();
        for (int64_t i = 0; i < TypeTableSize(); i++)
            for (const char* event : {types[i].createEvent, types[i].destroyEvent})
                if (event && !ObjectEvents::IsBound(QString::fromLatin1(event)))
                    ObjectEvents::Bind(QString::fromLatin1(event), ScriptCallable{&NoEvent, nullptr});
        PanelEventsBind();
        state = new app();
        microAnimations.nameMap = ds_map_create();
        microAnimations.result = VarType();
        for (int64_t k = 0; k < 15; ++k) microAnimations.result[k] = VarType(int64_t(0));
        microAnimationCreated = [](micro_animation& m, const VarType& key) {
            static_cast<Map*>(Asset::Find(microAnimations.nameMap, AssetKey(AssetKind::Map)))
                ->Set(key, DsEntry{VarType(m.id), 0});
        };
        languageMaps.english = ds_map_create();
        ds_map_add(languageMaps.english, VarType("tabprojectproperties"), VarType("Project"));
        font = font_add(StringType::FromQString(QStringLiteral("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf")), 9, false,
                        false, 0, 0);
        state->font_medium = state->font_bold = state->font_regular = state->font_medium_small = font;
        state->interface_busy = VarType(StringType());
        state->current_screen = StringType();
        state->tab_move = state->tab_move_glow_panel = VarType(int64_t(-4));
        state->mouse_x = state->mouse_y = VarType(-100.0);
        state->toolbar_size = 28;
        state->window_width = 1920;
        state->window_height = 1080;
        state->workspace_current = 3;
        state->setting_reduced_motion = 1;
        state->panel_map = ds_map_create();
        const struct {
            const char* location;
            int64_t size;
        } panels[] = {{"left_secondary", 250}, {"right_secondary", 250}, {"bottom", 200},
                      {"top", 120},            {"left", 300},            {"right", 300}};
        // Ten tabs that carry titles of their own, each shown in three strips:
        // 30 tab buttons, five a panel.
        int64_t* titled[] = {&state->properties_tab,      &state->model_assets_tab,    &state->graph_editor_tab,
                             &state->preview_tab,         &state->export_settings_tab, &state->render_queue_tab,
                             &state->export_transport_tab, &state->ground_editor_tab,  &state->settings_tab};
        std::vector<int64_t> tabs;
        for (int t = 0; t < 10; ++t) {
            auto* tab = new obj_tab();
            tab->movable = true;
            tab->scroll = (new obj_scrollbar())->id;
            if (t < 9) *titled[t] = tab->id;
            else state->timeline_tab = VarType(tab->id);
            tabs.push_back(tab->id);
        }
        int k = 0;
        for (const auto& p : panels) {
            auto* panel = new obj_panel();
            panel->location = StringType::FromCStr(p.location);
            panel->size = VarType(p.size);
            ds_map_add(state->panel_map, VarType(p.location), VarType(panel->id));
            for (int t = 0; t < 5; ++t, ++k)
                panel_tab_list_add(VarType(panel->id), panel->tab_list_amount, VarType(tabs[size_t(k % 10)]));
        }
    }
};

Context& Ctx() {
    static Context* context = [] {
        try {
            return new Context();
        } catch (const QString& error) {
            fprintf(stderr, "set-up failed: %s\n", error.toUtf8().constData());
            std::exit(1);
        }
    }();
    return *context;
}

void BM_PanelAreaFrame(benchmark::State& state) {
    Context& c = Ctx();
    if (!primitiveShader || !primitiveShader->IsReady() || c.font < Asset::FirstId) {
        state.SkipWithError("no GL shader or font");
        return;
    }
    try {
        panel_area_draw();
    } catch (const QString& error) {
        static std::string text;
        text = error.toStdString();
        state.SkipWithError(text.c_str());
        return;
    }
    for (auto _ : state) {
        panel_area_draw();
        c.handler->FlushBatches();
    }
    int64_t shown = 0;
    for (obj_panel* p : LiveInstances<obj_panel>()) shown += p->tab_list_amount;
    state.counters["tabs"] = double(shown);
}
BENCHMARK(BM_PanelAreaFrame)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace CppProject

BENCHMARK_MAIN();
