// Building, finishing, drawing and streaming of vertex buffers.
#include "runtime/graphics/vertex_buffer.h"

#include "runtime/log/log.h"
#include "runtime/graphics/shader.h"

#include <QIODevice>
#include <cmath>
#include <cstring>

namespace CppProject {

namespace {

template <class T>
void Push(Heap<T>& heap, int64_t& count, const T& value) {
    if (count >= heap.capacity) heap.Alloc(HeapGrowSize(heap.capacity));
    heap.data[count++] = value;
}

bool SameVertex(const Vertex& a, const Vertex& b) {
    // Float comparison: a NaN never matches.
    return a.x == b.x && a.y == b.y && a.z == b.z && a.u == b.u && a.v == b.v && a.normal == b.normal;
}

}  // namespace

VertexBuffer::VertexBuffer() : Asset(AssetKind::VertexBuffer, 0) {}

VertexBuffer::~VertexBuffer() {
    for (Mesh<Vertex>* m : meshes) delete m;
    for (BuildSlot& s : buildSlots)
        for (BuildMesh* b : s.meshes) delete b;
}

VertexBuffer::BuildMesh* VertexBuffer::LastBuildMesh(int slot, int64_t extraIndices, bool limit) {
    auto& list = buildSlots[slot].meshes;
    if (list.empty() || (limit && list.back()->indexCount + extraIndices > MaxIndices)) {
        BuildMesh* b = new BuildMesh();
        b->vertices.Alloc(1024);
        b->indices.Alloc(1024);
        list.push_back(b);
    }
    return list.back();
}

Vertex& VertexBuffer::BeginComponent(int component, int slot) {
    BuildSlot& s = buildSlots[slot];
    if (s.given[component]) CommitPending(slot);
    s.given[component] = true;
    return s.pending;
}

void VertexBuffer::CommitPending(int slot) {
    BuildSlot& s = buildSlots[slot];
    BuildMesh* b = LastBuildMesh(slot, 0, false);
    int64_t index = -1;
    for (int64_t k = b->vertexCount - 1; k >= 0 && k >= b->vertexCount - 7; k--)
        if (SameVertex(b->vertices.data[k], s.pending)) {
            index = k;
            break;
        }
    if (index < 0) {
        index = b->vertexCount;
        Push(b->vertices, b->vertexCount, s.pending);
    }
    Push(b->indices, b->indexCount, (unsigned int)index);
    std::memset(&s.pending, 0, sizeof s.pending);
    for (bool& g : s.given) g = false;
}

void VertexBuffer::AddTriangle(const Vertex& a, const Vertex& b, const Vertex& c, int slot) {
    BuildMesh* m = LastBuildMesh(slot, 3, true);
    const unsigned int n = (unsigned int)m->vertexCount;
    for (const Vertex* v : {&a, &b, &c}) Push(m->vertices, m->vertexCount, *v);
    for (unsigned int i : {n, n + 1, n + 2}) Push(m->indices, m->indexCount, i);
}

void VertexBuffer::AddQuad(const Vertex& a, const Vertex& b, const Vertex& c, const Vertex& d, int slot) {
    BuildMesh* m = LastBuildMesh(slot, 6, true);
    const unsigned int n = (unsigned int)m->vertexCount;
    for (const Vertex* v : {&a, &b, &c, &d}) Push(m->vertices, m->vertexCount, *v);
    for (unsigned int i : {n, n + 1, n + 2, n + 2, n + 3, n}) Push(m->indices, m->indexCount, i);
}

void VertexBuffer::Complete() {
    if (completed || (!meshes.empty() && !partlyFinished)) {
        LogWarningAt(QStringLiteral("Buffer already completed"), "CppProject::VertexBuffer::Complete", 234);
        return;
    }
    completed = true;
    Finish(-1);
}

void VertexBuffer::FinishPart(bool freeCpu) {
    if (completed) return;
    partlyFinished = true;
    Finish(freeCpu ? 1 : 0);
}

int64_t VertexBuffer::PendingIndexCount() const {
    int64_t n = 0;
    for (const BuildSlot& s : buildSlots)
        for (const BuildMesh* b : s.meshes) n += b->indexCount;
    return n;
}

void VertexBuffer::Finish(int mode) {
    for (int s = 0; s < SlotCount; s++) {
        BuildSlot& slot = buildSlots[s];
        if (slot.given[0] || slot.given[1] || slot.given[2] || slot.given[3] || slot.given[4]) CommitPending(s);
    }
    // First fit in slot order into the meshes made by this finish.
    const size_t first = meshes.size();
    int lastSlot = -1;
    for (int s = 0; s < SlotCount; s++)
        for (BuildMesh* b : buildSlots[s].meshes) {
            lastSlot = s;
            Mesh<Vertex>* target = nullptr;
            for (size_t k = first; k < meshes.size(); k++)
                if (meshes[k]->indexCount + b->indexCount < MaxIndices) {
                    target = meshes[k];
                    break;
                }
            if (!target) {
                target = new Mesh<Vertex>();
                meshes.push_back(target);
            }
            b->target = target;
            b->vertexOffset = target->vertexCount;
            b->indexOffset = target->indexCount;
            target->vertexCount += b->vertexCount;
            target->indexCount += b->indexCount;
        }
    if (meshes.size() == first) return;
    for (size_t k = first; k < meshes.size(); k++) {
        meshes[k]->vertices.Alloc(meshes[k]->vertexCount, true);
        meshes[k]->indices.Alloc(meshes[k]->indexCount, true);
        totalIndexCount += meshes[k]->indexCount;
    }
    auto copySlot = [this](int s) {
        for (BuildMesh* b : buildSlots[s].meshes) {
            Mesh<Vertex>* t = b->target;
            std::memcpy(t->vertices.data + b->vertexOffset, b->vertices.data, size_t(b->vertexCount) * sizeof(Vertex));
            for (int64_t i = 0; i < b->indexCount; i++)
                t->indices.data[b->indexOffset + i] = b->indices.data[i] + (unsigned int)b->vertexOffset;
            delete b;
        }
        buildSlots[s].meshes.clear();
    };
    if (lastSlot >= 1) {
#ifdef _OPENMP
#pragma omp parallel for schedule(dynamic)
#endif
        for (int s = 0; s <= lastSlot; s++) copySlot(s);
    } else {
        copySlot(0);
    }
    for (size_t k = first; k < meshes.size(); k++) {
        Mesh<Vertex>* m = meshes[k];
        Vertex* v = m->vertices.data;
        const unsigned int* idx = m->indices.data;
        for (int64_t t = 0; t < m->indexCount / 3; t++) {
            Vertex& p0 = v[idx[3 * t]];
            Vertex& p1 = v[idx[3 * t + 1]];
            Vertex& p2 = v[idx[3 * t + 2]];
            const double e1[3] = {double(p1.x - p0.x), double(p1.y - p0.y), double(p1.z - p0.z)};
            const double e2[3] = {double(p2.x - p0.x), double(p2.y - p0.y), double(p2.z - p0.z)};
            const double d1u = double(p1.u) - p0.u, d1v = double(p1.v) - p0.v;
            const double d2u = double(p2.u) - p0.u, d2v = double(p2.v) - p0.v;
            const double r = 1.0 / (d1u * d2v - d1v * d2u);
            const uint32_t packed = PackNormal((e1[0] * d2v - e2[0] * d1v) * r, (e1[1] * d2v - e2[1] * d1v) * r,
                                               (e1[2] * d2v - e2[2] * d1v) * r);
            p0.tangent = p1.tangent = p2.tangent = packed;
        }
        m->bounds = Bounds(m->vertices.data, m->vertexCount);
        const bool freeCpu = mode == -1 ? (totalIndexCount > KeepCpuIndexLimit && !saveData) : mode != 0;
        m->CreateBuffers(freeCpu);
    }
}

int64_t VertexBuffer::Draw(Shader* shader, const Matrix& world) {
    int64_t drawn = 0;
    for (Mesh<Vertex>* m : meshes) {
        if (!m->HasBuffers()) continue;
        Bounds box;
        box.AddTransformedBox(m->bounds, world);
        if (graphicsHandler->BoxInFrustum(box)) {
            m->Bind();
            shader->SubmitVertices(DrawKind::TriangleList, m->indexCount);
            drawn++;
        } else {
            shader->ResetObjectSlot();
        }
    }
    return drawn;
}

bool VertexBuffer::ReadBackAll() {
    bool all = true;
    for (Mesh<Vertex>* m : meshes)
        if (!m->HasCpuCopy() && !m->ReadBack()) all = false;
    return all;
}

int64_t VertexBuffer::StreamSize() const {
    int64_t n = 8;
    for (const Mesh<Vertex>* m : meshes) n += 16 + 36 * m->vertexCount + 4 * m->indexCount;
    return n;
}

VertexBuffer::VertexBuffer(QDataStream& stream) : Asset(AssetKind::VertexBuffer, 0) {
    qint64 meshCount = 0;
    stream >> meshCount;
    for (qint64 k = 0; k < meshCount; k++) {
        qint64 v = 0, i = 0;
        stream >> v >> i;
        if (stream.status() != QDataStream::Ok) {
            failed = true;
            return;
        }
        if (i == 0) return;
        QIODevice* device = stream.device();
        if (v < 1 || v > MaxIndices || i < 0 || i > MaxIndices || !device ||
            (!device->isSequential() && device->bytesAvailable() < 36 * v + 4 * i)) {
            failed = true;
            return;
        }
        auto* mesh = new Mesh<Vertex>();
        mesh->vertexCount = v;
        mesh->indexCount = i;
        mesh->vertices.Alloc(v, true);
        if (stream.readRawData(reinterpret_cast<char*>(mesh->vertices.data), int(36 * v)) != int(36 * v)) {
            LogWarningAt(QStringLiteral("readRawData error"), "CppProject::VertexBuffer::VertexBuffer", 40);
            failed = true;
        }
        mesh->indices.Alloc(i, true);
        if (!failed && stream.readRawData(reinterpret_cast<char*>(mesh->indices.data), int(4 * i)) != int(4 * i)) {
            LogWarningAt(QStringLiteral("readRawData error"), "CppProject::VertexBuffer::VertexBuffer", 48);
            failed = true;
        }
        for (int64_t n = 0; !failed && n < i; n++)
            if (mesh->indices.data[n] >= uint64_t(v)) failed = true;
        if (failed) {
            delete mesh;
            return;
        }
        mesh->bounds = Bounds(mesh->vertices.data, v);
        mesh->CreateBuffers(!keepMeshCpuCopies);
        meshes.push_back(mesh);
        totalIndexCount += i;
    }
}

bool VertexBuffer::WriteStream(QDataStream& stream) {
    bool ok = true;
    stream << qint64(meshes.size());
    for (Mesh<Vertex>* m : meshes) {
        stream << qint64(m->vertexCount) << qint64(m->indexCount);
        if (m->indexCount <= 0) continue;
        const bool readBack = !m->HasCpuCopy();
        if (readBack && !m->ReadBack()) {
            ok = false;
            static const QByteArray zeros(1048576, '\0');
            int64_t left = (9 * m->vertexCount + m->indexCount) * 4;
            while (left > 0) {
                const int piece = int(std::min<int64_t>(left, zeros.size()));
                stream.writeRawData(zeros.constData(), piece);
                left -= piece;
            }
            continue;
        }
        stream.writeRawData(reinterpret_cast<const char*>(m->vertices.data), int(36 * m->vertexCount));
        stream.writeRawData(reinterpret_cast<const char*>(m->indices.data), int(4 * m->indexCount));
        if (readBack) m->FreeCpu();
    }
    return ok && stream.status() == QDataStream::Ok;
}

}  // namespace CppProject
