// The program-wide values of the loaded Minecraft asset set: the instances
// made at start-up, the load's stage and paths, and the tables the staged
// load fills. Lists and maps are held by id (-4 or 0 before they exist).
#pragma once

#include "scripts/minecraft/tables/mc_tables.h"

#include "runtime/core/string_type.h"
#include "runtime/core/var_type.h"

#include <cstdint>

namespace CppProject {

// Instances made by the asset start-up.
extern int64_t minecraft_assets;    // the obj_minecraft_assets of the set
extern int64_t scenery_builder;     // the obj_builder of scenery and world import
extern int64_t minecraft_resource;  // the obj_resource standing for the built-in pack

// The staged load: "unzip", "biomes", "textures", "misc", "models",
// "blocks", "done" (then "exit", set by the loading screen).
extern StringType assets_load_stage;
extern double assets_load_progress;
extern double assets_block_next;
extern int64_t assets_index;           // the parsed index map, -4 outside the load
extern int64_t assets_block_load_map;  // the index's kind register, -4 outside the load
extern VarType assets_current_set;     // catalogue record of the chosen set, [] before
extern StringType assets_index_file, assets_archive_file, assets_unzip_dir, block_files_dir;
extern int64_t block_state_file_cache, block_model_file_cache;
extern VarType block_sheet_buffers;  // two buffer ids, or undefined

// The frame counter of the loading and set-up screens: 0 when the main
// window starts; the unpacking waits for five drawn frames.
// It is the program clock, current_step.
extern double& frame_step_count;

// Tables filled by the load (made empty at program start or by the load).
extern int64_t dye_swatch;

// Legacy numeric block ids: the table read from the legacy data file
// (legacy id as text -> {"id", optional "data"}) and the arrays indexed
// [legacy id][data value 0..15] that the load fills.

// Templates whose banner, shield or armour textures must be made again.
extern VarType pattern_update_queue, armor_update_queue;

}  // namespace CppProject
