// The id of the legacy biome rename map.
#include "scripts/minecraft/biomes/legacy_biomes.h"

namespace CppProject {

int64_t legacy_biomes = 0;

}  // namespace CppProject
