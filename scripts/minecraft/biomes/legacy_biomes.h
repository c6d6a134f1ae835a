// The legacy biome names: a Map asset from old biome names to the names that
// replaced them, made by the legacy tables' start-up from the key
// "legacy_biomes"; 0 until then (no map).
#pragma once

#include <cstdint>

namespace CppProject {

extern int64_t legacy_biomes;

}  // namespace CppProject
