// Minecraft content of the loaded asset set: biomes, particle types, legacy
// block ids, the models' reload, shown names and colours, missing model
// textures and capes, and the animation of block textures.
#pragma once

#include "runtime/core/arr_type.h"
#include "runtime/core/script_scope.h"
#include "runtime/core/string_type.h"
#include "runtime/core/var_type.h"

#include <QString>
#include <cstdint>

namespace CppProject {

// Display names of namespaced mod block ids (id -> text), -4 before the mod
// block packs made it.
extern int64_t mod_block_names;

// One obj_biome per entry and per variant; top-level biomes appended to
// `list`.
void minecraft_assets_load_biomes(const VarType& list, const VarType& biomes);
// One obj_particle_template per entry, listed and mapped by name.
void minecraft_assets_load_particles(const VarType& particles);
// Applies one legacy id's "data" object (data values and bit groups) to the
// legacy block tables; runs on the asset set object.
void minecraft_assets_load_legacy_block_data(ScriptScope scope, const VarType& legacyId, const VarType& data,
                                             int64_t mask, double divisor);
// Reads the set's index again and remakes its character and special-block
// models; always false.
bool minecraft_assets_reload();
// Loads each model entry with model_load from the set's folder "models/" +
// folder, enters it in the set's models by name and appends it to `list`;
// a refused entry is logged "Could not load model" and left out.
void MinecraftAssetsLoadModels(const VarType& entries, const char* folder, int64_t list);
// Destroys the model file instances that block_model_file_cache names.
void MinecraftAssetsFreeModelFiles();

// Shown names and colours.
VarType minecraft_asset_get_name(const VarType& prefix, const VarType& name);
int64_t minecraft_get_color(const VarType& value);
int64_t minecraft_get_swatch(const VarType& name);
// The dye mix of colours: the average brightened to the inputs' mean
// strength. An empty list or only black gives black.
int64_t minecraft_mix_colors(const VarType& colors);

// Capes and missing model textures.
void mc_capes_startup(ScriptScope scope);
double mc_texture_is_cape(const VarType& name);
bool mc_texture_missing_get(const VarType& name);
bool mc_model_state_value_missing(const VarType& state, int64_t index);
int64_t mc_capes_menu_add(const VarType& state);
int64_t mc_texture_missing_note();
int64_t mc_texture_clear();

// [interpolate, ticks per frame entry, frame rows] from a ".mcmeta" file,
// [] without an animation. The rows stand once per tick when frames have
// their own times; the list never exceeds McTextureAnimationMaxTicks.
ArrType mc_texture_animation(const StringType& path);
constexpr int64_t McTextureAnimationMaxTicks = 24000;

}  // namespace CppProject

namespace CppProject {

// Armour and pattern textures, composed for the queued templates once a
// frame (nothing while the loading popup is shown) and owned by them.
void minecraft_update_armor();
// Four sprites (helmet, chestplate, leggings, boots; -4 for a piece without
// material or whose base texture the sources lack).
ArrType minecraft_update_armor_generate(const VarType& modelFile, const VarType& data, const VarType& resource);
void minecraft_update_patterns();
// A new banner or shield sprite; -4 when neither the source nor the
// built-in pack has the base texture.
int64_t minecraft_update_pattern_generate(const VarType& model, const VarType& baseColor, const VarType& names,
                                          const VarType& colors, const VarType& resource);

}  // namespace CppProject
