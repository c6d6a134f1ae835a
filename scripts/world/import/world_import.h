// The world import's colour side and block tables: the preview palette of
// distinct colours (image and texture), block styles, and the tables that
// turn block names of a world into styles and block definitions, kept in
// step with the asset set and the user's block filter.
#pragma once

#include "runtime/core/var_type.h"

#include <QColor>
#include <QImage>
#include <QString>
#include <QVector>

#include <cstdint>
#include <memory>
#include <vector>

namespace CppProject {

class RegionLoader;
class Texture;
struct WorldSave;

class PreviewPalette {
  public:
    static PreviewPalette& Get();

    // A colour (red | green << 8 | blue << 16, negative: none) with alpha
    // into the palette; with reuse an equal colour already there is taken.
    uint16_t AddPaletteColor(int64_t colour, double alpha, bool reuse);
    // Registers, or for untinted colours finds, a style; both colours
    // negative give the air style 0.
    uint16_t AddBlockStyle(int64_t colourA, double alphaA, int64_t colourB, double alphaB, int tint, uint8_t light);
    // Appends a style whose palette entries are known already.
    void RegisterBlockStyle(uint16_t paletteA, uint16_t paletteB, bool transparent, int tint, uint8_t light);
    // Makes (again) the palette texture from the image.
    void MakeTexture();
    void Reset();

    QImage image;
    QVector<QColor> colours;
    Texture* texture = nullptr;
    // (grass, foliage) per biome, in biome index order.
    std::vector<std::pair<int64_t, int64_t>> biomeColours;
    bool started = false;

  private:
    PreviewPalette();
};

namespace WorldImport {

// The style of a block's Minecraft name, entered in the style and
// waterlogged tables.
void AddBlockStyle(const QString& fullName, int64_t block);
void UpdateBlockTables();
// True when the effective style or block table changed.
bool UpdateBlockFilter();
// The start-up of the world import (the palette, styles, biome colours,
// tables and the region loader).
void Startup();
RegionLoader* Loader();

}  // namespace WorldImport

void world_import_startup();
void world_import_blocks_refresh();
bool world_import_block_known(const VarType& name);

}  // namespace CppProject
