// One chunk column of a region, parsed from its NBT bytes on a region-loading
// worker: its format generation, its sections, legacy column biomes and, for
// an import, the block entities that have a script to build them.
#pragma once

#include "runtime/core/heap.h"
#include "runtime/graphics/vertex_format.h"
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
    // Six face words of one block: +x, -x, +y, -y, +z, -z; 0 no face.
    struct FaceData {
        int32_t face[6];
    };
    // One corner point of the vertex grid: the value of the vertex made
    // there (0 none) and its index in the pass's vertex list.
    struct VertexData {
        int32_t value;
        uint32_t index;
    };
    // One mesh pass (0 opaque, 1 see-through) of the chunk's preview.
    struct MeshPass {
        std::array<Heap<FaceData>, 25> faces;    // per section slot, the current part's columns
        std::array<Heap<VertexData>, 26> grids;  // corner points per slot boundary
        std::vector<WorldVertex> vertices;
        std::vector<uint32_t> indices;
        int64_t vertexBase = 0, indexBase = 0;  // where the region merged them
    };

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
    MeshPass passes[2];
    // The columns of the part being built: starts, widths and strides.
    int64_t xStart = 0, zStart = 0, dx = 0, dz = 0;

    // Builds one part (0 the inside, 1-8 the border strips and corner
    // columns) of the preview mesh into both passes.
    void BuildMeshPart(int64_t part);
    void BuildPreviewMesh(int64_t part) { BuildMeshPart(part); }
    // Frees the sections' block data once no border part can need it.
    void ReleaseSectionData();
    void FreeBuildData() { ReleaseSectionData(); }

  private:
    void AddQuad(int pass, int face, int64_t x, int64_t y, int64_t z);
    FaceData* FaceAt(int pass, int64_t x, int64_t y, int64_t z);
};

}  // namespace CppProject
