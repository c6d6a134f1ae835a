// The start-up choice of the asset set: the set-up screen or the loading
// screen, the instances that receive the set, and the checks of the chosen
// set's index and archive before the staged load.
#include "scripts/minecraft/assets/assets.h"

#include "project/objects/object_events.h"
#include "runtime/app/encoder.h"
#include "runtime/natives/files/file_ops.h"
#include "runtime/log/log.h"
#include "runtime/app/window_builtins.h"
#include "runtime/builtins/ds_builtins.h"
#include "runtime/builtins/json_builtins.h"
#include "runtime/builtins/core/collection_builtins.h"
#include "runtime/core/object.h"
#include "runtime/core/script.h"
#include "runtime/core/script_adapter.h"
#include "scripts/block/load/block_load.h"
#include "scripts/minecraft/common/mc_assets_state.h"
#include "scripts/minecraft/common/mc_kit.h"

#include <QDir>
#include <QFileInfo>
#include <QProcessEnvironment>

namespace CppProject {

extern "C" const ScriptCallable zb_script_callable_minecraft_assets_event_create;

using namespace McKit;

namespace {

const char* const DefaultVersion = "26.3";

// The create and destroy events of the types made here come from their
// owners' rows of the asset table; a row not built yet leaves the slot empty
// and the construction fails loudly, naming the event.
void BindEvents() {
    if (!ObjectEvents::IsBound(QStringLiteral("minecraft_assets_event_create")))
        ObjectEvents::Bind(QStringLiteral("minecraft_assets_event_create"),
                           zb_script_callable_minecraft_assets_event_create);
    for (const char* event : {"builder_event_create", "res_event_create", "res_event_destroy"})
        if (!ObjectEvents::IsBound(QLatin1String(event)))
            ObjectEvents::Bind(QLatin1String(event), ScriptNamed(event, "minecraft_assets_load_startup").callable);
}

int64_t ListOrMapNew(bool map) { return map ? ds_map_create() : ds_list_create(); }

bool EncoderProcess(const app& a) { return a.encoder_mode.ToBool(); }

VarType Call(const char* script, std::initializer_list<VarType> args) {
    return CallScriptNamed(script, args, "minecraft_assets_startup");
}

}  // namespace

void minecraft_assets_event_create(ScriptScope scope) {
    auto* set = static_cast<obj_minecraft_assets*>(scope.self);
    if (!set || set->index != obj_minecraft_assets::TypeNumber)
        FatalError(QStringLiteral("minecraft_assets_event_create runs on an obj_minecraft_assets"));
    set->version = StringType();
    set->model_name_map = ListOrMapNew(true);
    set->char_list = ListOrMapNew(false);
    set->special_block_list = ListOrMapNew(false);
    set->block_list = ListOrMapNew(false);
    set->block_name_map = ListOrMapNew(true);
    set->block_id_map = ListOrMapNew(true);
    set->liquid_texture_map = ListOrMapNew(true);
    set->model_texture_list = VarType(ListOrMapNew(false));
    set->block_texture_list = VarType(ListOrMapNew(false));
    set->block_texture_ani_list = VarType(ListOrMapNew(false));
    set->block_texture_color_map = VarType(ListOrMapNew(true));
    set->item_texture_list = VarType(ListOrMapNew(false));
    set->particle_texture_list = VarType(ListOrMapNew(false));
    set->block_preview_texture_map = VarType(ListOrMapNew(true));
    set->extra_list = ListOrMapNew(false);
}

bool minecraft_assets_startup(ScriptScope scope) {
    app& a = App("minecraft_assets_startup");
    assets_current_set = VarType(ArrType());
    BlockRegistriesReset();

    Call("mod_blocks_startup", {});
    a.setting_minecraft_assets_new = VarType(StringType());

    const ArrType sets = minecraft_assets_find(a.setting_minecraft_assets_version);
    // The set without Minecraft content comes with the program; standing in
    // for a version the user never set up, it does not count as a set, so
    // the set-up screen offers the choice until the user makes it.
    const bool noneInPlace = sets.length > 0 && Text(sets.Get(4)) == QLatin1String("none") &&
                             Text(a.setting_minecraft_assets_version) != QLatin1String("none");
    const int64_t found = noneInPlace ? 0 : sets.length;
    if (!EncoderProcess(a)) {
        const bool asked = a.setting_minecraft_assets_setup;
        if (asked && !Call("mc_assets_startup_setup", {VarType(true), VarType(found)}).ToBool())
            Log({VarType("Minecraft assets"), VarType("set up asked for, not in a self-test"),
                 a.setting_minecraft_assets_version});
        if (Call("mc_assets_startup_setup", {VarType(asked), VarType(found)}).ToBool()) {
            Log({VarType("Minecraft assets"), VarType(found == 0 ? "none built" : "set up asked for"),
                 a.setting_minecraft_assets_version});
            Call("minecraft_assets_setup", {a.setting_minecraft_assets_version});
            return true;
        }
    }

    if (!minecraft_assets_load_startup(ScriptScope(scope))) {
        Call("error", {VarType("errorloadassets")});
        // A set that can't be loaded must not lock the program out: outside
        // the encoder the set-up screen is offered in place of the ending.
        if (!EncoderProcess(a)) {
            Log({VarType("Minecraft assets"), VarType("could not load, opening the set-up"),
                 a.setting_minecraft_assets_version});
            // The set-up starts the load afresh, with instances of its own.
            for (int64_t* made : {&minecraft_assets, &scenery_builder, &minecraft_resource}) {
                if (auto* o = static_cast<Object*>(Asset::FindOfKind(*made, AssetKind::Object, 0)); o && o->IsLive())
                    Object::Destroy(o);
                *made = -4;
            }
            Call("minecraft_assets_setup", {a.setting_minecraft_assets_version});
            return true;
        }
        return false;
    }
    return true;
}

bool minecraft_assets_load_startup(ScriptScope scope) {
    app& a = App("minecraft_assets_load_startup");
    BindEvents();
    minecraft_assets = (new obj_minecraft_assets())->id;
    scenery_builder = (new obj_builder())->id;
    auto* resource = new obj_resource();
    minecraft_resource = resource->id;

    a.current_screen = StringType::FromCStr("load_assets");
    assets_load_stage = StringType::FromCStr("unzip");
    assets_load_progress = 0;
    assets_index = -4;
    assets_block_load_map = -4;
    assets_block_next = 0;

    const bool small = QProcessEnvironment::systemEnvironment().value(QStringLiteral("ZB_PHYSICS_TEST")) ==
                       QLatin1String("smallload");
    window_set_min_width(small ? 220 : 740);
    window_set_min_height(small ? 140 : 450);

    pattern_update_queue = VarType(ArrType());
    armor_update_queue = VarType(ArrType());

    resource->save_id = VarType("default");
    resource->type = VarType(int64_t(0));
    resource->display_name = VarType("Minecraft");
    const int64_t font = Call("new_minecraft_font", {}).ToInt();
    resource->font = font;
    resource->font_preview = font;
    resource->font_no_aa = font;

    if (!minecraft_assets_load_startup_version(ScriptScope(scope), VarType())) {
        Log({VarType(Str(QStringLiteral("Could not load ") + Text(a.setting_minecraft_assets_version) +
                         QStringLiteral(" assets. Resetting to default"))),
             VarType(DefaultVersion)});
        a.setting_minecraft_assets_version = VarType(DefaultVersion);
        if (!minecraft_assets_load_startup_version(ScriptScope(scope), VarType())) return false;
    }
    Call("splash_load", {});
    return true;
}

bool minecraft_assets_load_startup_version(ScriptScope, const VarType&) {
    app& a = App("minecraft_assets_load_startup_version");
    const VarType v = a.setting_minecraft_assets_version;
    const ArrType set = minecraft_assets_find(v);
    if (set.length == 0) {
        Log({VarType("No Minecraft assets for"), v});
        return false;
    }
    const VarType version = set.Get(0);
    if (!(version == v))
        Log({VarType("Minecraft assets"), v, VarType("not built, loading the closest"), version});

    assets_current_set = VarType(set);
    Log({VarType("Loading Minecraft assets version"), version, set.Get(4), set.Get(5), VarType("missing"),
         VarType(int64_t(set.Get(6).type == VarType::TArray ? set.Get(6).Arr()->length : 0))});
    assets_index_file = set.Get(1).ToStr();
    assets_archive_file = set.Get(2).ToStr();
    if (!QFileInfo::exists(assets_index_file.ToQString())) {
        Log({VarType("Could not find Minecraft assets file"), VarType(assets_index_file)});
        return false;
    }
    if (!QFileInfo::exists(assets_archive_file.ToQString())) {
        Log({VarType("Could not find Minecraft assets archive"), VarType(assets_archive_file)});
        return false;
    }

    const QString shared = file_directory_shared().ToQString();
    const QString id = Text(set.Get(3));
    assets_index_file = mc_assets_custom_zbdata(assets_index_file, mc_assets_custom_dir(),
                                                Str(shared + QStringLiteral("Minecraft_unzip/") + id +
                                                    QStringLiteral(".custom.zbdata")));

    assets_block_load_map = ds_int_map_create();
    assets_index = json_load(assets_index_file, VarType(assets_block_load_map));
    if (!IsMap(VarType(assets_index))) {
        Log({VarType("Could not parse JSON"), VarType(assets_index_file)});
        if (IsList(VarType(assets_index))) ds_list_destroy(assets_index);
        assets_index = -4;
        ds_map_destroy(assets_block_load_map);
        assets_block_load_map = -4;
        return false;
    }

    const VarType formatValue = MapGet(VarType(assets_index), "format");
    const double format = formatValue.IsPlainNumber() ? formatValue.ToReal() : 1;
    if (format != 9) {
        Log({VarType("Unsupported archive, format"), VarType(format)});
        ds_map_destroy(assets_index);
        ds_map_destroy(assets_block_load_map);
        assets_index = assets_block_load_map = -4;
        return false;
    }
    const VarType patchValue = MapGet(VarType(assets_index), "patch");
    const double patch = patchValue.IsPlainNumber() ? patchValue.ToReal() : 1;

    const QString unzipRoot = shared + QStringLiteral("Minecraft_unzip/");
    if (Text(set.Get(4)) != QLatin1String("bundled")) {
        const QString older = QStringLiteral("built_") + Text(version) + QLatin1Char('_');
        const ArrType dirs = minecraft_assets_dirs(Str(unzipRoot));
        for (int64_t i = 0; i < dirs.length; ++i) {
            const QString d = Text(dirs.Get(i));
            if (d.startsWith(older) && d != id) FileOps::RemoveTree(unzipRoot + d);
        }
    }

    QString unzip = unzipRoot + id;
    if (patch > 1) unzip += QLatin1Char('_') + Text(VarType(patch));
    assets_unzip_dir = Str(unzip + QLatin1Char('/'));
    block_files_dir = assets_unzip_dir;
    block_state_file_cache = ds_string_map_create();
    block_model_file_cache = ds_map_create();
    return true;
}

void MinecraftAssetsOfferSetup() {
    if (!AppInstance || EncoderProcess(*AppInstance)) return;
    AppInstance->setting_minecraft_assets_setup = true;
    Log({VarType("Minecraft assets"), VarType("could not load, set-up offered at the next start"),
         AppInstance->setting_minecraft_assets_version});
    const Script& save = ScriptNamed("settings_save", "MinecraftAssetsOfferSetup");
    if (save.callable.IsBound()) save.Call(AppInstance->id, NoInstance, VarArgs());
}

ZB_SCRIPT(minecraft_assets_event_create);
ZB_SCRIPT(minecraft_assets_startup);
ZB_SCRIPT(minecraft_assets_load_startup);
ZB_SCRIPT(minecraft_assets_load_startup_version);

}  // namespace CppProject
