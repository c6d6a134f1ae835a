// The rows behind the sprite and shader assets of the asset table: the
// assets themselves are the graphics runtime's Sprite and Shader; the rows
// keep what the table says of their resources (frame sizes, 4x sheets).
#pragma once

#include "project/tables/asset_table.h"

#include <cstdint>

namespace CppProject {

// The row of the table sprite with that index; null for any other index.
const SpriteRow* SpriteRowAt(int64_t index);
// The row of the table shader with that index; null for any other index.
const ShaderRow* ShaderRowAt(int64_t index);

}  // namespace CppProject
