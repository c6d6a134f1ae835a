// The staged load of the chosen asset set: one stage per call from the
// loading screen ("unzip", "biomes", "textures", "misc", "models", then 20
// blocks per call), ending with "Loaded assets successfully".
#include "scripts/minecraft/assets/assets.h"

#include "runtime/app/dialog_service.h"
#include "runtime/natives/files/file_ops.h"
#include "runtime/app/zip.h"
#include "runtime/builtins/app_natives.h"
#include "runtime/builtins/buffer_builtins.h"
#include "runtime/builtins/color_builtins.h"
#include "runtime/builtins/ds_builtins.h"
#include "runtime/builtins/sprite_builtins.h"
#include "runtime/builtins/core/collection_builtins.h"
#include "runtime/core/ds_entry.h"
#include "runtime/core/list.h"
#include "runtime/core/map.h"
#include "runtime/core/object.h"
#include "runtime/core/script.h"
#include "runtime/core/script_adapter.h"
#include "scripts/block/load/block_load.h"
#include "scripts/minecraft/common/mc_assets_state.h"
#include "scripts/minecraft/common/mc_kit.h"
#include "scripts/minecraft/content/content.h"
#include "scripts/render/color/color.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace CppProject {

using namespace McKit;

namespace {

constexpr int64_t BlocksPerCall = 20;
constexpr double FramesBeforeUnzip = 5;
// Written into the unpacked folder once every entry of the archive is
// extracted; it names the archive it came from, so a folder from an
// interrupted unpacking or from another archive is unpacked again.
const char* const UnzipMarker = ".zb_unzipped";

QString ArchiveStamp(const QString& archive) {
    const QFileInfo info(archive);
    return info.absoluteFilePath() + QLatin1Char('|') + QString::number(info.size()) + QLatin1Char('|') +
           QString::number(info.lastModified().toMSecsSinceEpoch());
}

bool HasFile(const QString& folder, const QString& pattern) {
    return !QDir(folder).entryList({pattern}, QDir::Files).isEmpty();
}

VarType Index(const char* key) { return MapGet(VarType(assets_index), key); }

bool Missing(const VarType& v, const char* line) {
    if (v.type != VarType::TUndefined) return false;
    Log({VarType(line)});
    return true;
}

obj_minecraft_assets& Set() { return *InstanceOf<obj_minecraft_assets>(VarType(minecraft_assets)); }

void CopyList(const VarType& from, const VarType& to) { ds_list_copy(to.ToInt(), from.ToInt()); }

// Appends the first `count` numbers of a sheet size, or the defaults with
// their log line when the index gives fewer.
void SheetSize(VarType& target, const VarType& given, std::initializer_list<int64_t> defaults, const char* line) {
    ArrType size;
    if (ListSize(given) >= int64_t(defaults.size())) {
        for (int64_t i = 0; i < int64_t(defaults.size()); ++i) size.Push(ListAt(given, i));
    } else {
        Log({VarType(line)});
        for (int64_t d : defaults) size.Push(VarType(d));
    }
    if (target.type != VarType::TArray) target = VarType(ArrType());
    for (int64_t i = 0; i < size.length; ++i) target[target.Arr()->length] = size.Get(i);
}

VarType OnResource(const char* script, std::initializer_list<VarType> args) {
    return CallScriptNamedOn(script, minecraft_resource, args, "minecraft_assets_load");
}

bool StageUnzip() {
    if (frame_step_count < FramesBeforeUnzip) return true;
    const StringType custom = mc_assets_custom_dir();
    const QString folder = assets_unzip_dir.ToQString();
    if (QDir(folder).exists() && mc_assets_custom_changed(assets_unzip_dir, custom)) FileOps::RemoveTree(folder);

    const QString archive = assets_archive_file.ToQString();
    QFile marker(folder + QLatin1String(UnzipMarker));
    const bool stamped = marker.open(QIODevice::ReadOnly) && QString::fromUtf8(marker.readAll()) == ArchiveStamp(archive);
    marker.close();
    if (stamped && MinecraftAssetsUnzipComplete(folder)) {
        Log({VarType("Archive already unzipped, re-using"), VarType(Str(folder + QStringLiteral("assets/minecraft/")))});
    } else {
        FileOps::RemoveTree(folder);
        const double result = QDir().mkpath(folder) ? lib_unzip(assets_archive_file, assets_unzip_dir) : -2;
        if (result <= 0) {
            // Say what failed: only a folder that can't be written to is a
            // matter of access rights.
            const char* reason = result == -2   ? "the folder could not be created"
                                 : result == -1 ? "the archive could not be opened"
                                                : "some files could not be extracted";
            Log({VarType("Could not unzip archive"), VarType(assets_archive_file), VarType(reason)});
            FileOps::RemoveTree(folder);
            const QFileInfo parent(QFileInfo(folder + QStringLiteral("..")).absoluteFilePath());
            if (result == -2 || !parent.isWritable()) CallScriptNamed("access_error", {}, "minecraft_assets_load");
            return false;
        }
        if (marker.open(QIODevice::WriteOnly | QIODevice::Truncate)) marker.write(ArchiveStamp(archive).toUtf8());
        marker.close();
    }
    const int64_t copied = mc_assets_custom_apply(assets_unzip_dir, custom);
    if (copied > 0) Log({VarType("Custom Minecraft data"), VarType(custom), VarType("files"), VarType(copied)});
    assets_load_stage = StringType::FromCStr("biomes");
    assets_load_progress = 0.3;
    return true;
}

bool StageBiomes() {
    EnsureList(biome_list);
    if (InstanceOf<obj_resource>(VarType(minecraft_resource)))
        minecraft_assets_load_biomes(VarType(biome_list), Index("biomes"));
    app& a = App("minecraft_assets_load");
    const VarType plains = CallScriptNamed("find_biome", {VarType("plains")}, "minecraft_assets_load");
    if (plains.ToReal() > 0) {
        a.background_biome = VarType("plains");
    } else if (auto* second = InstanceOf<obj_biome>(ListAt(VarType(biome_list), 1))) {
        a.background_biome = second->name;
    }
    a.background_grass_color = VarType(make_color_rgb(145, 189, 89));
    a.background_foliage_color = VarType(make_color_rgb(119, 171, 47));
    a.background_dry_foliage_color = VarType(make_color_rgb(163, 117, 70));
    a.background_water_color = VarType(make_color_rgb(63, 118, 228));
    a.background_leaves_oak_color = VarType(make_color_rgb(119, 171, 47));
    a.background_leaves_spruce_color = VarType(make_color_rgb(98, 168, 87));
    a.background_leaves_birch_color = VarType(make_color_rgb(98, 168, 87));
    a.background_leaves_jungle_color = VarType(make_color_rgb(119, 171, 47));
    a.background_leaves_acacia_color = VarType(make_color_rgb(119, 171, 47));
    a.background_leaves_dark_oak_color = VarType(make_color_rgb(119, 171, 47));
    a.background_leaves_mangrove_color = VarType(make_color_rgb(119, 171, 47));
    assets_load_stage = StringType::FromCStr("textures");
    assets_load_progress = 0.4;
    return true;
}

bool StageTextures() {
    obj_minecraft_assets& set = Set();
    const VarType model = Index("model_textures");
    if (Missing(model, "No model textures found")) return false;
    CopyList(model, set.model_texture_list);
    SheetSize(block_sheet_size, Index("block_sheet_size"), {32, 32}, "No block sheet size found, defaulting to [32,32]");
    const VarType block = Index("block_textures");
    if (Missing(block, "No block textures found")) return false;
    CopyList(block, set.block_texture_list);
    SheetSize(block_animated_sheet_size, Index("block_animated_sheet_size"), {32, 2, 64},
              "No animated block sheet size found, defaulting to [32,2,64]");
    const VarType animated = Index("block_textures_animated");
    if (Missing(animated, "No animated block textures found")) return false;
    CopyList(animated, set.block_texture_ani_list);
    const VarType colors = Index("block_textures_color");
    if (Missing(colors, "No block texture colors found")) return false;
    ds_map_copy(set.block_texture_color_map.ToInt(), colors.ToInt());
    Map* colorMap = DsFindMap(set.block_texture_color_map);
    for (const VarType& key : MapKeys(set.block_texture_color_map)) {
        const VarType value = colorMap->Find(key);
        if (Text(value).startsWith(QLatin1Char('#'))) colorMap->Set(key, DsEntry(hex_to_color(value)));
    }
    const VarType previews = Index("block_textures_preview");
    if (IsMap(previews)) ds_map_copy(set.block_preview_texture_map.ToInt(), previews.ToInt());
    SheetSize(item_sheet_size, Index("item_sheet_size"), {32, 32}, "No item sheet size found, defaulting to [32,32]");
    auto* resource = InstanceOf<obj_resource>(VarType(minecraft_resource));
    if (resource) resource->item_sheet_size = VarType(VecType(item_sheet_size.Value(0).ToReal(), item_sheet_size.Value(1).ToReal()));
    const VarType items = Index("item_textures");
    if (Missing(items, "No item textures found")) return false;
    CopyList(items, set.item_texture_list);
    const VarType particleTextures = Index("particle_textures");
    if (Missing(particleTextures, "No particle textures found")) return false;
    const VarType particles = Index("particles");
    if (Missing(particles, "No particle list found")) return false;
    CopyList(particleTextures, set.particle_texture_list);

    CallScriptNamed("mod_blocks_load_textures", {}, "minecraft_assets_load");
    if (resource) {
        OnResource("res_load_pack_model_textures", {});
        OnResource("res_load_pack_block_textures", {});
        OnResource("res_load_pack_item_textures", {VarType("diffuse"), VarType(StringType())});
        // The asset set has no material or normal maps of its items: its
        // resource takes copies of the built-in flat ones (none when the
        // built-in sprite is missing).
        auto builtInCopy = [](const char* sprite) {
            const int64_t index = Asset::IndexByName(QLatin1String(sprite));
            const int64_t copy = index > 0 ? sprite_duplicate(index) : -1;
            return copy >= 0 ? copy : int64_t(-4);
        };
        resource->item_sheet_texture_material = builtInCopy("spr_default_material");
        resource->item_sheet_tex_normal = builtInCopy("spr_default_normal");
        minecraft_assets_load_particles(particles);
        OnResource("res_load_pack_particle_textures", {});
        OnResource("res_load_pack_misc", {});
        VarType biome = VarType(StringType());
        if (auto* second = InstanceOf<obj_biome>(ListAt(VarType(biome_list), 1))) biome = second->name;
        OnResource("res_update_colors", {biome});
    }
    block_texture_slot_maps_update();
    assets_load_stage = StringType::FromCStr("misc");
    assets_load_progress = 0.45;
    return true;
}

bool StageMisc() {
    const VarType patterns = Index("patterns");
    if (Missing(patterns, "No pattern designs list found")) return false;
    EnsureList(banner_pattern_names);
    EnsureList(banner_pattern_codes);
    for (int64_t i = 0; i < ListSize(patterns); ++i) {
        const VarType p = ListAt(patterns, i);
        DsFindList(VarType(banner_pattern_names))->Append(ListAt(p, 0));
        DsFindList(VarType(banner_pattern_codes))->Append(ListAt(p, 1));
    }
    const VarType sherds = Index("sherds");
    if (Missing(sherds, "No sherd keys found")) return false;
    ds_map_copy(EnsureMap(sherd_map), sherds.ToInt());
    const VarType armor = Index("armor");
    if (Missing(armor, "No armor data found")) return false;
    ds_list_copy(EnsureList(armor_trim_patterns), MapGet(armor, "pattern").ToInt());
    ds_list_copy(EnsureList(armor_trim_materials), MapGet(armor, "material").ToInt());
    const VarType mapColors = Index("map_colors");
    if (Missing(mapColors, "No map colors found")) return false;
    ArrType shades;
    for (int64_t k = 0; k < ListSize(mapColors); ++k) {
        const int64_t c = hex_to_color(ListAt(mapColors, k)).ToInt();
        shades.Push(VarType(color_multiply(c, make_color_rgb(180, 180, 180))));
        shades.Push(VarType(color_multiply(c, make_color_rgb(220, 220, 220))));
        shades.Push(VarType(c));
        shades.Push(VarType(color_multiply(c, make_color_rgb(135, 135, 135))));
    }
    map_color_shades = VarType(shades);
    assets_load_stage = StringType::FromCStr("models");
    assets_load_progress = 0.5;

    const VarType swatches = Index("swatches");
    if (Missing(swatches, "No swatches found")) return false;
    if (swatch_list.type != VarType::TArray) swatch_list = VarType(ArrType());
    EnsureMap(swatch_colors);
    for (int64_t i = 0; i < ListSize(swatches); ++i) {
        const VarType s = ListAt(swatches, i);
        auto* swatch = new obj_swatch();
        swatch_list[swatch_list.Arr()->length] = VarType(swatch->id);
        swatch->name = MapGet(s, "name");
        ArrType names, values;
        swatch->color_map = ds_map_create();
        const VarType colors = MapGet(s, "colors");
        for (int64_t k = 0; k < ListSize(colors); ++k) {
            const VarType c = ListAt(colors, k);
            const VarType name = MapGet(c, "name");
            const VarType value = hex_to_color(MapGet(c, "value"));
            names.Push(name);
            values.Push(value);
            ds_map_add(swatch->color_map, name, value);
            ds_map_add(swatch_colors, VarType(Str(Text(swatch->name) + QLatin1Char(':') + Text(name))), value);
        }
        swatch->color_names = names;
        swatch->color_values = values;
        swatch->size = VarType(values.length);
    }
    dye_swatch = minecraft_get_swatch(VarType("dye"));
    if (dye_swatch == -4) {
        Log({VarType("No dyes found")});
        return false;
    }
    return true;
}

bool StageModels() {
    const VarType characters = Index("characters");
    if (Missing(characters, "No character list found")) return false;
    MinecraftAssetsLoadModels(characters, "character/", Set().char_list);
    const VarType special = Index("special_blocks");
    if (Missing(special, "No special block list found")) return false;
    MinecraftAssetsLoadModels(special, "special_block/", Set().special_block_list);
    assets_load_stage = StringType::FromCStr("blocks");
    assets_load_progress = 0.6;
    return true;
}

void LegacyIds() {
    obj_minecraft_assets& set = Set();
    for (const VarType& key : MapKeys(VarType(legacy_block_table))) {
        const int64_t i = CallScriptNamed("string_get_real", {key, VarType(int64_t(0))}, "minecraft_assets_load").ToInt();
        if (legacy_block_ids_seen.type != VarType::TArray) legacy_block_ids_seen = VarType(ArrType());
        legacy_block_ids_seen[i] = VarType(true);
        const VarType entry = MapGet(VarType(legacy_block_table), key);
        const VarType id = MapGet(entry, "id");
        const QString name = id.type != VarType::TUndefined ? WithoutMinecraft(Text(id)) : QString();
        VarType block = VarType(int64_t(-4)), vars = VarType(int64_t(-4));
        if (id.type == VarType::TString && ds_map_exists(set.block_id_map, id)) {
            block = MapGet(VarType(set.block_id_map), id);
            if (auto* b = InstanceOf<obj_block>(block))
                if (IsMap(VarType(b->mc_id_state_map)) && ds_map_exists(b->mc_id_state_map, id))
                    vars = MapGet(VarType(b->mc_id_state_map), id);
        }
        for (int64_t d = 0; d < 16; ++d) {
            Cell(legacy_block_names, i, d) = VarType(Str(name));
            Cell(legacy_blocks, i, d) = block;
            Cell(legacy_block_state_vars, i, d) = vars.type == VarType::TArray ? VarType(*vars.Arr()) : VarType(int64_t(-4));
            Cell(legacy_block_state_ids, i, d) = VarType(int64_t(0));
        }
        const VarType data = MapGet(entry, "data");
        if (data.type != VarType::TUndefined)
            minecraft_assets_load_legacy_block_data(ScriptScope(&set, NoInstance), VarType(i), data, 0, 1);
        for (int64_t d = 0; d < 16; ++d) {
            const VarType b = Cell(legacy_blocks, i, d);
            const VarType v = Cell(legacy_block_state_vars, i, d);
            if (InstanceOf<obj_block>(b) && v.type == VarType::TArray)
                Cell(legacy_block_state_ids, i, d) = VarType(block_get_state_id(b, v));
        }
    }
}

void FinishBlocks() {
    obj_minecraft_assets& set = Set();
    CallScriptNamed("mod_blocks_load_blocks", {}, "minecraft_assets_load");
    Map* byName = DsFindMap(VarType(set.block_name_map));
    if (byName->Exists(VarType("water"))) byName->Set(VarType("flowing_water"), DsEntry(byName->Find(VarType("water"))));
    if (byName->Exists(VarType("lava"))) byName->Set(VarType("flowing_lava"), DsEntry(byName->Find(VarType("lava"))));
    Map* liquids = DsFindMap(VarType(set.liquid_texture_map));
    const int64_t animated = set.block_texture_ani_list.ToInt();
    liquids->Set(VarType("water"), DsEntry(VarType(ds_list_find_index(animated, VarType("block/water_still")))));
    liquids->Set(VarType("lava"), DsEntry(VarType(ds_list_find_index(animated, VarType("block/lava_still")))));
    liquids->Set(VarType("flowing_water"), DsEntry(VarType(ds_list_find_index(animated, VarType("block/water_flow")))));
    liquids->Set(VarType("flowing_lava"), DsEntry(VarType(ds_list_find_index(animated, VarType("block/lava_flow")))));
    Map* ids = DsFindMap(VarType(set.block_id_map));
    if (ids->Exists(VarType("minecraft:dirt_path")))
        ids->Set(VarType("minecraft:grass_path"), DsEntry(ids->Find(VarType("minecraft:dirt_path"))));
    LegacyIds();

    MinecraftAssetsFreeModelFiles();
    for (int64_t* map : {&block_state_file_cache, &block_model_file_cache, &assets_index, &assets_block_load_map}) {
        if (IsMap(VarType(*map))) ds_map_destroy(*map);
        *map = -4;
    }
    if (block_sheet_buffers.type == VarType::TArray)
        for (int64_t i = 0; i < block_sheet_buffers.Arr()->length; ++i)
            if (block_sheet_buffers.Value(i).IsPlainNumber()) buffer_delete(block_sheet_buffers.Value(i).ToInt());
    block_sheet_buffers = VarType();
    Log({VarType("Loaded assets successfully")});
    move_all_to_texture_page();
}

bool StageBlocks() {
    const VarType blocks = Index("blocks");
    if (Missing(blocks, "No block list found")) return false;
    obj_minecraft_assets& set = Set();
    const int64_t total = ListSize(blocks);
    bool done = false;
    for (int64_t n = 0; n < BlocksPerCall; ++n) {
        if (int64_t(assets_block_next) >= total) {
            assets_load_stage = StringType::FromCStr("done");
            done = true;
            break;
        }
        const int64_t b = block_load(ListAt(blocks, int64_t(assets_block_next)), VarType(assets_block_load_map));
        if (auto* block = b > 0 ? InstanceOf<obj_block>(VarType(b)) : nullptr) {
            DsFindMap(VarType(set.block_name_map))->Set(block->name, DsEntry(VarType(b)));
            DsFindList(VarType(set.block_list))->Append(VarType(b));
        } else {
            Log({VarType("Could not load block")});
        }
        assets_block_next += 1;
    }
    // An empty list counts as fully loaded.
    assets_load_progress = total > 0 ? 0.6 + 0.4 * assets_block_next / double(total) : 1.0;
    if (done) FinishBlocks();
    return true;
}

}  // namespace

bool MinecraftAssetsUnzipComplete(const QString& folder) {
    const QString root = folder + QStringLiteral("assets/minecraft/");
    return QDir(root).exists() && HasFile(root + QStringLiteral("models/character/"), QStringLiteral("*.zbmodel")) &&
           HasFile(root + QStringLiteral("models/block/"), QStringLiteral("*.json")) &&
           HasFile(root + QStringLiteral("textures/block/"), QStringLiteral("*.png"));
}

bool minecraft_assets_load() {
    if (!InstanceOf<obj_minecraft_assets>(VarType(minecraft_assets))) return false;
    const QString stage = assets_load_stage.ToQString();
    bool ok = true;
    if (stage == QLatin1String("unzip")) ok = StageUnzip();
    else if (stage == QLatin1String("biomes")) ok = StageBiomes();
    else if (stage == QLatin1String("textures")) ok = StageTextures();
    else if (stage == QLatin1String("misc")) ok = StageMisc();
    else if (stage == QLatin1String("models")) ok = StageModels();
    else if (stage == QLatin1String("blocks")) ok = StageBlocks();
    if (!ok) {
        MinecraftAssetsOfferSetup();
        return false;
    }
    window_taskbar_progress_value_set_native(assets_load_progress);
    return true;
}

ZB_SCRIPT(minecraft_assets_load);

}  // namespace CppProject
