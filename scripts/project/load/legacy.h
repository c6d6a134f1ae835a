// The id tables for reading older files ("Data/legacy.zbdata"), kept
// program-wide after start-up, and the legacy block table.
#pragma once

#include "scripts/minecraft/tables/mc_tables.h"

#include "runtime/core/string_type.h"
#include "runtime/core/var_type.h"

#include <cstdint>

namespace CppProject {

// Ids of the tables as loaded (maps and lists); each an empty one when the
// file lacks the table. legacy_model_id is merged into the three model
// number tables and not kept by itself.
struct LegacyTables {
    int64_t model_id_05 = -4;
    int64_t model_id_06 = -4;
    int64_t model_id_100_demo = -4;
    int64_t model_part = -4;
    int64_t model_name = -4;
    int64_t block_texture_name = -4;
    int64_t block_05_textures = -4;
    int64_t block_07_demo_textures = -4;
    int64_t block_100_textures = -4;
    int64_t item_texture_name = -4;
    int64_t biome_id_map = -4;  // integer keys: biome number -> name
    int64_t model_names = -4;
    int64_t model_states = -4;
    int64_t model_state_values = -4;
    int64_t block_names = -4;
    int64_t block_states = -4;
    int64_t block_state_values = -4;
    int64_t particles = -4;
};
extern LegacyTables legacyTables;

// The legacy block tables: legacy_block_table is the file's "legacy_block_id"
// map (old id as text -> "id" and optional "data"); the others are indexed
// [old id 0-255] and, but for legacy_block_ids_seen, [data value 0-15]. The
// Minecraft asset loading fills them for the ids the map lists; until then
// every id is unseen, every block -4, state id 0, name "" and state -4.

// Loads "Data/legacy.zbdata" of the program folder; false, after logging
// "Error loading legacy.zbdata", when it is missing or no JSON object.
bool legacy_startup();

}  // namespace CppProject
