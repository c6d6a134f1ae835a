// VertexBatch: queues consecutive vertex-buffer submissions of one shader and
// state, gives each an object slot, merges them into one mesh (cached by the
// sequence of buffers) and draws them in as few calls as possible, culling
// groups of objects; in shadow passes it can record its draws and replay
// them regrouped by state.
#pragma once

#include "runtime/core/matrix_math.h"
#include "runtime/graphics/graphics_handler.h"
#include "runtime/graphics/mesh.h"

#include <QHash>
#include <cstdint>
#include <memory>
#include <vector>

namespace CppProject {

class Shader;
class VertexBuffer;

// A queue of submissions and, once merged, its merged mesh.
struct BatchList {
    static constexpr int64_t Capacity = 1024;

    int64_t count = 0;
    double ids[Capacity];
    Matrix worlds[Capacity];
    int64_t indexCounts[Capacity];
    int64_t vertexCounts[Capacity];
    int64_t indexStarts[Capacity + 1];
    Mesh<Vertex> merged;  // counts are the sums over the entries
    Bounds box;           // the open group's entries in world space
    bool usedThisFrame = false;

    // Count 0, box empty, sums 0, merged mesh released with its CPU copies.
    void Clear();
    // Same count, sums and ids in order.
    bool SameSequence(const BatchList& o) const;
};

// One recorded draw of a shadow pass.
struct RecordedDraw {
    double id;
    int64_t indexCount, vertexCount;
    int64_t stateIndex;
    int64_t objectDataPosition;
    float minX, minY, maxX, maxY;
    bool noRect;
};

// Static uniform block, textures and samplers of recorded draws.
struct StateRecord {
    int64_t staticBlock;
    int64_t textureCount;
    GlName views[32];
    GlName samplers[32];
};

class VertexBatch {
  public:
    static constexpr int64_t MaxIndices = 180000;
    static constexpr int64_t MaxGroups = 1024;

    std::unique_ptr<BatchList> current, scratch;
    BatchList* drawn = nullptr;
    int64_t groupEnds[MaxGroups];
    Bounds groupBoxes[MaxGroups];
    int64_t groupCount = 0;
    int64_t openIndexCount = 0;
    bool unmergeablePending = false;
    bool flushing = false;
    std::vector<unsigned char> objectDataBackup;
    std::vector<BatchList*> mergedCache;  // owned
    int64_t frame = 0;
    int64_t drawCalls = 0, triangles = 0;

    // Recording window and recorded data (shadow passes).
    bool countRecorded = false, recordAllowed = false, recordingEnabled = true;
    int64_t smallFlushDraws = 0;
    bool recordMode = false;
    Shader* recordingShader = nullptr;
    std::vector<RecordedDraw> recorded;
    std::vector<StateRecord> stateRecords;
    std::vector<unsigned char> staticBlocks;
    int64_t staticBlockCount = 0;
    std::vector<unsigned char> objectData;
    std::unique_ptr<BatchList> recordScratch;
    Shader* uniformShader = nullptr;
    int64_t windUniformPositions[5] = {-1, -1, -1, -1, -1};
    bool windUniformStatic[5] = {false, false, false, false, false};
    int64_t taaMatrixPosition = -1;
    struct WindMove {
        const void* vertexData;
        int64_t vertexCount;
        bool moves;
    };
    QHash<double, WindMove> windMoveCache;
    struct SequenceEntry {
        std::vector<int64_t> tuples;
        Mesh<Vertex> mesh;
        bool built = false;
        int64_t lastUsedFrame = 0;
    };
    QHash<uint64_t, SequenceEntry*> sequenceCache;  // owned
    struct Ring {
        GlName buffer = 0;
        int64_t size = 0;
        int64_t position = 0;
        int64_t reserved = 0;
    };
    Ring ringVertex, ringIndex;
    int64_t recordedCount = 0, recordedDrawCalls = 0;

    // The one batcher: becomes the process's batcher and installs the
    // graphics handler's hooks into it.
    VertexBatch();
    ~VertexBatch();
    VertexBatch(const VertexBatch&) = delete;
    VertexBatch& operator=(const VertexBatch&) = delete;

    // Queues a buffer for the current shader and world matrix.
    void Submit(VertexBuffer* buffer);
    void Flush();
    void FlushMerged() { Flush(); }
    void FlushAll();
    void EndGroup();
    void CloseGroups();
    static bool GroupsPending();
    void BuildMerged(BatchList& list);
    void EndFrame();

    void BeginRecording(bool countRecordedDraws, bool allowRecord);
    void EndRecording();
    bool TryRecord();
    void DrawRecorded();
    void FlushRecorded() { DrawRecorded(); }

  private:
    int64_t LastGroupEnd() const { return groupCount > 0 ? groupEnds[groupCount - 1] : 0; }
    void CloseOpenGroup();
    BatchList* FindCached(const BatchList& list);
    void ResetQueue();
    void ReleaseRecorded();
    bool FindSequence(const std::vector<double>& ids, Mesh<Vertex>*& mesh);
    bool StreamChunk(const std::vector<double>& ids, int64_t& indexCount, int64_t& startIndex, int64_t& baseVertex);
    void DrawRecordedChunk(const std::vector<const RecordedDraw*>& chunk, const StateRecord& state,
                           const unsigned char* staticData);
};

// The process's batcher (null until one is made).
extern VertexBatch* vertexBatch;

// Whether a shader keeps per-object data (and so can merge objects).
bool HasObjectData(const Shader* shader);

}  // namespace CppProject
