// The Minecraft content tables: empty until start-up and the asset set load
// fill them.
#include "scripts/minecraft/tables/mc_tables.h"

#include "runtime/core/arr_type.h"

namespace CppProject {

VarType block_sheet_size = VarType(ArrType()), block_animated_sheet_size = VarType(ArrType()),
        item_sheet_size = VarType(ArrType());
int64_t biome_list = -4;
int64_t particle_template_list = -4, particle_template_map = -4;
int64_t pattern_list = -4, pattern_legacy_list = -4;
int64_t sherd_map = -4;
int64_t armor_pattern_list = -4, armor_material_list = -4;
VarType map_color_shades = VarType(ArrType());
VarType swatch_list = VarType(ArrType());
int64_t swatch_color_map = -4;
int64_t& banner_pattern_names = pattern_list;
int64_t& banner_pattern_codes = pattern_legacy_list;
int64_t& armor_trim_patterns = armor_pattern_list;
int64_t& armor_trim_materials = armor_material_list;
int64_t& swatch_colors = swatch_color_map;

int64_t legacy_block_table = -4;
VarType legacy_block_ids_seen = VarType(ArrType()), legacy_block_names = VarType(ArrType()),
        legacy_blocks = VarType(ArrType()), legacy_block_state_vars = VarType(ArrType()),
        legacy_block_state_ids = VarType(ArrType());

}  // namespace CppProject
