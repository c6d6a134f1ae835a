// The world import's preview palette and block styles, its block tables and
// its start-up.
#include "scripts/world/import/world_import.h"

#include "runtime/builtins/color_builtins.h"
#include "runtime/core/instance_list.h"
#include "runtime/core/script_adapter.h"
#include "runtime/graphics/primitive_renderer.h"
#include "runtime/graphics/sprite.h"
#include "runtime/graphics/texture.h"
#include "runtime/natives/world/region_loader.h"
#include "runtime/natives/world/world_tables.h"
#include "scripts/block/load/block_load.h"
#include "scripts/minecraft/biomes/legacy_biomes.h"
#include "scripts/minecraft/common/mc_assets_state.h"
#include "scripts/minecraft/common/mc_kit.h"
#include "scripts/minecraft/tables/mc_tables.h"
#include "scripts/render/color/color.h"
#include "scripts/render/shaders/shaders.h"

#include <QOpenGLContext>

#include <QSet>

#include <algorithm>

namespace CppProject {

using namespace McKit;

namespace {

StringType Key(const QString& name) { return StringType::FromQString(name); }

QString ShortName(const QString& fullName) {
    QString name = fullName;
    return name.remove(QStringLiteral("minecraft:"));
}

bool Truthy(const VarType& v) { return v.type != VarType::TUndefined && v.ToBool(); }

// A member the block models give render models, read by its name.
VarType Member(const VarType& id, const char* name) {
    auto* o = static_cast<Object*>(Asset::FindValue(id, AssetKey(AssetKind::Object)));
    if (!o) return VarType();
    return *o->GetVarRef(StringType::FromCStr(name).ResolvedId());
}

RegionLoader* loader = nullptr;

}  // namespace

// ---------------------------------------------------------------- palette

PreviewPalette::PreviewPalette() { Reset(); }

PreviewPalette& PreviewPalette::Get() {
    static PreviewPalette palette;
    return palette;
}

void PreviewPalette::Reset() {
    image = QImage(64, 64, QImage::Format_RGBA8888);
    image.fill(Qt::transparent);
    colours.clear();
    biomeColours.clear();
    WorldTables& w = WorldBlockTables();
    w.blockStyles.clear();
    w.styleFlags.clear();
    w.biomeIndex.clear();
    w.bedrockStyle = 0;
}

uint16_t PreviewPalette::AddPaletteColor(int64_t colour, double alpha, bool reuse) {
    const QColor c = MakeQColor(colour, alpha);
    if (reuse)
        for (int i = colours.size() - 1; i >= 0; --i)
            if (colours[i].rgba() == c.rgba()) return uint16_t(i);
    const int index = colours.size();
    if (index < 4096) image.setPixelColor(index % 64, index / 64, c);  // beyond the image: no pixel
    colours.append(c);
    return uint16_t(index);
}

uint16_t PreviewPalette::AddBlockStyle(int64_t colourA, double alphaA, int64_t colourB, double alphaB, int tint,
                                       uint8_t light) {
    if (colourA < 0 && colourB < 0) return 0;
    WorldTables& w = WorldBlockTables();
    uint16_t a = 0, b = 0;
    if (tint == 0) {
        a = colourA >= 0 ? AddPaletteColor(colourA, alphaA, true) : 0;
        b = colourB >= 0 ? AddPaletteColor(colourB, alphaB, true) : 0;
        if (colourA < 0) a = b;
        if (colourB < 0) b = a;
        for (size_t i = w.blockStyles.size(); i-- > 1;) {
            const BlockStyle& s = w.blockStyles[i];
            if (s.colorA == a && s.colorB == b && s.tint == 0) return s.index;
        }
    } else {
        for (size_t i = 0; i < biomeColours.size(); ++i) {
            const int64_t biome = tint == 1 ? biomeColours[i].first : biomeColours[i].second;
            const uint16_t added = AddPaletteColor(color_multiply(colourA, biome), alphaA, false);
            if (i == 0) a = added;
        }
        b = a;
    }
    const bool opaque = !((colourA >= 0 && alphaA < 0.9) || (colourB >= 0 && alphaB < 0.9));
    const uint16_t index = uint16_t(w.blockStyles.size());
    w.blockStyles.push_back(BlockStyle{a, b, tint, index});
    w.styleFlags.push_back(uint8_t(std::min<int>(light, 15) | (opaque ? 0x20 : 0) | (index != 0 ? 0x10 : 0)));
    return index;
}

void PreviewPalette::RegisterBlockStyle(uint16_t paletteA, uint16_t paletteB, bool transparent, int tint,
                                        uint8_t light) {
    WorldTables& w = WorldBlockTables();
    const uint16_t index = uint16_t(w.blockStyles.size());
    w.blockStyles.push_back(BlockStyle{paletteA, paletteB, tint, index});
    w.styleFlags.push_back(uint8_t((index != 0 ? 0x10 : 0) | (transparent ? 0 : 0x20) | std::min<int>(light, 15)));
}

void PreviewPalette::MakeTexture() {
    // Only with a drawing context (the program always has one; tests of the
    // tables need none).
    if (!QOpenGLContext::currentContext()) return;
    if (texture) {
        texture->Release();
        delete texture;
    }
    texture = new Texture(image);
}

// ---------------------------------------------------------------- tables

void WorldImport::AddBlockStyle(const QString& fullName, int64_t block) {
    WorldTables& w = WorldBlockTables();
    const QString name = ShortName(fullName);
    auto* b = InstanceOf<obj_block>(VarType(block));
    if (!b) return;
    const StringType key = Key(name);
    w.waterlogged.insert(key, Truthy(b->waterlogged));
    double state = 0;
    if (IsMap(VarType(b->mc_id_state_map))) {
        const VarType vars = MapGet(VarType(b->mc_id_state_map), VarType(Key(fullName)));
        if (vars.type == VarType::TArray) state = block_get_state_id(VarType(block), vars);
    }
    uint16_t style = 0;
    VarType v = b->state_id_models.type == VarType::TArray ? b->state_id_models.Value(int64_t(state)) : VarType();
    if (v.type == VarType::TArray) v = v.Value(0);
    if (auto* variant = InstanceOf<obj_block_load_variant>(v)) {
        if (variant->model_amount >= 1) {
            const VarType model = variant->model.type == VarType::TArray ? variant->model.Value(0)
                                                                         : VarType(variant->block_render_model);
            const QString tintName = Text(Member(model, "color_tint"));
            const int tint = tintName == QLatin1String("grass") ? 1 : tintName == QLatin1String("foliage") ? 2 : 0;
            style = PreviewPalette::Get().AddBlockStyle(Member(model, "top_color").ToInt(),
                                                        Member(model, "top_alpha").ToReal(),
                                                        Member(model, "side_color").ToInt(),
                                                        Member(model, "side_alpha").ToReal(), tint, 0);
        }
    }
    if (name == QLatin1String("bedrock")) w.bedrockStyle = style;
    w.styles.insert(key, style);
}

void WorldImport::UpdateBlockTables() {
    WorldTables& w = WorldBlockTables();
    w.blocks.clear();
    w.aliases.clear();
    auto* set = InstanceOf<obj_minecraft_assets>(VarType(minecraft_assets));
    if (set && IsMap(VarType(set->block_id_map))) {
        for (const VarType& full : MapKeys(VarType(set->block_id_map))) {
            const VarType id = MapGet(VarType(set->block_id_map), full);
            auto* b = InstanceOf<obj_block>(id);
            if (!b) continue;
            const StringType name = Key(ShortName(Text(full)));
            w.blocks.insert(name, WorldBlock{b->id, uint16_t(b->list_index), Truthy(b->timeline)});
            if (IsMap(VarType(b->mc_id_state_map))) {
                const VarType vars = MapGet(VarType(b->mc_id_state_map), full);
                if (vars.type == VarType::TArray) {
                    QVector<StringType> pairs;
                    for (int64_t i = 0; i < vars.Arr()->length; ++i) pairs.append(vars.Value(i).ToStr());
                    w.aliases.insert(name, pairs);
                }
            }
        }
    }
    const StringType dirtPath = Key(QStringLiteral("dirt_path"));
    if (w.blocks.contains(dirtPath)) w.blocks.insert(Key(QStringLiteral("grass_path")), w.blocks.value(dirtPath));
    w.stateId = [](int64_t block, const QVector<StringType>& pairs) {
        ArrType vars;
        for (const StringType& s : pairs) vars.Push(VarType(s));
        return block_get_state_id(VarType(block), VarType(std::move(vars)));
    };
}

bool WorldImport::UpdateBlockFilter() {
    WorldTables& w = WorldBlockTables();
    app& a = App("world_import_apply_settings");
    QHash<StringType, uint16_t> styles;
    QHash<StringType, WorldBlock> blocks;
    if (a.setting_world_import_filter_enabled) {
        const int64_t mode = a.setting_world_import_filter_mode.ToInt();
        w.waterHidden = mode == 1;
        if (mode == 0) {
            styles = w.styles;
            blocks = w.blocks;
        }
        auto* set = InstanceOf<obj_minecraft_assets>(VarType(minecraft_assets));
        const VarType list = VarType(a.setting_world_import_filter_list);
        const int64_t count = set ? ListSize(VarType(set->block_list)) : 0;
        for (int64_t i = 0; IsList(list) && i < ListSize(list); ++i) {
            const VarType e = ListAt(list, i);
            if (!e.IsPlainNumber() || e.ToReal() != double(e.ToInt()) || e.ToInt() < 0 || e.ToInt() >= count) continue;
            auto* b = InstanceOf<obj_block>(ListAt(VarType(set->block_list), e.ToInt()));
            if (!b) continue;
            for (int64_t k = 0; k < b->mc_ids.length; ++k) {
                const StringType name = Key(ShortName(Text(b->mc_ids.Get(k))));
                if (name.ToQString() == QLatin1String("water")) w.waterHidden = mode == 0;
                if (mode == 0) {
                    styles.remove(name);
                    blocks.remove(name);
                } else if (mode == 1) {
                    styles.insert(name, w.styles.value(name, 0));
                    if (w.blocks.contains(name)) blocks.insert(name, w.blocks.value(name));
                }
            }
        }
    } else {
        w.waterHidden = false;
        styles = w.styles;
        blocks = w.blocks;
    }
    auto sameBlocks = [](const QHash<StringType, WorldBlock>& x, const QHash<StringType, WorldBlock>& y) {
        if (x.size() != y.size()) return false;
        for (auto it = x.constBegin(); it != x.constEnd(); ++it) {
            auto o = y.constFind(it.key());
            if (o == y.constEnd() || o->object != it->object || o->index != it->index || o->timeline != it->timeline)
                return false;
        }
        return true;
    };
    bool changed = false;
    if (styles != w.effectiveStyles) {
        w.effectiveStyles = styles;
        changed = true;
    }
    if (!sameBlocks(blocks, w.effectiveBlocks)) {
        w.effectiveBlocks = blocks;
        changed = true;
    }
    w.effectiveWaterlogged = w.waterHidden ? QHash<StringType, bool>() : w.waterlogged;
    for (int64_t id = 0; id < 256; ++id) {
        const VarType names = legacy_block_names.type == VarType::TArray ? legacy_block_names.Value(id) : VarType();
        const VarType states = legacy_block_state_ids.type == VarType::TArray ? legacy_block_state_ids.Value(id) : VarType();
        w.legacyIdSupported[size_t(id)] =
            legacy_block_ids_seen.type == VarType::TArray && Truthy(legacy_block_ids_seen.Value(id));
        for (int64_t data = 0; data < 16; ++data) {
            const StringType n = names.type == VarType::TArray ? names.Value(data).ToStr() : StringType();
            w.legacyStyles[size_t(id * 16 + data)] = w.effectiveStyles.value(n, 0);
            w.legacyBlocks[size_t(id * 16 + data)] = w.effectiveBlocks.value(n, WorldBlock{});
            w.legacyStates[size_t(id)][size_t(data)] =
                states.type == VarType::TArray ? int32_t(states.Value(data).ToInt()) : 0;
        }
    }
    return changed;
}

RegionLoader* WorldImport::Loader() { return loader; }

void WorldImport::Startup() {
    PreviewPalette& p = PreviewPalette::Get();
    WorldTables& w = WorldBlockTables();
    p.Reset();
    p.AddBlockStyle(0, 0.0, -1, 1.0, 0, 0);  // the air style, index 0
    // Biome colours, newest biome first; the colour maps give those whose
    // colours are not fixed.
    Sprite* grass = nullptr;
    Sprite* foliage = nullptr;
    if (auto* res = InstanceOf<obj_resource>(mc_res)) {
        grass = static_cast<Sprite*>(Asset::Find(res->colormap_grass, AssetKey(AssetKind::Sprite)));
        foliage = static_cast<Sprite*>(Asset::Find(res->colormap_foliage, AssetKey(AssetKind::Sprite)));
    }
    std::vector<int64_t> ids = InstanceList::Ids(InstanceList::Find(obj_biome::TypeNumber, false));
    std::reverse(ids.begin(), ids.end());
    for (int64_t id : ids) {
        auto* b = InstanceOf<obj_biome>(VarType(id));
        if (!b) continue;
        const QString name = Text(b->name);
        if (name == QLatin1String("normal") || name == QLatin1String("custom")) continue;
        int64_t g = b->color_grass.ToInt(), f = b->color_foliage.ToInt();
        if (!b->tint_fixed) {
            const VarType pos = b->colormap_pos;
            const int32_t x = int32_t(pos.Value(0).ToInt()), y = int32_t(pos.Value(1).ToInt());
            g = grass ? QColorToColor(grass->GetPixel(0, x, y)) : 0;
            f = foliage ? QColorToColor(foliage->GetPixel(0, x, y)) : 0;
        }
        w.biomeIndex.insert(Key(name), uint16_t(p.biomeColours.size()));
        p.biomeColours.push_back({g, f});
    }
    // Numeric biome ids of old worlds, for their column biomes.
    w.legacyBiomes.clear();
    if (IsMap(VarType(legacy_biomes)))
        for (const VarType& k : MapKeys(VarType(legacy_biomes)))
            w.legacyBiomes.insert(k.ToInt(), MapGet(VarType(legacy_biomes), k).ToStr());
    if (auto* set = InstanceOf<obj_minecraft_assets>(VarType(minecraft_assets)); set && IsMap(VarType(set->block_id_map)))
        for (const VarType& full : MapKeys(VarType(set->block_id_map)))
            AddBlockStyle(Text(full), MapGet(VarType(set->block_id_map), full).ToInt());
    const uint16_t water = p.AddBlockStyle(make_color_rgb(41, 76, 148), 0.7, -1, 1.0, 0, 0);
    w.styles.insert(Key(QStringLiteral("flowing_water")), water);
    w.styles.insert(Key(QStringLiteral("water")), water);
    const uint16_t lava = p.AddBlockStyle(make_color_rgb(255, 100, 0), 1.0, -1, 1.0, 0, 26);
    w.styles.insert(Key(QStringLiteral("flowing_lava")), lava);
    w.styles.insert(Key(QStringLiteral("lava")), lava);
    p.MakeTexture();
    UpdateBlockTables();
    w.styles.insert(Key(QStringLiteral("grass_path")), w.styles.value(Key(QStringLiteral("dirt_path")), 0));
    UpdateBlockFilter();
    if (!loader) loader = new RegionLoader();
    p.started = true;
}

// ---------------------------------------------------------------- scripts

void world_import_startup() { WorldImport::Startup(); }

void world_import_blocks_refresh() {
    PreviewPalette& p = PreviewPalette::Get();
    if (!p.started) return;  // the tables come with the world import's start-up
    WorldTables& w = WorldBlockTables();
    WorldImport::UpdateBlockTables();
    QSet<QString> keep = {"water", "flowing_water", "lava", "flowing_lava", "grass_path"};
    bool added = false;
    if (auto* set = InstanceOf<obj_minecraft_assets>(VarType(minecraft_assets)); set && IsMap(VarType(set->block_id_map)))
        for (const VarType& full : MapKeys(VarType(set->block_id_map))) {
            const QString name = ShortName(Text(full));
            keep.insert(name);
            if (!w.styles.contains(Key(name))) {
                WorldImport::AddBlockStyle(Text(full), MapGet(VarType(set->block_id_map), full).ToInt());
                added = true;
            }
        }
    for (const StringType& name : w.styles.keys())
        if (!keep.contains(name.ToQString())) {
            w.styles.remove(name);
            w.waterlogged.remove(name);
        }
    if (added) p.MakeTexture();
    WorldImport::UpdateBlockFilter();
    // The schematic writer's name cache comes with the schematic writer.
}

bool world_import_block_known(const VarType& name) {
    return WorldBlockTables().blocks.contains(Key(ShortName(Text(name))));
}

ZB_SCRIPT(world_import_startup);
ZB_SCRIPT(world_import_blocks_refresh);
ZB_SCRIPT(world_import_block_known);

}  // namespace CppProject
