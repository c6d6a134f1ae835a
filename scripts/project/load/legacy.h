// The id tables for reading older files ("Data/legacy.zbdata"), kept
// program-wide after start-up, and the legacy block table.
#pragma once

#include "runtime/core/string_type.h"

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
    int64_t block_id = -4;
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

// Per old block id (0-255) and, for the last three, per data value (0-15).
// The Minecraft asset loading fills it for the ids the file lists.
struct LegacyBlockTable {
    bool known[256] = {};
    StringType name[256][16];
    int64_t block[256][16] = {};
    int64_t stateId[256][16] = {};
};
extern LegacyBlockTable legacyBlocks;

// Loads "Data/legacy.zbdata" of the program folder; false, after logging
// "Error loading legacy.zbdata", when it is missing or no JSON object.
bool legacy_startup();

}  // namespace CppProject
