// The NBT keys world reading looks up, interned once on the main thread (the
// first call must come from there, before any parallel region starts).
#pragma once

#include "runtime/core/string_type.h"

namespace CppProject {

struct WorldKeys {
    StringType Y, DataVersion, xPos, zPos, SkyLight, BlockLight, Blocks, Data, Biomes, Add, Name, Status;
    StringType sections, Sections, palette, Palette, Level, Properties, block_states, block_entities, TileEntities,
        biomes, data, BlockStates, waterlogged, id, Id, x, y, z, Pos, keepPacked;
};

const WorldKeys& Keys();

}  // namespace CppProject
