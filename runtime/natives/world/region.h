// One region file of an open world folder (32 x 32 chunks): its header, its
// chunk records and their compressions, and the parallel read of its chunks.
#pragma once

#include "runtime/graphics/mesh.h"
#include "runtime/natives/world/block_box.h"
#include "runtime/natives/world/section.h"

#include <QByteArray>
#include <QString>

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

namespace CppProject {

class Chunk;
class Section;

enum ChunkReadResult : int32_t {
    CutOff = 0,
    CustomCompression = 1,
    UnknownCompression = 2,
    MissingMcc = 3,
    Damaged = 4,
    Read = 5,
};

struct Region {
    // The most of a region file (or an external chunk file) read into memory:
    // 1,024 chunks of at most 255 sectors, and the header.
    static constexpr int64_t kMaxFileBytes = int64_t(1024) * 255 * 4096 + 8192;
    static constexpr int64_t kMaxMccBytes = int64_t(64) << 20;

    explicit Region(const QString& path);
    ~Region();
    Region(const Region&) = delete;
    Region& operator=(const Region&) = delete;

    // Reads the region: for the preview when the box is unset, for an import
    // of the box otherwise (a region outside the box is not touched).
    void Load(const BlockBox& box);
    // Frees the chunks and meshes of a loaded region; load state 0.
    void Unload();
    // Preview meshes: one edge position of every chunk (0 the inside, 1-4
    // the +x, -x, +z, -z borders, 5-8 the corners), the neighbour that
    // completes edges, the merge of the chunks' geometry (loader thread) and
    // the upload (main thread).
    void BuildEdge(int64_t position);
    void SetNeighbour(int64_t slot, Region* region);
    void MergeMeshes();
    void UploadMeshes();
    double Progress();
    // The preview state at a region-local position (x and z 0-511, world y).
    PreviewState GetPreviewState(BlockPos p, bool follow) const;
    // The region of the open folder at those coordinates in that state.
    static Region* Find(int64_t x, int64_t z, uint32_t state);
    // One chunk's NBT bytes, decompressed, into out.
    ChunkReadResult ReadChunkData(const QByteArray& file, int64_t entry, int64_t offset, QByteArray& out) const;

    // The five unread totals of every region loaded outside an import since
    // the last reset, and the not-generated total.
    static std::array<int64_t, 5> Totals();
    static int64_t NotGeneratedTotal();
    // Zeroes the totals; returns the not-generated total it replaced.
    static int64_t ResetTotals();

    int64_t unread[5] = {0, 0, 0, 0, 0};
    int64_t notGenerated = 0;
    bool counted = false;
    QString name;
    QString path;
    QString dimension;  // "overworld", "the_nether" or "the_end"
    bool anvil = false;
    bool legacy = false;
    bool unloadRequested = false;
    bool uploading = false;
    int64_t x = 0, z = 0;
    BlockPos origin;
    std::array<Chunk*, 1024> chunks{};
    std::array<int32_t, 1024> chunkStages{};
    int64_t chunksRead = 0;
    // By (x >> 4) + 32 (z >> 4) + 1024 ((y >> 4) + 4), region-local x and z.
    std::vector<Section*> sections = std::vector<Section*>(25 * 1024, nullptr);
    std::atomic<uint32_t> loadState{0};  // 0 not loaded, 1 requested, 2 failed, 3 loaded
    std::atomic<uint32_t> meshState{0};
    int64_t timelineBlocks = 0;
    std::array<Region*, 4> neighbours{};  // +x, -x, +z, -z
    std::array<bool, 9> edgesBuilt{};
    int64_t edgeCount = 0;
    double progress = 0, rawProgress = 0;
    struct Pass {
        int64_t vertexTotal = 0, indexTotal = 0;
        bool hasData = false;
        bool merged = false;
        Mesh<WorldVertex> mesh;
        std::array<double, 3> boxMin{}, boxMax{};
        bool boundsFlag = true;
    };
    Pass passes[2];

  private:
    void JoinNeighbours();
};

}  // namespace CppProject
