// Recorded shadow draws: inside a recording window, flushes of one or two
// buffers are recorded with their object data, state and screen rectangle,
// then replayed in layers of equal state that keep the order of every pair
// of overlapping draws, each layer in a few merged draw calls.
#include "runtime/graphics/vertex_batch.h"

#include "runtime/core/asset.h"
#include "runtime/graphics/shader.h"
#include "runtime/graphics/surface.h"
#include "runtime/graphics/vertex_buffer.h"

#include <QOpenGLFunctions_4_5_Core>
#include <algorithm>
#include <cmath>
#include <cstring>

namespace CppProject {

namespace {

constexpr int GridSize = 128;
constexpr int64_t RingVertexBytes = 16777216;
constexpr int64_t RingIndexBytes = 4194304;
const char* const windUniformNames[5] = {"uWindEnable", "uWindTerrain", "uWindStrength", "uParaboloid",
                                         "uWindDirectionalStrength"};

VertexBuffer* FindBuffer(double id) {
    return static_cast<VertexBuffer*>(Asset::Find(int64_t(id), AssetKey(AssetKind::VertexBuffer)));
}

// Any bits but the sign: a non-zero int or float.
bool NonZeroWord(const unsigned char* p) {
    uint32_t bits;
    std::memcpy(&bits, p, 4);
    return (bits & 0x7FFFFFFFu) != 0;
}

int Cell(float c) {
    const double clamped = std::clamp(double(c), -2.0, 2.0);
    return std::clamp(int(std::floor((clamped + 1) * 0.5 * GridSize)), 0, GridSize - 1);
}

bool Overlaps(const RecordedDraw& a, const RecordedDraw& b) {
    return a.minX <= b.maxX && b.minX <= a.maxX && a.minY <= b.maxY && b.minY <= a.maxY;
}

}  // namespace

void VertexBatch::BeginRecording(bool countRecordedDraws, bool allowRecord) {
    countRecorded = countRecordedDraws;
    recordAllowed = allowRecord && recordingEnabled;
    smallFlushDraws = 0;
    recordMode = false;
    recordingShader = nullptr;
}

void VertexBatch::EndRecording() {
    DrawRecorded();
    recordMode = false;
    countRecorded = false;
    recordAllowed = false;
}

bool VertexBatch::TryRecord() {
    Shader* shader = graphicsHandler->currentShader;
    BatchList& l = *current;
    if (!HasObjectData(shader) || shader->currentObjectSlot < l.count - 1 ||
        (recordingShader && recordingShader != shader))
        return false;
    if (l.count == 1) {
        const VertexBuffer* b = FindBuffer(l.ids[0]);
        if (b && (b->meshes.size() != 1 || b->meshes[0]->vertices.capacity == 0)) return false;
    }
    if (shader != uniformShader) {
        for (int i = 0; i < 5; i++) {
            bool inStatic = false;
            windUniformPositions[i] = shader->GetScalarUniformLocation(QString::fromLatin1(windUniformNames[i]), inStatic);
            windUniformStatic[i] = inStatic;
        }
        const UniformRecord* taa = shader->Uniform(shader->GetUniform(QStringLiteral("uTAAMatrix")));
        taaMatrixPosition = taa && !taa->isArray && taa->typeCode == UniformType::Mat4 && taa->isStatic ? taa->offset : -1;
        uniformShader = shader;
    }
    flushing = true;
    recordingShader = shader;
    CloseOpenGroup();

    std::vector<int64_t> visible;
    bool resetSlot = true;
    if (l.count == 1) {
        const VertexBuffer* b = FindBuffer(l.ids[0]);
        if (b && !b->meshes.empty()) {
            const Mesh<Vertex>* m = b->meshes[0];
            if (!m->HasBuffers()) {
                resetSlot = false;
            } else {
                Bounds box;
                box.AddTransformedBox(m->bounds, l.worlds[0]);
                if (graphicsHandler->BoxInFrustum(box)) visible.push_back(0);
            }
        }
    } else {
        for (int64_t g = 0; g < groupCount; g++)
            if (graphicsHandler->BoxInFrustum(groupBoxes[g]))
                for (int64_t i = g == 0 ? 0 : groupEnds[g - 1]; i < groupEnds[g]; i++) visible.push_back(i);
    }

    if (!visible.empty()) {
        GlName samplers[Shader::MaxSamplers], views[Shader::MaxSamplers];
        shader->PrepareDraw(samplers, views);
        const int64_t size = shader->staticSize;
        int64_t block = -1;
        if (size > 0) {
            for (int64_t k = staticBlockCount - 1; k >= 0 && k >= staticBlockCount - 8; k--)
                if (std::memcmp(staticBlocks.data() + k * size, shader->staticData.data(), size_t(size)) == 0) {
                    block = k;
                    break;
                }
        } else if (staticBlockCount > 0) {
            block = staticBlockCount - 1;
        }
        if (block < 0) {
            staticBlocks.insert(staticBlocks.end(), shader->staticData.begin(), shader->staticData.end());
            block = staticBlockCount++;
        }
        const int64_t n = std::min<int64_t>(shader->samplerCount, 32);
        int64_t state = -1;
        for (int64_t k = int64_t(stateRecords.size()) - 1; k >= 0 && state < 0; k--) {
            const StateRecord& r = stateRecords[size_t(k)];
            if (r.staticBlock == block && r.textureCount == n &&
                std::memcmp(r.views, views, size_t(n) * sizeof(GlName)) == 0 &&
                std::memcmp(r.samplers, samplers, size_t(n) * sizeof(GlName)) == 0)
                state = k;
        }
        if (state < 0) {
            StateRecord r{block, n, {}, {}};
            std::memcpy(r.views, views, size_t(n) * sizeof(GlName));
            std::memcpy(r.samplers, samplers, size_t(n) * sizeof(GlName));
            stateRecords.push_back(r);
            state = int64_t(stateRecords.size()) - 1;
        }

        using namespace MatrixBlockIndex;
        Matrix vp;
        Matrix::Multiply(shader->matrices[V].matrix, vp, shader->matrices[P].matrix);
        if (taaMatrixPosition >= 0) {
            float t[16];
            std::memcpy(t, shader->staticData.data() + taaMatrixPosition, sizeof t);
            Matrix taa;
            for (int i = 0; i < 16; i++) taa.m[i] = t[i];
            Matrix::Multiply(vp, vp, taa);
        }
        double marginX = 1, marginY = 1;
        if (const Surface* target = graphicsHandler->currentTarget)
            if (target->Width() > 0 && target->Height() > 0) {
                marginX = 4.0 / target->Width();
                marginY = 4.0 / target->Height();
            }

        const int64_t stride = shader->objectStride;
        for (int64_t i : visible) {
            const VertexBuffer* b = FindBuffer(l.ids[i]);
            if (!b || b->meshes.empty()) continue;
            const Mesh<Vertex>* m = b->meshes[0];
            const unsigned char* slot = shader->objectData.data() + i * stride;
            RecordedDraw d{l.ids[i], l.indexCounts[i], l.vertexCounts[i], state, int64_t(objectData.size()), 0, 0, 0, 0, false};
            objectData.insert(objectData.end(), slot, slot + stride);
            recordedCount++;

            bool wind[5];
            for (int w = 0; w < 5; w++) {
                const int64_t pos = windUniformPositions[w];
                wind[w] = pos >= 0 && NonZeroWord((windUniformStatic[w] ? shader->staticData.data() : slot) + pos);
            }
            bool moves = false;
            if ((wind[2] || wind[4]) && (wind[0] || wind[1])) {
                moves = wind[0];
                if (!moves) {
                    auto it = windMoveCache.find(l.ids[i]);
                    if (it == windMoveCache.end() || it->vertexData != m->vertices.data ||
                        it->vertexCount != m->vertexCount) {
                        bool anyWind = m->vertices.capacity == 0;
                        for (int64_t k = 0; !anyWind && k < m->vertexCount; k++) anyWind = (m->vertices.data[k].data & 3) != 0;
                        it = windMoveCache.insert(l.ids[i], WindMove{m->vertices.data, m->vertexCount, anyWind});
                    }
                    moves = it->moves;
                }
            }
            d.noRect = moves || wind[3] || m->bounds.empty;
            if (!d.noRect) {
                Matrix mvp;
                Matrix::Multiply(l.worlds[i], mvp, vp);
                double minX = INFINITY, minY = INFINITY, maxX = -INFINITY, maxY = -INFINITY;
                for (int c = 0; c < 8 && !d.noRect; c++) {
                    const double x = c & 1 ? m->bounds.max.v[0] : m->bounds.min.v[0];
                    const double y = c & 2 ? m->bounds.max.v[1] : m->bounds.min.v[1];
                    const double z = c & 4 ? m->bounds.max.v[2] : m->bounds.min.v[2];
                    const double w = mvp.m[3] * x + mvp.m[7] * y + mvp.m[11] * z + mvp.m[15];
                    if (w <= 1e-6) {
                        d.noRect = true;
                        break;
                    }
                    const double px = (mvp.m[0] * x + mvp.m[4] * y + mvp.m[8] * z + mvp.m[12]) / w;
                    const double py = (mvp.m[1] * x + mvp.m[5] * y + mvp.m[9] * z + mvp.m[13]) / w;
                    minX = std::min(minX, px), maxX = std::max(maxX, px);
                    minY = std::min(minY, py), maxY = std::max(maxY, py);
                }
                d.minX = float(minX - marginX);
                d.maxX = float(maxX + marginX);
                d.minY = float(minY - marginY);
                d.maxY = float(maxY + marginY);
                if (!std::isfinite(d.minX) || !std::isfinite(d.maxX) || !std::isfinite(d.minY) || !std::isfinite(d.maxY))
                    d.noRect = true;
            }
            recorded.push_back(d);
        }
    }

    if (resetSlot) shader->ResetObjectSlot();
    l.Clear();
    ResetQueue();
    flushing = false;
    if (recorded.size() >= 1024) DrawRecorded();
    return true;
}

void VertexBatch::ReleaseRecorded() {
    stateRecords.clear();
    staticBlocks.clear();
    staticBlockCount = 0;
    objectData.clear();
    recordingShader = nullptr;
}

void VertexBatch::DrawRecorded() {
    if (flushing) return;
    while (!recorded.empty()) {
        Shader* shader = recordingShader;
        if (!shader || !shader->IsReady()) {
            recorded.clear();
            break;
        }
        flushing = true;
        // Layers: each of one state, ordered so that overlapping draws keep
        // their recording order.
        struct Layer {
            int64_t state;
        };
        std::vector<Layer> layers;
        std::vector<int> order;     // layer indexes front to back
        std::vector<int> position;  // order position of each layer
        auto place = [&](int layer) { return layer < 0 ? -1 : position[size_t(layer)]; };
        auto later = [&](int a, int b) { return place(a) >= place(b) ? a : b; };
        int lastNoRect = -1, maxLayer = -1;
        std::vector<int> drawLayer(recorded.size());
        std::vector<std::vector<int>> cells(size_t(GridSize * GridSize));
        std::vector<int> bigDraws;
        std::vector<size_t> seen(recorded.size(), size_t(-1));
        for (size_t d = 0; d < recorded.size(); d++) {
            const RecordedDraw& r = recorded[d];
            int f;
            int x0 = 0, x1 = 0, y0 = 0, y1 = 0;
            bool big = false;
            if (r.noRect) {
                f = maxLayer;
            } else {
                f = lastNoRect;
                x0 = Cell(r.minX), x1 = Cell(r.maxX), y0 = Cell(r.minY), y1 = Cell(r.maxY);
                big = int64_t(x1 - x0 + 1) * (y1 - y0 + 1) > 64;
                auto consider = [&](int other) {
                    if (seen[size_t(other)] == d) return;
                    seen[size_t(other)] = d;
                    if (!recorded[size_t(other)].noRect && Overlaps(recorded[size_t(other)], r))
                        f = later(f, drawLayer[size_t(other)]);
                };
                if (big) {
                    for (size_t o = 0; o < d; o++) consider(int(o));
                } else {
                    for (int y = y0; y <= y1; y++)
                        for (int x = x0; x <= x1; x++)
                            for (int o : cells[size_t(y * GridSize + x)]) consider(o);
                    for (int o : bigDraws) consider(o);
                }
            }
            int layer = -1;
            for (size_t p = size_t(std::max(place(f), 0)); p < order.size(); p++)
                if (layers[size_t(order[p])].state == r.stateIndex && int(p) >= place(f)) {
                    layer = order[p];
                    break;
                }
            if (layer < 0) {
                layer = int(layers.size());
                layers.push_back({r.stateIndex});
                const size_t at = size_t(place(f) + 1);
                order.insert(order.begin() + at, layer);
                position.resize(layers.size());
                for (size_t p = at; p < order.size(); p++) position[size_t(order[p])] = int(p);
            }
            drawLayer[d] = layer;
            maxLayer = maxLayer < 0 ? layer : later(maxLayer, layer);
            if (r.noRect) {
                lastNoRect = lastNoRect < 0 ? layer : later(lastNoRect, layer);
            } else if (big) {
                bigDraws.push_back(int(d));
            } else {
                for (int y = y0; y <= y1; y++)
                    for (int x = x0; x <= x1; x++) cells[size_t(y * GridSize + x)].push_back(int(d));
            }
        }

        std::vector<std::vector<const RecordedDraw*>> byLayer(layers.size());
        for (size_t d = 0; d < recorded.size(); d++) byLayer[size_t(drawLayer[d])].push_back(&recorded[d]);

        Shader* currentShader = graphicsHandler->currentShader;
        if (shader != currentShader) graphicsHandler->SetShaders(shader->program);
        const int64_t limit = std::max<int64_t>(1, std::min<int64_t>(shader->maxObjectCount - 1, BatchList::Capacity));
        for (int layerIndex : order) {
            const auto& draws = byLayer[size_t(layerIndex)];
            const StateRecord& state = stateRecords[size_t(layers[size_t(layerIndex)].state)];
            const unsigned char* staticData =
                staticBlockCount > 0 && shader->staticSize > 0 ? staticBlocks.data() + state.staticBlock * shader->staticSize
                                                               : nullptr;
            size_t next = 0;
            while (next < draws.size()) {
                std::vector<const RecordedDraw*> chunk{draws[next++]};
                int64_t indices = chunk[0]->indexCount;
                while (next < draws.size() && int64_t(chunk.size()) < limit && indices + draws[next]->indexCount < MaxIndices) {
                    indices += draws[next]->indexCount;
                    chunk.push_back(draws[next++]);
                }
                DrawRecordedChunk(chunk, state, staticData);
            }
        }
        if (currentShader && currentShader->IsReady() && currentShader != shader)
            graphicsHandler->SetShaders(currentShader->program);
        recorded.clear();
        flushing = false;
    }
    ReleaseRecorded();
}

void VertexBatch::DrawRecordedChunk(const std::vector<const RecordedDraw*>& chunk, const StateRecord& state,
                                    const unsigned char* staticData) {
    Shader* shader = recordingShader;
    const int64_t stride = shader->objectStride;
    std::vector<unsigned char> objects(chunk.size() * size_t(stride));
    for (size_t k = 0; k < chunk.size(); k++)
        std::memcpy(objects.data() + k * size_t(stride), objectData.data() + chunk[k]->objectDataPosition, size_t(stride));
    const int64_t n = int64_t(chunk.size());
    int64_t drawnIndices = -1;
    if (n == 1) {
        const VertexBuffer* b = FindBuffer(chunk[0]->id);
        if (b && !b->meshes.empty() && b->meshes[0]->HasBuffers()) {
            b->meshes[0]->Bind();
            shader->SubmitRecorded(staticData, objects.data(), 1, state.samplers, state.views, b->meshes[0]->indexCount,
                                   0, 0);
            drawCalls++;
            triangles += b->totalIndexCount / 3;
            if (countRecorded) recordedDrawCalls++;
        }
        return;
    }
    std::vector<double> ids;
    for (const RecordedDraw* d : chunk) ids.push_back(d->id);
    Mesh<Vertex>* sequence = nullptr;
    int64_t start = 0, base = 0;
    if (FindSequence(ids, sequence)) {
        sequence->Bind();
        drawnIndices = sequence->indexCount;
    } else if (StreamChunk(ids, drawnIndices, start, base)) {
        if (drawnIndices == 0) return;
    } else {
        if (!recordScratch) recordScratch.reset(new BatchList());
        BatchList& s = *recordScratch;
        s.Clear();
        for (size_t k = 0; k < chunk.size(); k++) {
            s.ids[k] = chunk[k]->id;
            s.indexCounts[k] = chunk[k]->indexCount;
            s.vertexCounts[k] = chunk[k]->vertexCount;
            s.merged.vertexCount += chunk[k]->vertexCount;
            s.merged.indexCount += chunk[k]->indexCount;
        }
        s.count = n;
        BatchList* list = FindCached(s);
        if (!list) {
            BuildMerged(s);
            list = recordScratch.release();
            mergedCache.push_back(list);
            recordScratch.reset(new BatchList());
        }
        list->usedThisFrame = true;
        if (!list->merged.HasBuffers()) return;
        list->merged.Bind();
        drawnIndices = list->merged.indexCount;
    }
    shader->SubmitRecorded(staticData, objects.data(), n, state.samplers, state.views, drawnIndices, start, base);
    drawCalls++;
    triangles += drawnIndices / 3;
    if (countRecorded) recordedDrawCalls++;
}

bool VertexBatch::FindSequence(const std::vector<double>& ids, Mesh<Vertex>*& mesh) {
    std::vector<int64_t> tuples;
    std::vector<const Mesh<Vertex>*> sources;
    for (double id : ids) {
        const VertexBuffer* b = FindBuffer(id);
        if (!b || b->meshes.empty() || b->meshes[0]->vertices.capacity == 0) return false;
        const Mesh<Vertex>* m = b->meshes[0];
        int64_t bits;
        std::memcpy(&bits, &id, sizeof bits);
        tuples.insert(tuples.end(), {bits, int64_t(reinterpret_cast<intptr_t>(m)), m->vertexCount, m->indexCount});
        sources.push_back(m);
    }
    uint64_t key = 14695981039346656037ull;
    for (int64_t word : tuples) key = (key ^ uint64_t(word)) * 0x100000001B3ull;
    auto it = sequenceCache.find(key);
    if (it == sequenceCache.end()) {
        auto* entry = new SequenceEntry();
        entry->tuples = tuples;
        entry->lastUsedFrame = frame;
        sequenceCache.insert(key, entry);
        return false;
    }
    SequenceEntry& e = *it.value();
    if (e.tuples != tuples) return false;
    e.lastUsedFrame = frame;
    if (!e.built) {
        e.built = true;
        int64_t v = 0, i = 0;
        for (const Mesh<Vertex>* m : sources) v += m->vertexCount, i += m->indexCount;
        e.mesh.vertexCount = v;
        e.mesh.indexCount = i;
        e.mesh.vertices.Alloc(v, true);
        e.mesh.indices.Alloc(i, true);
        int64_t vpos = 0, ipos = 0;
        for (size_t k = 0; k < sources.size(); k++) {
            const Mesh<Vertex>* m = sources[k];
            Vertex* out = e.mesh.vertices.data + vpos;
            std::memcpy(out, m->vertices.data, size_t(m->vertexCount) * sizeof(Vertex));
            for (int64_t j = 0; j < m->vertexCount; j++) out[j].data |= uint32_t(k) << 16;
            for (int64_t j = 0; j < m->indexCount; j++) e.mesh.indices.data[ipos + j] = m->indices.data[j] + uint32_t(vpos);
            vpos += m->vertexCount;
            ipos += m->indexCount;
        }
        e.mesh.CreateBuffers(true);
    }
    mesh = &e.mesh;
    return e.mesh.HasBuffers();
}

bool VertexBatch::StreamChunk(const std::vector<double>& ids, int64_t& indexCount, int64_t& startIndex,
                              int64_t& baseVertex) {
    std::vector<const Mesh<Vertex>*> sources(ids.size(), nullptr);
    int64_t v = 0, i = 0;
    for (size_t k = 0; k < ids.size(); k++) {
        const VertexBuffer* b = FindBuffer(ids[k]);
        if (!b || b->meshes.empty() || b->meshes[0]->vertices.capacity == 0) continue;
        sources[k] = b->meshes[0];
        v += sources[k]->vertexCount;
        i += sources[k]->indexCount;
    }
    if (36 * v > RingVertexBytes || 4 * i > RingIndexBytes) return false;
    QOpenGLFunctions_4_5_Core* gl = graphicsHandler->gl;
    for (auto [ring, bytes] : {std::pair{&ringVertex, RingVertexBytes}, std::pair{&ringIndex, RingIndexBytes}}) {
        if (ring->buffer) continue;
        if (!gpuMemory.Reserve(bytes)) return false;
        gl->glCreateBuffers(1, &ring->buffer);
        gl->glNamedBufferData(ring->buffer, bytes, nullptr, GL_DYNAMIC_DRAW);
        if (graphicsHandler->GlResult() != GpuResult::Ok) {
            gl->glDeleteBuffers(1, &ring->buffer);
            ring->buffer = 0;
            gpuMemory.Release(bytes);
            return false;
        }
        ring->size = bytes;
        ring->reserved = bytes;
        ring->position = 0;
    }
    auto map = [&](Ring& ring, int64_t bytes, int64_t align, int64_t& place) -> void* {
        place = (ring.position + align - 1) / align * align;
        GLbitfield access = GL_MAP_WRITE_BIT;
        if (place + bytes <= ring.size) {
            access |= GL_MAP_UNSYNCHRONIZED_BIT;
        } else {
            place = 0;
            access |= GL_MAP_INVALIDATE_BUFFER_BIT;
        }
        if (bytes == 0) return nullptr;
        return gl->glMapNamedBufferRange(ring.buffer, place, bytes, access);
    };
    int64_t vertexPlace = 0, indexPlace = 0;
    auto* vertices = static_cast<Vertex*>(map(ringVertex, 36 * v, 36, vertexPlace));
    if (v > 0 && !vertices) return false;
    auto* indices = static_cast<uint32_t*>(map(ringIndex, 4 * i, 4, indexPlace));
    if (i > 0 && !indices) {
        if (vertices) gl->glUnmapNamedBuffer(ringVertex.buffer);
        return false;
    }
    int64_t vpos = 0, ipos = 0;
    for (size_t k = 0; k < sources.size(); k++) {
        const Mesh<Vertex>* m = sources[k];
        if (!m) continue;
        std::memcpy(vertices + vpos, m->vertices.data, size_t(m->vertexCount) * sizeof(Vertex));
        for (int64_t j = 0; j < m->vertexCount; j++) vertices[vpos + j].data |= uint32_t(k) << 16;
        for (int64_t j = 0; j < m->indexCount; j++) indices[ipos + j] = m->indices.data[j] + uint32_t(vpos);
        vpos += m->vertexCount;
        ipos += m->indexCount;
    }
    if (vertices) gl->glUnmapNamedBuffer(ringVertex.buffer);
    if (indices) gl->glUnmapNamedBuffer(ringIndex.buffer);
    ringVertex.position = vertexPlace + 36 * v;
    ringIndex.position = indexPlace + 4 * i;
    graphicsHandler->SetBuffers(ringVertex.buffer, 36, ringIndex.buffer);
    indexCount = i;
    startIndex = indexPlace / 4;
    baseVertex = vertexPlace / 36;
    return true;
}

}  // namespace CppProject
