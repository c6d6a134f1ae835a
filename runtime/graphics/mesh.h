// Mesh: one indexed GPU mesh of Vertex or WorldVertex records with its CPU
// copy, bounds and GPU buffers, and the process-wide out-of-memory flags.
#pragma once

#include "runtime/core/heap.h"
#include "runtime/graphics/graphics_handler.h"
#include "runtime/graphics/vertex_format.h"

#include <cstdint>

namespace CppProject {

// Set when a mesh of that record type got no video memory; the scenery
// builder reads and clears the first.
extern bool vertexMeshOutOfVideoMemory;
extern bool worldMeshOutOfVideoMemory;
// Whether meshes read from a stream keep their CPU copies (the block cache
// reader clears it while it reads a large cache file).
extern bool keepMeshCpuCopies;

template <class T>
struct Mesh {
    int64_t vertexCount = 0, indexCount = 0;
    Heap<T> vertices;
    Heap<unsigned int> indices;
    Bounds bounds;
    GlName vertexBuffer = 0, indexBuffer = 0;
    int64_t reservedBytes = 0;  // held in the GPU memory budget

    Mesh() = default;
    Mesh(const Mesh&) = delete;
    Mesh& operator=(const Mesh&) = delete;
    ~Mesh() { Release(true); }

    // With both counts non-zero: makes the vertex and index buffers from the
    // CPU copy (a refusal for lack of memory is a warning and leaves both
    // null), then frees the CPU copy when asked, whatever the outcome.
    void CreateBuffers(bool freeCpu);
    // Slot-0 vertex buffer and 32-bit index buffer of the next draw.
    void Bind();
    void Release(bool freeCpu);
    bool HasBuffers() const { return vertexBuffer != 0; }
    bool HasCpuCopy() const { return vertices.capacity != 0 && indices.capacity != 0; }
    // Makes sure the CPU copy exists, reading it back from the GPU buffers
    // when needed. False (with a warning on a failed read) when it cannot.
    bool ReadBack();
    void FreeCpu() {
        vertices.Alloc(0);
        indices.Alloc(0);
    }
};

extern template struct Mesh<Vertex>;
extern template struct Mesh<WorldVertex>;

// Copies bytes of a GPU buffer into memory; false when the read fails.
bool ReadGpuBuffer(GlName buffer, void* destination, int64_t bytes);

}  // namespace CppProject
