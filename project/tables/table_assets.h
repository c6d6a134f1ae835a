// The sprite and shader assets of the asset table in the form they have
// before the graphics runtime exists: registered under their index and name,
// holding their row (frame count, origin, sizes), with no picture or program.
#pragma once

#include "project/tables/asset_table.h"
#include "runtime/core/asset.h"

namespace CppProject {

// Kind 2. Its frames are not loaded: the graphics runtime gives sprites
// their pictures. Drawing one logs that its picture is missing.
class TableSprite : public Asset {
  public:
    explicit TableSprite(const SpriteRow& row);
    ~TableSprite() override = default;

    // What a draw of this sprite does until pictures are loaded: one warning
    // "Sprite picture missing: " + name per sprite, then nothing.
    void DrawMissing();

    const SpriteRow& row;

  private:
    bool warned = false;
};

// Kind 3. Its programs are not loaded: the graphics runtime compiles them.
class TableShader : public Asset {
  public:
    explicit TableShader(const ShaderRow& row);
    ~TableShader() override = default;

    const ShaderRow& row;
};

}  // namespace CppProject
