// PrimitiveRenderer: collecting primitives into one list batch (strip, fan and
// line-strip conversion, widened lines), and submitting it as one draw.
#include "runtime/graphics/primitive_renderer.h"

#include "runtime/log/log.h"
#include "runtime/graphics/shader.h"
#include "runtime/graphics/surface.h"

#include <QOpenGLFunctions_4_5_Core>
#include <cmath>
#include <cstring>

namespace CppProject {

Shader* primitiveShader = nullptr;

QColor MakeQColor(int64_t color, double alpha) {
    const int a = std::clamp(int(alpha * 255), 0, 255);
    if (color < 0) return QColor(255, 255, 255, a);
    return QColor(int(color & 0xFF), int((color >> 8) & 0xFF), int((color >> 16) & 0xFF), a);
}

int64_t QColorToColor(const QColor& c) { return int64_t(c.red()) | int64_t(c.green()) << 8 | int64_t(c.blue()) << 16; }

PrimitiveVertex MakePrimitiveVertex(float x, float y, float u, float v, int64_t color, float alpha) {
    PrimitiveVertex p{};
    p.x = x, p.y = y, p.z = 0;
    if (color < 0) {
        p.r = p.g = p.b = 1;
    } else {
        p.r = float(color & 0xFF) / 255, p.g = float((color >> 8) & 0xFF) / 255, p.b = float((color >> 16) & 0xFF) / 255;
    }
    p.a = alpha;
    p.u = u, p.v = v;
    return p;
}

PrimitiveRenderer::PrimitiveRenderer() {
    previous = MakePrimitiveVertex(0, 0, 0, 0, -1, 1);
    if (!primitiveShader) primitiveShader = new Shader("primitive", VertexFormat::Primitive, false);
    if (graphicsHandler) graphicsHandler->primitiveRenderer = this;
}

PrimitiveRenderer::~PrimitiveRenderer() {
    GraphicsApiHandler* h = graphicsHandler;
    if (h && h->primitiveRenderer == this) h->primitiveRenderer = nullptr;
    if (h && h->gl) {
        if (vertexBuffer) h->gl->glDeleteBuffers(1, &vertexBuffer);
        if (indexBuffer) h->gl->glDeleteBuffers(1, &indexBuffer);
    }
    gpuMemory.Release(vertexBufferBytes + indexBufferBytes);
}

void PrimitiveRenderer::PushIndex(unsigned int index) {
    if (indexCount == indices.capacity) {
        const int64_t keep = indexCount;
        indices.Alloc(HeapGrowSize(indices.capacity));
        indexCount = keep;
    }
    indices.data[indexCount++] = index;
}

void PrimitiveRenderer::PushVertex(const PrimitiveVertex& v) {
    if (vertexCount == vertices.capacity) {
        const int64_t keep = vertexCount;
        vertices.Alloc(HeapGrowSize(vertices.capacity));
        vertexCount = keep;
    }
    vertices.data[vertexCount++] = v;
}

void PrimitiveRenderer::Begin(int64_t primitiveType, int64_t texture, const QTransform& t) {
    GraphicsApiHandler* h = graphicsHandler;
    int32_t newKind = 1;
    bool wide = false;
    if (primitiveType == PrimitiveType::PointList) {
        newKind = 5;
    } else if (primitiveType == PrimitiveType::LineList || primitiveType == PrimitiveType::LineStrip) {
        newKind = 3;
        if (h && h->currentTarget && h->currentTarget->scale != 1) {
            wide = true;
            newKind = 1;
        }
    }
    if (kind != 0 && kind != newKind) SubmitBatch();
    Shader* shader = h ? h->currentShader : nullptr;
    if (shader && shader->usesBaseTexture && shader->baseTextureSampler >= 0) {
        double region[4] = {0, 0, 1, 1};
        shader->SubmitTexture(shader->baseTextureSampler, texture, true, region);
        for (int i = 0; i < 4; ++i) uvRect[i] = region[i];
    } else {
        uvRect[0] = uvRect[1] = 0;
        uvRect[2] = uvRect[3] = 1;
    }
    type = primitiveType;
    kind = newKind;
    transform = t;
    transformIdentity = t.isIdentity();
    uvIdentity = uvRect[0] == 0 && uvRect[1] == 0 && uvRect[2] == 1 && uvRect[3] == 1;
    depth += 0.0001;
    depthFloat = float(depth);
    wideLines = wide;
    havePrevious = false;
    primitiveStart = vertexCount;
    primitiveCount = 0;
}

void PrimitiveRenderer::AddVertex(const PrimitiveVertex& in) {
    // Vertices without a Begin since the last submit would join no primitive:
    // start a triangle list for them rather than draw them as garbage.
    if (kind == 0) Begin(PrimitiveType::TriangleList, 0, QTransform());
    PrimitiveVertex vertex = in;
    if (!transformIdentity) {
        const QPointF p = transform.map(QPointF(in.x, in.y));
        vertex.x = float(p.x());
        vertex.y = float(p.y());
    }
    vertex.z = depthFloat;
    // The whole texture (offset 0, scale 1) leaves u and v exactly as given.
    if (!uvIdentity) {
        vertex.u = float(in.u * uvRect[2] + uvRect[0]);
        vertex.v = float(in.v * uvRect[3] + uvRect[1]);
    }

    if (wideLines && type == PrimitiveType::LineList) {
        if (havePrevious) {
            AddWideLine(previous, vertex);
            havePrevious = false;
        } else {
            previous = vertex;
            havePrevious = true;
        }
    } else if (wideLines && type == PrimitiveType::LineStrip) {
        if (havePrevious) AddWideLine(previous, vertex);
        previous = vertex;
        havePrevious = true;
    } else {
        const unsigned int base = unsigned(vertexCount);
        if (type == PrimitiveType::LineStrip && primitiveCount > 1) {
            PushIndex(base - 1);
            primitiveCount += 1;
        } else if (type == PrimitiveType::TriangleStrip && primitiveCount > 2) {
            PushIndex(base - 1);
            PushIndex(base - 2);
            primitiveCount += 2;
        } else if (type == PrimitiveType::TriangleFan && primitiveCount > 2) {
            PushIndex(unsigned(primitiveStart));
            PushIndex(base - 1);
            primitiveCount += 2;
        }
        PushVertex(vertex);
        PushIndex(base);
    }
    primitiveCount += 1;
}

void PrimitiveRenderer::AddWideLine(const PrimitiveVertex& a, const PrimitiveVertex& b) {
    GraphicsApiHandler* h = graphicsHandler;
    const double s = (h && h->currentTarget) ? h->currentTarget->scale : 1.0;
    const double w = std::max(std::round(s), 1.0) / s;
    const double dx = double(b.x) - a.x, dy = double(b.y) - a.y;
    const double len = std::sqrt(dx * dx + dy * dy);
    const double nx = len > 0 ? dx / len : 1, ny = len > 0 ? dy / len : 0;
    const double ox = -ny * w / 2, oy = nx * w / 2;
    const unsigned int base = unsigned(vertexCount);
    PrimitiveVertex v = a;
    v.x = float(a.x + ox), v.y = float(a.y + oy);
    PushVertex(v);
    v.x = float(a.x - ox), v.y = float(a.y - oy);
    PushVertex(v);
    v = b;
    v.x = float(b.x + ox), v.y = float(b.y + oy);
    PushVertex(v);
    v.x = float(b.x - ox), v.y = float(b.y - oy);
    PushVertex(v);
    for (unsigned int i : {0u, 1u, 2u, 2u, 1u, 3u}) PushIndex(base + i);
}

void PrimitiveRenderer::FillRectangle(double x1, double y1, double x2, double y2) {
    GraphicsApiHandler* h = graphicsHandler;
    const double s = (h && h->currentTarget) ? h->currentTarget->scale : 1.0;
    if (s != 1) {
        x1 = std::round(x1 * s) / s, y1 = std::round(y1 * s) / s;
        x2 = std::round(x2 * s) / s, y2 = std::round(y2 * s) / s;
    }
    const int64_t c = QColorToColor(color);
    const float a = float(color.alphaF());
    Begin(PrimitiveType::TriangleStrip, 0, QTransform());
    AddVertex(MakePrimitiveVertex(float(x1), float(y1), 0, 0, c, a));
    AddVertex(MakePrimitiveVertex(float(x2), float(y1), 1, 0, c, a));
    AddVertex(MakePrimitiveVertex(float(x1), float(y2), 0, 1, c, a));
    AddVertex(MakePrimitiveVertex(float(x2), float(y2), 1, 1, c, a));
}

void PrimitiveRenderer::SubmitBatch() {
    const char* fn = "CppProject::PrimitiveRenderer::SubmitBatch";
    if (vertexCount == 0) return;
    GraphicsApiHandler* h = graphicsHandler;
    Shader* shader = h ? h->currentShader : nullptr;
    if (!shader || !shader->IsReady()) {
        // Nothing can draw the batch; keeping it would only grow it every
        // frame, so it is dropped, and said once.
        if (!pendingWithoutShaderWarned) {
            pendingWithoutShaderWarned = true;
            LogWarningAt("No ready shader: the pending 2D batch is dropped", fn, __LINE__);
        }
        vertexCount = indexCount = 0;
        type = 0, kind = 0, depth = 0;
        return;
    }
    if (h->vertexBatch.flushRecorded) h->vertexBatch.flushRecorded();
    auto* gl = h->gl;

    auto upload = [&](GlName& buffer, int64_t& bufferBytes, const void* data, int64_t bytes) {
        if (bytes > bufferBytes) {
            if (buffer) gl->glDeleteBuffers(1, &buffer);
            buffer = 0;
            gpuMemory.Release(bufferBytes);
            bufferBytes = 0;
            if (!gpuMemory.Reserve(bytes)) h->Check(GpuResult::OutOfMemory, fn, __LINE__);
            gl->glCreateBuffers(1, &buffer);
            gl->glNamedBufferStorage(buffer, bytes, data, GL_DYNAMIC_STORAGE_BIT | GL_MAP_WRITE_BIT);
            bufferBytes = bytes;
        } else {
            void* p = gl->glMapNamedBufferRange(buffer, 0, bytes, GL_MAP_WRITE_BIT | GL_MAP_INVALIDATE_BUFFER_BIT);
            if (!p) h->Check(h->GlResult() < 0 ? h->GlResult() : GpuResult::Pointer, fn, __LINE__);
            std::memcpy(p, data, size_t(bytes));
            gl->glUnmapNamedBuffer(buffer);
        }
        h->Check(h->GlResult(), fn, __LINE__);
    };
    upload(vertexBuffer, vertexBufferBytes, vertices.data, vertexCount * int64_t(sizeof(PrimitiveVertex)));
    upload(indexBuffer, indexBufferBytes, indices.data, indexCount * 4);
    const int64_t count = indexCount;
    vertexCount = 0;

    const Matrix& proj = h->currentTarget ? h->currentTarget->projection : h->projection;
    shader->SetMatrixBlock(MatrixBlockIndex::MVP, proj, true);
    const bool wasCulling = h->culling;
    h->SetCulling(false);
    h->SetBuffers(vertexBuffer, int32_t(sizeof(PrimitiveVertex)), indexBuffer);
    shader->SubmitVertices(kind, count);
    h->SetCulling(wasCulling);

    batchCount += 1;
    if (kind == 3) lineCount += count / 2;
    if (kind == 1) triangleCount += count / 3;
    indexCount = 0;
    type = 0, kind = 0, depth = 0;
}

}  // namespace CppProject
