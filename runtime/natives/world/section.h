// A 16 x 16 x 16 part of a chunk column, in one of two roles: a preview
// section (a style and a state byte per block, biomes) or a builder section
// (the blocks inside the box being imported, as a palette of BuilderState
// entries and packed indices).
#pragma once

#include "runtime/core/heap.h"
#include "runtime/natives/world/block_box.h"
#include "runtime/natives/world/world_tables.h"

#include <QString>

#include <cstdint>

namespace CppProject {

class Chunk;
struct NbtCompound;
struct Region;

// Chunk format generations, fixed per chunk before its sections are read.
enum ChunkFormat : int32_t {
    FormatMcRegion = 0,
    FormatAnvil = 1,
    Format1451 = 1451,
    Format2529 = 2529,
    Format2838 = 2838,
};

// Preview state byte: light 0-3, a styled block 0x10, opaque 0x20, waterlogged 0x40.
using PreviewState = uint8_t;

// Palette indices of one section: values from the stored longs, bits wide
// (at least minimum, enough for count entries), into out[0..4095]; a value
// not below count reads as 0. Format 1451 lets values span two longs.
void UnpackPaletteIndices(const Heap<int64_t>& longs, uint16_t* out, int64_t count, int32_t format, int minimum);

class Section {
  public:
    enum Mode : uint32_t { Outside = 0, Preview = 1, Builder = 2 };

    // From a chunk: Y is the Minecraft section Y; a set box makes a builder
    // section (or nothing, outside the box), an unset one a preview section.
    Section(Chunk* chunk, int64_t y, const BlockBox& box);
    // A builder section without a chunk, all fields zero.
    Section() = default;
    ~Section();
    Section(const Section&) = delete;
    Section& operator=(const Section&) = delete;

    // Builder role for a box part: origin and size in Minecraft axis order.
    void InitBuilder(BlockPos origin, BlockPos size);

    // Parses the section compound; false after an error (already logged).
    bool Load(const NbtCompound& compound, int32_t format);
    void ParseBiomes(const NbtCompound& compound, int32_t format);
    void ParseBlockPalettePreview(const NbtCompound& compound, const StringType& paletteKey,
                                  const StringType& dataKey, int32_t format);
    void ParseBlockPaletteBuilder(const NbtCompound& compound, const StringType& paletteKey,
                                  const StringType& dataKey, int32_t format);

    int64_t AddBlock(const BuilderState& s);
    // Compacts the palette to the entries the values use and stores them in
    // the fewest of 0, 4, 8 or 16 bits.
    void PackIndices(const uint16_t* values);
    void FinishPalette();
    // The builder block index of a box position (builder axes x, y, z up).
    int64_t IndexAt(BlockPos builderPosition) const;
    BuilderState& BlockAt(BlockPos builderPosition);
    // The packed palette index of builder block i.
    uint16_t PaletteIndexAt(int64_t i) const;
    // A cell's state byte; outside 0-15 the region answers.
    PreviewState PreviewStateAt(BlockPos local, bool follow = false) const;
    // The six face words of every preview block of the column range into the
    // chunk's pass 0 (opaque) or pass 1 (see-through) face data.
    void BuildPreviewFaces(bool follow, BlockPos first, BlockPos end);
    void ExtractFaces(bool follow, BlockPos first, BlockPos end) { BuildPreviewFaces(follow, first, end); }
    int64_t MemoryBytes() const;

    int64_t index = 0;
    Chunk* chunk = nullptr;
    Region* region = nullptr;
    uint32_t mode = Outside;
    BlockPos origin;
    bool hasBlocks = false;
    bool seeThrough = false;
    bool hasLight = false;
    bool skipBedrock = false;
    Heap<uint16_t> styles;
    uint16_t uniformStyle = 0;
    Heap<PreviewState> states;
    PreviewState uniformState = 0;
    Heap<uint16_t> biomes;
    uint8_t uniformBiome = 0;
    int64_t builderOrigin[3] = {0, 0, 0};  // x, z, y
    int64_t builderSize[3] = {0, 0, 0};    // x, z, y
    int64_t layerSize = 0;
    int64_t blockCount = 0;
    Heap<BuilderState> palette;
    uint8_t indexBits = 0;
    Heap<uint8_t> packed;
    Heap<int32_t> entryRenderModels;
    int32_t* blockRenderModels = nullptr;
    int64_t start[3] = {0, 0, 0};  // x, y, z inside the section
    int64_t end[3] = {16, 16, 16};

  private:
    // The palette heap's size is its length in use; its capacity grows by a
    // quarter when full.
    void ReservePalette(int64_t n);
    void AppendEntry(const BuilderState& s);
    void LoadLegacy(const NbtCompound& compound, int32_t format, int64_t sectionY);
    void AddTimelineBlock();
    bool PaletteIsFull() const { return blockCount == 4096; }
};

// The builder's table of sections, one per 16-block cell of the box: x
// fastest, then builder y (Minecraft z) rows, then builder z (Minecraft y)
// layers. Cells may be empty (air).
struct BuilderSectionGrid {
    std::vector<Section*> cells;
    int64_t cellsPerRow = 0, cellsPerLayer = 0, layers = 0;
    BlockPos offset;  // the box's minimum corner modulo 16, Minecraft axes
    BlockBox box;     // the box being built

    // Deletes every section and forgets the cells.
    void Free();
    // Empty cells for a box (Minecraft axes), its offset set from the box.
    void Make(const BlockBox& box);
    Section* CellOf(BlockPos builderPosition) const;
};

BuilderSectionGrid& BuilderGrid();

}  // namespace CppProject
