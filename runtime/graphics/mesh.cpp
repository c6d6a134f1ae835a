// GPU meshes: buffer creation within the memory budget, binding, release
// and read-back of the CPU copy.
#include "runtime/graphics/mesh.h"

#include "runtime/log/log.h"

#include <QOpenGLFunctions_4_5_Core>
#include <type_traits>

namespace CppProject {

bool vertexMeshOutOfVideoMemory = false;
bool worldMeshOutOfVideoMemory = false;
bool keepMeshCpuCopies = true;

namespace {

template <class T>
const char* CreateFunctionName() {
    return std::is_same_v<T, Vertex> ? "CppProject::Mesh<struct CppProject::Vertex>::CreateBuffers"
                                     : "CppProject::Mesh<struct CppProject::WorldVertex>::CreateBuffers";
}

template <class T>
void SetOutOfMemory() {
    if (std::is_same_v<T, Vertex>)
        vertexMeshOutOfVideoMemory = true;
    else
        worldMeshOutOfVideoMemory = true;
}

// One immutable buffer with its data, within the budget. 0 when memory was
// refused (warned with the given line); other failures are fatal.
template <class T>
GlName MakeBuffer(const void* data, int64_t bytes, int64_t& reserved, int64_t oomLine, int64_t failLine) {
    auto warn = [&] {
        LogWarningAt("Out of video memory for a mesh of " + RealToQString(double(bytes / 1048576), 8) + " MB",
                     CreateFunctionName<T>(), oomLine);
        SetOutOfMemory<T>();
    };
    if (!gpuMemory.Reserve(bytes)) {
        warn();
        return 0;
    }
    QOpenGLFunctions_4_5_Core* gl = graphicsHandler->gl;
    GlName buffer = 0;
    gl->glCreateBuffers(1, &buffer);
    gl->glNamedBufferStorage(buffer, bytes, data, 0);
    const int64_t hr = graphicsHandler->GlResult();
    if (hr == GpuResult::OutOfMemory) {
        gl->glDeleteBuffers(1, &buffer);
        gpuMemory.Release(bytes);
        warn();
        return 0;
    }
    graphicsHandler->Check(hr, CreateFunctionName<T>(), failLine);
    reserved += bytes;
    return buffer;
}

}  // namespace

template <class T>
void Mesh<T>::CreateBuffers(bool freeCpu) {
    if (vertexCount == 0 || indexCount == 0) return;
    vertexBuffer = MakeBuffer<T>(vertices.data, vertices.capacity * int64_t(sizeof(T)), reservedBytes, 35, 45);
    if (vertexBuffer) {
        indexBuffer = MakeBuffer<T>(indices.data, indices.capacity * 4, reservedBytes, 57, 68);
        if (!indexBuffer) Release(false);
    }
    if (freeCpu) FreeCpu();
}

template <class T>
void Mesh<T>::Bind() {
    graphicsHandler->SetBuffers(vertexBuffer, int32_t(sizeof(T)), indexBuffer);
}

template <class T>
void Mesh<T>::Release(bool freeCpu) {
    if (graphicsHandler && graphicsHandler->gl) {
        if (graphicsHandler->boundVertexBuffer == vertexBuffer && vertexBuffer)
            graphicsHandler->SetBuffers(0, 0, graphicsHandler->boundIndexBuffer);
        if (graphicsHandler->boundIndexBuffer == indexBuffer && indexBuffer)
            graphicsHandler->SetBuffers(graphicsHandler->boundVertexBuffer, graphicsHandler->boundVertexStride, 0);
        if (vertexBuffer) graphicsHandler->gl->glDeleteBuffers(1, &vertexBuffer);
        if (indexBuffer) graphicsHandler->gl->glDeleteBuffers(1, &indexBuffer);
    }
    vertexBuffer = indexBuffer = 0;
    if (reservedBytes) gpuMemory.Release(reservedBytes);
    reservedBytes = 0;
    if (freeCpu) FreeCpu();
}

template <class T>
bool Mesh<T>::ReadBack() {
    if (HasCpuCopy()) return true;
    if (vertexCount == 0 || indexCount == 0 || !vertexBuffer) return false;
    vertices.Alloc(vertexCount);
    indices.Alloc(indexCount);
    if (ReadGpuBuffer(vertexBuffer, vertices.data, vertexCount * int64_t(sizeof(T))) &&
        ReadGpuBuffer(indexBuffer, indices.data, indexCount * 4))
        return true;
    LogWarningAt(QStringLiteral("Could not read a mesh back from the graphics card"),
                 "CppProject::Mesh<struct CppProject::Vertex>::ReadBack", 135);
    FreeCpu();
    return false;
}

bool ReadGpuBuffer(GlName buffer, void* destination, int64_t bytes) {
    if (!graphicsHandler || !graphicsHandler->gl || !buffer) return false;
    graphicsHandler->gl->glGetNamedBufferSubData(buffer, 0, bytes, destination);
    return graphicsHandler->GlResult() == GpuResult::Ok;
}

template struct Mesh<Vertex>;
template struct Mesh<WorldVertex>;

}  // namespace CppProject
