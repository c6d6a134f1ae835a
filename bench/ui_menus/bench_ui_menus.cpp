// Lists and menus: one search keystroke in a drop-down of 20,000 block rows
// (the list rebuilt, filtered, measured, and its first 15 rows drawn), and
// opening the biome menu with every group expanded.
#include "generated/project/objects/object_types.h"
#include "project/objects/micro_animation_registry.h"
#include "project/objects/object_catalogue.h"
#include "project/objects/object_events.h"
#include "project/tables/asset_table.h"
#include "runtime/builtins/app_natives.h"
#include "runtime/builtins/draw_builtins.h"
#include "runtime/builtins/ds_builtins.h"
#include "runtime/builtins/font_builtins.h"
#include "runtime/builtins/interface_text.h"
#include "runtime/core/list.h"
#include "runtime/core/map.h"
#include "runtime/core/script.h"
#include "runtime/core/string_literal.h"
#include "runtime/core/string_table.h"
#include "runtime/graphics/graphics_handler.h"
#include "runtime/graphics/primitive_renderer.h"
#include "runtime/graphics/shader.h"
#include "runtime/graphics/surface.h"
#include "runtime/graphics/texture_page.h"
#include "scripts/ui/lists/list_model.h"
#include "scripts/ui/menus/menus.h"

#include <QGuiApplication>
#include <QThread>
#include <benchmark/benchmark.h>
#include <vector>

namespace CppProject {

extern VarType list_edit;
extern int64_t biome_list;
int64_t menu_biome_init(const VarType& menu);
void app_startup_interface_lists();
bool list_item_draw(ScriptScope scope, int64_t item, double x, double y, double w, double h, bool active,
                    const VarType& margin, const VarType& indent, bool animate);

namespace {

VarType NoEvent(int64_t, int64_t, const VarArgs&) { return VarType(); }

struct Context {
    GraphicsApiHandler* handler = nullptr;
    app* state = nullptr;
    int64_t font = -1;
    std::vector<VarType> blocks;
    int64_t menu = -4;

    Context() {
        static int argc = 1;
        static char name[] = "bench_ui_menus";
        static char* argv[] = {name, nullptr};
        new QGuiApplication(argc, argv);
        if (!StringType::Table::Main()) {
            StringType::Table::AddThread(QThread::currentThread());
            InternLiteralTable();
        }
        handler = new GraphicsApiHandler();
        handler->Init(false);
        new PrimitiveRenderer();
        auto* target = new Surface(QSize(1280, 720), true, false);
        handler->currentTarget = target;
        target->BeginTarget();
        handler->currentShader = primitiveShader;
        primitiveShader->Bind();
        if (!TexturePage::current) new TexturePage();
        CreateAssetTable();
        const TypeInfo* types = TypeTable();
        for (int64_t i = 0; i < TypeTableSize(); i++)
            for (const char* event : {types[i].createEvent, types[i].destroyEvent})
                if (event && QLatin1String(event) != QLatin1String("list_event_destroy") &&
                    QLatin1String(event) != QLatin1String("list_item_event_destroy"))
                    ObjectEvents::Bind(QString::fromLatin1(event), ScriptCallable{&NoEvent, nullptr});
        // The biome names as they are, and no renamed biome names.
        const_cast<Script&>(ScriptNamed("minecraft_asset_get_name", "bench")).callable =
            ScriptCallable{[](int64_t, int64_t, const VarArgs& args) { return args[1]; }, "minecraft_asset_get_name"};
        const_cast<Script&>(ScriptNamed("find_biome", "bench")).callable =
            ScriptCallable{[](int64_t, int64_t, const VarArgs&) { return VarType(int64_t(-4)); }, "find_biome"};

        state = new app();
        microAnimations.nameMap = ds_map_create();
        microAnimations.result = VarType();
        for (int64_t k = 0; k < 15; ++k) microAnimations.result[k] = VarType(int64_t(0));
        microAnimationCreated = [](micro_animation& m, const VarType& key) {
            static_cast<Map*>(Asset::Find(microAnimations.nameMap, AssetKey(AssetKind::Map)))
                ->Set(key, DsEntry{VarType(m.id), 0});
        };
        languageMaps.english = ds_map_create();
        font = font_add(StringType::FromQString(QStringLiteral("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf")), 9,
                        false, false, 0, 0);
        state->font_regular = state->font_regular_small = font;
        state->content_x = state->content_y = VarType(0.0);
        state->content_width = VarType(400.0);
        state->content_height = VarType(400.0);
        state->content_mouse_on = VarType(true);
        state->interface_busy = VarType(StringType());
        state->mouse_x = state->mouse_y = VarType(-100.0);
        state->list_priority = state->list_priority_replace = VarType(StringType());
        state->menu_flat = false;
        app_startup_interface_lists();
        for (int i = 0; i < 20000; ++i)
            blocks.push_back(VarType(StringType::FromQString(QStringLiteral("block %1 stone bricks").arg(i))));

        // 60 top-level biomes, 20 of them groups of 6 variants, all expanded.
        biome_list = ds_list_create();
        for (int g = 0; g < 60; ++g) {
            auto* b = new obj_biome();
            b->name = VarType(StringType::FromQString(QStringLiteral("biome_%1").arg(g)));
            if (g % 3 == 0) {
                b->variant_list = ds_list_create();
                b->extend = 1;
                for (int v = 0; v < 6; ++v) {
                    auto* variant = new obj_biome();
                    variant->name = VarType(StringType::FromQString(QStringLiteral("biome_%1_%2").arg(g).arg(v)));
                    variant->parent_biome = b->id;
                    DsFindList(VarType(b->variant_list))->Append(VarType(variant->id));
                }
            }
            DsFindList(VarType(biome_list))->Append(VarType(b->id));
        }
        auto* m = new obj_menu();
        m->menu_value = VarType("biome_3_2");
        m->menu_ani = VarType(int64_t(1));
        menu = m->id;
        state->menu_current = VarType(menu);
    }
};

Context& Ctx() {
    static Context context;
    return context;
}

// One keystroke: the 20,000 rows rebuilt with the search text, filtered and
// measured, and the 15 rows a menu shows drawn.
void BM_BlockListSearch(benchmark::State& state) {
    Context& c = Ctx();
    if (!primitiveShader || !primitiveShader->IsReady() || c.font < Asset::FirstId) {
        state.SkipWithError("no drawing context or font");
        return;
    }
    const VarType none(int64_t(-4));
    int64_t kept = 0;
    for (auto _ : state) {
        c.state->list_filter = VarType("block 1");
        list_init_start();
        for (int i = 0; i < 20000; ++i) menu_add_item(c.blocks[size_t(i)], c.blocks[size_t(i)], none, none, none);
        const int64_t list = list_init_end();
        const auto* l = static_cast<obj_list*>(Asset::Find(list, AssetKey(AssetKind::Object, obj_list::TypeNumber)));
        kept = ds_list_size(l->item);
        for (int64_t k = 0; k < 15 && k < kept; ++k)
            list_item_draw(ScriptScope(c.state, -4), ds_list_find_value(l->item, k).ToInt(), 0, double(k) * 24, 300, 24,
                           false, none, none, true);
        c.handler->FlushBatches();
        list_destroy(VarType(list));
        Object::FreeDestroyed();
    }
    state.counters["rows_kept"] = double(kept);
}
BENCHMARK(BM_BlockListSearch)->Unit(benchmark::kMillisecond);

void BM_BiomeMenuOpen(benchmark::State& state) {
    Context& c = Ctx();
    c.state->list_filter = VarType(StringType());
    int64_t rows = 0;
    for (auto _ : state) {
        const int64_t list = menu_biome_init(VarType(c.menu));
        rows = ds_list_size(static_cast<obj_list*>(Asset::Find(list, AssetKey(AssetKind::Object, obj_list::TypeNumber)))->item);
        list_destroy(VarType(list));
        Object::FreeDestroyed();
    }
    state.counters["rows"] = double(rows);
}
BENCHMARK(BM_BiomeMenuOpen)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace CppProject
