// VertexBuffer: the vertex-buffer asset (kind 8). Triangles are built into
// CPU meshes per build slot, then finished into GPU meshes of at most
// 3,000,000 indices; a finished buffer draws, streams and reads back.
#pragma once

#include "runtime/core/asset.h"
#include "runtime/core/heap.h"
#include "runtime/core/matrix_math.h"
#include "runtime/graphics/mesh.h"

#include <QDataStream>
#include <cstdint>
#include <vector>

namespace CppProject {

class Shader;

class VertexBuffer : public Asset {
  public:
    static constexpr int64_t MaxIndices = 3000000;
    static constexpr int SlotCount = 32;
    static constexpr int64_t KeepCpuIndexLimit = 180000;

    struct BuildMesh {
        Heap<Vertex> vertices;
        int64_t vertexCount = 0;
        Heap<unsigned int> indices;
        int64_t indexCount = 0;
        Mesh<Vertex>* target = nullptr;
        int64_t vertexOffset = 0, indexOffset = 0;
    };
    struct BuildSlot {
        std::vector<BuildMesh*> meshes;
        Vertex pending{};
        bool given[5] = {false, false, false, false, false};
    };

    int64_t totalIndexCount = 0;
    bool completed = false;
    bool partlyFinished = false;
    bool failed = false;
    std::vector<Mesh<Vertex>*> meshes;
    bool saveData = false;
    BuildSlot buildSlots[SlotCount];

    VertexBuffer();
    // Reads the stream format; `failed` tells a rejected or short stream.
    explicit VertexBuffer(QDataStream& stream);
    ~VertexBuffer() override;

    // The pending vertex of a slot, for writing component 0 position,
    // 1 normal, 2 colour, 3 uv or 4 data; a component given twice commits
    // the vertex first.
    Vertex& BeginComponent(int component, int slot = 0);
    void CommitPending(int slot = 0);
    void AddTriangle(const Vertex& a, const Vertex& b, const Vertex& c, int slot = 0);
    void AddQuad(const Vertex& a, const Vertex& b, const Vertex& c, const Vertex& d, int slot = 0);
    void Complete();
    void FinishPart(bool freeCpu);
    int64_t PendingIndexCount() const;
    // Draws each finished mesh whose box is in view; the number drawn.
    int64_t Draw(Shader* shader, const Matrix& world);
    bool ReadBackAll();
    // False when a mesh could not be read back: zeros of the right length
    // were written in its place, so the stream stays readable, but its
    // content is not the geometry.
    bool WriteStream(QDataStream& stream);
    int64_t StreamSize() const;

  private:
    void Finish(int mode);
    BuildMesh* LastBuildMesh(int slot, int64_t extraIndices, bool limit);
};

}  // namespace CppProject
