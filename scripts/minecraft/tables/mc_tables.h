// The Minecraft content tables that start-up makes and the asset set loads
// fill: texture sheet sizes, biomes, particle templates, banner and armour
// patterns, map colours, swatches and the legacy block ids. One definition
// each; the start-up's names and the loading's names are the same variables.
#pragma once

#include "runtime/core/var_type.h"

#include <cstdint>

namespace CppProject {

extern VarType block_sheet_size;           // [width, height] of the block texture sheet
extern VarType block_animated_sheet_size;  // the same for animated block textures
extern VarType item_sheet_size;
extern int64_t biome_list;
extern int64_t particle_template_list;
extern int64_t particle_template_map;
extern int64_t pattern_list;         // banner pattern names
extern int64_t pattern_legacy_list;  // banner pattern codes
extern int64_t sherd_map;
extern int64_t armor_pattern_list;   // armour trim patterns
extern int64_t armor_material_list;  // armour trim materials
extern VarType map_color_shades;
extern VarType swatch_list;
extern int64_t swatch_color_map;
// The asset loading's names of the same tables.
extern int64_t& banner_pattern_names;  // pattern_list
extern int64_t& banner_pattern_codes;  // pattern_legacy_list
extern int64_t& armor_trim_patterns;   // armor_pattern_list
extern int64_t& armor_trim_materials;  // armor_material_list
extern int64_t& swatch_colors;         // swatch_color_map

// The legacy block tables read from Data/legacy.zbdata.
extern int64_t legacy_block_table;
extern VarType legacy_block_ids_seen;
extern VarType legacy_block_names;
extern VarType legacy_blocks;
extern VarType legacy_block_state_vars;
extern VarType legacy_block_state_ids;

}  // namespace CppProject
