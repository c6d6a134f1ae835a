// Vertex batching: queuing submissions, groups culled against the frustum,
// merged meshes cached by their buffer sequence, and the draws.
#include "runtime/graphics/vertex_batch.h"

#include "runtime/core/asset.h"
#include "runtime/graphics/primitive_renderer.h"
#include "runtime/graphics/shader.h"
#include "runtime/graphics/vertex_buffer.h"

#include <QOpenGLFunctions_4_5_Core>

#include <algorithm>
#include <cstring>

namespace CppProject {

VertexBatch* vertexBatch = nullptr;

namespace {
VertexBuffer* FindBuffer(double id) {
    return static_cast<VertexBuffer*>(Asset::Find(int64_t(id), AssetKey(AssetKind::VertexBuffer)));
}
bool Mergeable(const VertexBuffer* b) { return b->meshes.size() == 1 && b->meshes[0]->vertices.capacity != 0; }

void HookFlushAll() {
    if (vertexBatch) vertexBatch->FlushAll();
}
void HookFlushMerged() {
    if (vertexBatch) vertexBatch->Flush();
}
void HookFlushRecorded() {
    if (vertexBatch) vertexBatch->DrawRecorded();
}
void HookCloseGroups() {
    if (vertexBatch) vertexBatch->CloseGroups();
}
}  // namespace

bool HasObjectData(const Shader* shader) { return shader && shader->perObject && shader->objectStride > 0; }

void BatchList::Clear() {
    count = 0;
    box = Bounds();
    merged.Release(true);
    merged.vertexCount = 0;
    merged.indexCount = 0;
}

bool BatchList::SameSequence(const BatchList& o) const {
    if (count != o.count || merged.vertexCount != o.merged.vertexCount || merged.indexCount != o.merged.indexCount)
        return false;
    for (int64_t i = 0; i < count; i++)
        if (ids[i] != o.ids[i]) return false;
    return true;
}

VertexBatch::VertexBatch() : current(new BatchList()), scratch(new BatchList()) {
    vertexBatch = this;
    if (graphicsHandler) {
        graphicsHandler->vertexBatch.flushAll = HookFlushAll;
        graphicsHandler->vertexBatch.flushMerged = HookFlushMerged;
        graphicsHandler->vertexBatch.flushRecorded = HookFlushRecorded;
        graphicsHandler->vertexBatch.groupsPending = &VertexBatch::GroupsPending;
        graphicsHandler->vertexBatch.closeGroups = HookCloseGroups;
    }
}

VertexBatch::~VertexBatch() {
    ReleaseRecorded();
    for (BatchList* l : mergedCache) delete l;
    for (SequenceEntry* e : sequenceCache) delete e;
    for (Ring* r : {&ringVertex, &ringIndex})
        if (r->buffer && graphicsHandler && graphicsHandler->gl) {
            if (graphicsHandler->boundVertexBuffer == r->buffer || graphicsHandler->boundIndexBuffer == r->buffer)
                graphicsHandler->SetBuffers(0, 0, 0);
            graphicsHandler->gl->glDeleteBuffers(1, &r->buffer);
            gpuMemory.Release(r->reserved);
        }
    if (vertexBatch == this) {
        vertexBatch = nullptr;
        if (graphicsHandler) graphicsHandler->vertexBatch = VertexBatchHooks();
    }
}

bool VertexBatch::GroupsPending() { return vertexBatch && vertexBatch->groupCount >= 1 && !vertexBatch->flushing; }

void VertexBatch::Submit(VertexBuffer* b) {
    if (!b || b->meshes.empty()) return;
    Mesh<Vertex>* m = b->meshes[0];
    const bool mergeable = Mergeable(b);
    Shader* shader = graphicsHandler->currentShader;
    const int64_t objectLimit = std::min<int64_t>(shader ? shader->maxObjectCount : 0, BatchList::Capacity);
    if (current->count > 0) {
        if (!mergeable)
            Flush();
        else if (current->count > LastGroupEnd() && openIndexCount + m->indexCount >= MaxIndices)
            Flush();
        else if (groupCount > 0 &&
                 (current->count + 1 >= objectLimit || current->merged.indexCount + m->indexCount >= MaxIndices))
            CloseGroups();
    }
    BatchList& l = *current;
    const int64_t i = l.count;
    l.ids[i] = double(b->id);
    l.worlds[i] = graphicsHandler->world;
    l.indexCounts[i] = m->indexCount;
    l.vertexCounts[i] = m->vertexCount;
    l.box.AddTransformedBox(m->bounds, graphicsHandler->world);
    l.merged.vertexCount += m->vertexCount;
    l.merged.indexCount += m->indexCount;
    l.count++;
    openIndexCount += m->indexCount;
    if (!mergeable) unmergeablePending = true;
    const bool drawNow = shader ? shader->NextObjectSlot() : true;
    if (!HasObjectData(shader) || drawNow || !mergeable || l.count - LastGroupEnd() >= BatchList::Capacity ||
        openIndexCount >= MaxIndices)
        Flush();
}

void VertexBatch::EndGroup() {
    if (flushing || current->count <= LastGroupEnd()) return;
    Shader* shader = graphicsHandler->currentShader;
    const PrimitiveRenderer* primitives = graphicsHandler->primitiveRenderer;
    if (!HasObjectData(shader) || unmergeablePending || (primitives && primitives->vertexCount > 0)) {
        FlushBatches();
        return;
    }
    CloseOpenGroup();
    openIndexCount = 0;
    unmergeablePending = false;
}

void VertexBatch::CloseOpenGroup() {
    if (current->count <= LastGroupEnd() || groupCount >= MaxGroups) return;
    groupEnds[groupCount] = current->count;
    groupBoxes[groupCount] = current->box;
    groupCount++;
    current->box = Bounds();
}

BatchList* VertexBatch::FindCached(const BatchList& list) {
    for (BatchList* cached : mergedCache)
        if (cached->SameSequence(list)) return cached;
    return nullptr;
}

void VertexBatch::ResetQueue() {
    groupCount = 0;
    openIndexCount = 0;
    unmergeablePending = false;
}

void VertexBatch::Flush() {
    if (flushing) return;
    Shader* shader = graphicsHandler->currentShader;
    if (current->count == 0 || !shader || !shader->IsReady()) {
        ResetQueue();
        return;
    }
    if (recordAllowed && !recordMode && smallFlushDraws >= 6) recordMode = true;
    if (recordMode) {
        if (TryRecord()) return;
        DrawRecorded();
    }
    flushing = true;
    const int64_t callsBefore = drawCalls;
    const int64_t entries = current->count;
    CloseOpenGroup();
    bool intoCache = false;
    if (entries == 1) {
        drawn = current.get();
        if (VertexBuffer* b = FindBuffer(current->ids[0])) {
            const int64_t n = b->Draw(shader, current->worlds[0]);
            drawCalls += n;
            if (n > 0) triangles += b->totalIndexCount / 3;
        } else {
            shader->ResetObjectSlot();
        }
    } else {
        drawn = FindCached(*current);
        if (!drawn) {
            drawn = current.get();
            BuildMerged(*current);
            mergedCache.push_back(current.release());
            intoCache = true;
        }
        std::vector<int64_t> starts, counts;
        bool all = true;
        for (int64_t g = 0; g < groupCount; g++) {
            if (!graphicsHandler->BoxInFrustum(groupBoxes[g])) {
                all = false;
                continue;
            }
            const int64_t s = drawn->indexStarts[g == 0 ? 0 : groupEnds[g - 1]];
            const int64_t e = drawn->indexStarts[groupEnds[g]];
            if (!starts.empty() && starts.back() + counts.back() == s)
                counts.back() += e - s;
            else {
                starts.push_back(s);
                counts.push_back(e - s);
            }
        }
        if (all) {
            starts.assign(1, 0);
            counts.assign(1, drawn->merged.indexCount);
        }
        // A merged mesh that got no video memory has nothing to draw.
        if (starts.empty() || !drawn->merged.HasBuffers()) {
            shader->ResetObjectSlot();
        } else {
            drawn->merged.Bind();
            shader->SubmitVerticesRanges(DrawKind::TriangleList, starts.data(), counts.data(), int64_t(starts.size()));
            drawCalls += int64_t(starts.size());
            for (int64_t c : counts) triangles += c / 3;
        }
    }
    drawn->usedThisFrame = true;
    if (intoCache)
        current.reset(new BatchList());
    else
        current->Clear();
    ResetQueue();
    flushing = false;
    const int64_t made = drawCalls - callsBefore;
    if (countRecorded) recordedDrawCalls += made;
    if (entries <= 2) smallFlushDraws += made;
}

void VertexBatch::BuildMerged(BatchList& l) {
    Mesh<Vertex>& merged = l.merged;
    merged.vertices.Alloc(merged.vertexCount, true);
    merged.indices.Alloc(merged.indexCount, true);
    int64_t vpos = 0, ipos = 0;
    for (int64_t i = 0; i < l.count; i++) {
        l.indexStarts[i] = ipos;
        const VertexBuffer* b = FindBuffer(l.ids[i]);
        if (!b || b->meshes.empty()) continue;
        const Mesh<Vertex>* m = b->meshes[0];
        if (m->vertices.capacity == 0 || vpos + m->vertexCount > merged.vertexCount ||
            ipos + m->indexCount > merged.indexCount)
            continue;
        Vertex* out = merged.vertices.data + vpos;
        std::memcpy(out, m->vertices.data, size_t(m->vertexCount) * sizeof(Vertex));
        const uint32_t object = uint32_t(i) << 16;
        for (int64_t k = 0; k < m->vertexCount; k++) out[k].data |= object;
        for (int64_t k = 0; k < m->indexCount; k++) merged.indices.data[ipos + k] = m->indices.data[k] + uint32_t(vpos);
        vpos += m->vertexCount;
        ipos += m->indexCount;
    }
    l.indexStarts[l.count] = ipos;
    merged.CreateBuffers(true);
}

void VertexBatch::CloseGroups() {
    if (groupCount == 0 || flushing) return;
    Shader* shader = graphicsHandler->currentShader;
    const int64_t lastEnd = LastGroupEnd();
    const int64_t k = current->count - lastEnd;
    if (k <= 0 || !shader || !shader->IsReady() || !HasObjectData(shader) ||
        shader->currentObjectSlot != current->count) {
        Flush();
        return;
    }
    const int64_t stride = shader->objectStride;
    objectDataBackup.assign(shader->objectData.begin() + lastEnd * stride,
                            shader->objectData.begin() + (lastEnd + k + 1) * stride);
    BatchList& l = *current;
    BatchList& s = *scratch;
    for (int64_t j = 0; j < k; j++) {
        s.ids[j] = l.ids[lastEnd + j];
        s.worlds[j] = l.worlds[lastEnd + j];
        s.indexCounts[j] = l.indexCounts[lastEnd + j];
        s.vertexCounts[j] = l.vertexCounts[lastEnd + j];
        l.merged.vertexCount -= s.vertexCounts[j];
        l.merged.indexCount -= s.indexCounts[j];
    }
    const Bounds openBox = l.box;
    const int64_t openIndices = openIndexCount;
    const bool openUnmergeable = unmergeablePending;
    l.count = lastEnd;
    l.box = Bounds();
    openIndexCount = 0;
    unmergeablePending = false;
    shader->currentObjectSlot = lastEnd;
    Flush();
    std::memcpy(shader->objectData.data(), objectDataBackup.data(), objectDataBackup.size());
    shader->currentObjectSlot = k;
    BatchList& c = *current;
    for (int64_t j = 0; j < k; j++) {
        c.ids[j] = s.ids[j];
        c.worlds[j] = s.worlds[j];
        c.indexCounts[j] = s.indexCounts[j];
        c.vertexCounts[j] = s.vertexCounts[j];
        c.merged.vertexCount += s.vertexCounts[j];
        c.merged.indexCount += s.indexCounts[j];
    }
    c.count = k;
    c.box = openBox;
    openIndexCount = openIndices;
    unmergeablePending = openUnmergeable;
}

void VertexBatch::FlushAll() {
    Flush();
    DrawRecorded();
}

void VertexBatch::EndFrame() {
    Flush();
    DrawRecorded();
    frame++;
    for (auto it = sequenceCache.begin(); it != sequenceCache.end();) {
        if (it.value()->lastUsedFrame < frame - 3) {
            delete it.value();
            it = sequenceCache.erase(it);
        } else {
            ++it;
        }
    }
    if (windMoveCache.size() > 65536) windMoveCache.clear();
    std::vector<BatchList*> kept;
    for (BatchList* l : mergedCache) {
        if (l->usedThisFrame) {
            l->usedThisFrame = false;
            kept.push_back(l);
        } else {
            if (drawn == l) drawn = nullptr;
            delete l;
        }
    }
    mergedCache.swap(kept);
}

}  // namespace CppProject
