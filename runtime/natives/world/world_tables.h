// The tables world reading looks block and biome names up in. The world
// import's start-up and refresh fill them on the main thread from the loaded
// asset set (block definitions are script objects, above this layer); chunk
// and section parsing only read them, on worker threads.
#pragma once

#include "runtime/core/string_type.h"

#include <QHash>
#include <QString>
#include <QVector>

#include <array>
#include <cstdint>
#include <functional>
#include <mutex>
#include <vector>

namespace CppProject {

// A block definition as the readers need it.
struct WorldBlock {
    int64_t object = -4;    // the obj_block's id; -4 for none
    uint16_t index = 0;     // its index in the list of all loaded blocks (0: none)
    bool timeline = false;  // the block becomes a timeline of its own
};

// One palette entry of a builder section.
struct BuilderState {
    uint16_t block = 0;  // numeric block table index, 0 air
    uint16_t state = 0;
    uint8_t waterlogged = 0;
    int32_t raw = -1;  // -1 block list, -2 raw schematic value, >= 0 missing block number
    friend bool operator==(const BuilderState& a, const BuilderState& b) {
        return a.block == b.block && a.state == b.state && a.waterlogged == b.waterlogged && a.raw == b.raw;
    }
};

constexpr BuilderState kAirState{0, 0, 0, -1};

// How one kind of block looks in the preview: palette indices of its top and
// side colours (a tinted style has one entry per biome from colour A on).
struct BlockStyle {
    uint16_t colorA = 0, colorB = 0;
    int32_t tint = 0;  // 0 none, 1 grass, 2 foliage
    uint16_t index = 0;
};

struct WorldTables {
    // Names are without "minecraft:".
    QHash<StringType, uint16_t> styles;           // name -> BlockStyle index, 0 the air style
    QHash<StringType, bool> waterlogged;          // name -> always waterlogged
    QHash<StringType, WorldBlock> blocks;         // name -> block definition
    QHash<StringType, QVector<StringType>> aliases;  // name -> [variable, value, ...] the name fixes
    QHash<StringType, uint16_t> effectiveStyles;  // after the block filter
    QHash<StringType, WorldBlock> effectiveBlocks;
    QHash<StringType, bool> effectiveWaterlogged;
    bool waterHidden = false;
    std::array<uint16_t, 4096> legacyStyles{};  // id * 16 + data
    std::array<WorldBlock, 4096> legacyBlocks{};
    std::array<bool, 256> legacyIdSupported{};   // the asset set supports the legacy id
    std::array<std::array<int32_t, 16>, 256> legacyStates{};  // legacy state id per id and data
    std::vector<uint8_t> styleFlags;  // per style: light 0-3, 0x10 a block, 0x20 opaque
    std::vector<BlockStyle> blockStyles;  // by style index, parallel to styleFlags
    uint16_t bedrockStyle = 0;
    QHash<StringType, uint16_t> biomeIndex;  // biome name -> preview colour index
    QHash<int64_t, StringType> legacyBiomes;  // numeric biome id of old worlds -> name
    QHash<QString, int64_t> tileEntityScripts;  // "block_tile_entity_" + kind -> script index
    // The state id of a block for [variable, value, ...] pairs (the block
    // models' own function, handed in by the scripts that fill the tables).
    std::function<double(int64_t block, const QVector<StringType>& pairs)> stateId;
};

// The one set of tables of the program.
WorldTables& WorldBlockTables();

// Blocks of a world the asset set does not know: a numbered list of their
// texts under its own lock.
class MissingBlocks {
  public:
    // The entry a missing text stands for: {0, 0, 0, its number}, appended
    // when new; with placeholders on, the replacement block's block and state.
    static BuilderState Register(const QString& text);
    static QString Text(int32_t number);
    static std::vector<QString> All();
    static void Clear();
    // Air, cave air and the other names that hold no block.
    static bool IsAirName(const QString& name);
    // The block shown in place of missing ones; null block for none.
    static void SetPlaceholder(BuilderState placeholder);
};

// Builder state cache: block key -> entry and timeline flag, one per build.
void ClearBuilderStateCache();

}  // namespace CppProject
