// One chunk column of a region, parsed from its NBT bytes on a region-loading
// worker: its format generation, its sections, legacy column biomes and, for
// an import, the block entities that have a script to build them.
#pragma once

#include "runtime/core/heap.h"
#include "runtime/core/string_type.h"
#include "runtime/natives/world/block_box.h"

#include <QByteArray>

#include <array>
#include <cstdint>
#include <vector>

namespace CppProject {

class Map;
class Section;
struct NbtCompound;
struct Region;

struct BlockEntityRecord {
    BlockPos position;         // minus the selection's minimum corner
    int64_t script = -1;       // "block_tile_entity_" + kind
    NbtCompound* tag = nullptr;  // owned until the region converts it
    Map* map = nullptr;
    StringType name;
    QByteArray data;
};

// Interns the keys and builds the key filter of chunk parsing; call on the
// main thread before chunks are parsed in parallel.
void PrepareChunkParsing();

class Chunk {
  public:
    // Parses the bytes; no error leaves the constructor (failed tells).
    Chunk(Region* region, const QByteArray& bytes, const BlockBox& box);
    ~Chunk();
    Chunk(const Chunk&) = delete;
    Chunk& operator=(const Chunk&) = delete;

    int64_t x = 0, z = 0;  // inside the region, 0 to 31
    int64_t index = 0;     // x + 32 z
    BlockPos origin;       // region-local (16 x, -64, 16 z)
    Region* region = nullptr;
    int32_t format = 0;
    std::array<Section*, 25> sections{};  // by section Y + 4
    Heap<uint16_t> biomes;                // legacy column biomes at 16 z + x
    bool atWestEdge = false, atEastEdge = false, atNorthEdge = false, atSouthEdge = false;
    bool failed = false;
    bool incomplete = false;
    std::vector<BlockEntityRecord> blockEntities;
    int64_t markedBlocks = 0;
};

}  // namespace CppProject
