// The surface built-ins over Surface and FrameBuffer: creation with the
// script-made flag, read-back, saving, copying, the target switch and the
// FNV-1a hash of a read-back.
#include "runtime/builtins/core/surface_builtins.h"

#include "runtime/log/log.h"
#include "runtime/core/asset.h"
#include "runtime/builtins/core/graphics_builtins.h"
#include "runtime/builtins/core/system_builtins.h"
#include "runtime/graphics/primitive_renderer.h"
#include "runtime/graphics/surface.h"
#include "runtime/graphics/vertex_batch.h"
#include "runtime/graphics/vertex_buffer.h"

#include <QImage>
#include <cmath>
#include <vector>

namespace CppProject {

namespace {

std::function<Surface*()> windowSurfaceSource;

struct WarningLimit {
    int64_t lastSecond = -1;
    int64_t count = 0;
} warningLimit;

Surface* FindSurface(int64_t id) { return static_cast<Surface*>(Asset::FindOfKind(id, AssetKind::Surface)); }

VertexBuffer* FindBuffer(int64_t id) {
    return static_cast<VertexBuffer*>(Asset::FindOfKind(id, AssetKind::VertexBuffer));
}

// The pending vertex of a buffer's first build slot, for one element.
Vertex* Element(int64_t id, int component) {
    VertexBuffer* b = FindBuffer(id);
    return b ? &b->BeginComponent(component, 0) : nullptr;
}

Surface* WindowSurface() { return windowSurfaceSource ? windowSurfaceSource() : nullptr; }

int64_t CreateSurface(int64_t width, int64_t height, bool depth, bool hdr) {
    auto* s = new Surface(QSize(), depth, hdr);
    s->quiet = true;
    const int64_t id = s->id;
    if (width != 0 && height != 0) s->Resize(QSize(int(width), int(height)));
    return id;
}

// draw_clear_alpha (colour, alpha): colour and depth of the current target.
void ClearAlpha(int64_t color, double alpha) {
    const QColor c = MakeQColor(color, alpha);
    graphicsHandler->ClearColor(c.redF(), c.greenF(), c.blueF(), c.alphaF());
    graphicsHandler->ClearDepth();
}

// draw_surface (id, x, y): the surface at its pixel size, white, alpha 1.
void DrawSurface(int64_t id, double x, double y) {
    GraphicsApiHandler* h = graphicsHandler;
    Surface* s = FindSurface(id);
    PrimitiveRenderer* r = h->primitiveRenderer;
    if (!s || !r || s->frameBuffer->GetTexture() == 0) return;
    // A fractional interface scale filters the surface for this draw.
    const double scale = h->currentTarget ? h->currentTarget->scale : 1;
    const bool filter = scale != 1 && std::fabs(scale - std::round(scale)) > 0.000001 && !h->defaultFilter;
    if (filter) texture_set_interpolation(true);
    r->Begin(PrimitiveType::TriangleStrip, s->frameBuffer->GetTexture(), QTransform::fromTranslate(x, y));
    const float w = float(s->Width()), ht = float(s->Height());
    r->AddVertex(MakePrimitiveVertex(0, 0, 0, 0, -1, 1));
    r->AddVertex(MakePrimitiveVertex(w, 0, 1, 0, -1, 1));
    r->AddVertex(MakePrimitiveVertex(0, ht, 0, 1, -1, 1));
    r->AddVertex(MakePrimitiveVertex(w, ht, 1, 1, -1, 1));
    if (filter) texture_set_interpolation(false);
}

}  // namespace

void SetWindowSurfaceSource(std::function<Surface*()> source) { windowSurfaceSource = std::move(source); }

bool SurfaceTargetWarningAllowed() {
    const int64_t second = current_time() / 1000;
    if (second != warningLimit.lastSecond) {
        warningLimit.lastSecond = second;
        warningLimit.count = 0;
    }
    return ++warningLimit.count <= 10;
}

int64_t surface_create(int64_t width, int64_t height) { return CreateSurface(width, height, true, false); }

int64_t surface_create_ext2(int64_t width, int64_t height, bool depth, bool hdr) {
    return CreateSurface(width, height, depth, hdr);
}

bool surface_exists(int64_t id) { return FindSurface(id) != nullptr; }

void surface_free(int64_t id) {
    Surface* s = FindSurface(id);
    if (!s) return;
    graphicsHandler->FlushBatches();
    // The current target is not deleted under the device's feet: it is
    // retired now and deleted once another target took its place.
    if (graphicsHandler->currentTarget == s) {
        s->Retire();
        Surface::deadSurfaces.push_back(s);
        return;
    }
    delete s;
}

int64_t surface_get_width(int64_t id) {
    Surface* s = FindSurface(id);
    return s ? s->Width() : -1;
}

int64_t surface_get_height(int64_t id) {
    Surface* s = FindSurface(id);
    return s ? s->Height() : -1;
}

int64_t surface_get_texture(int64_t id) {
    Surface* s = FindSurface(id);
    return s ? s->frameBuffer->GetTexture() : -1;
}

int64_t surface_get_pixel(int64_t id, int64_t x, int64_t y) {
    Surface* s = FindSurface(id);
    if (!s) return -1;
    graphicsHandler->FlushBatches();
    return QColorToColor(s->GetPixel(x, y, false));
}

double surface_get_depth(int64_t id, int64_t x, int64_t y) {
    Surface* s = FindSurface(id);
    return s ? double(s->GetDepth(x, y, true)) : 0;
}

void surface_clear_depth_cache(int64_t id) {
    if (Surface* s = FindSurface(id)) s->ClearDepthCache();
}

int64_t surface_get_max_size() { return graphicsHandler->GetMaxTextureSize(); }

void surface_resize(int64_t id, int64_t width, int64_t height) {
    if (Surface* s = FindSurface(id)) s->Resize(QSize(int(width), int(height)));
}

void surface_save(int64_t id, StringType fileName) {
    Surface* s = FindSurface(id);
    if (!s) return;
    graphicsHandler->FlushBatches();
    s->ToImage().save(fileName.ToQString());
}

void surface_copy(int64_t destination, int64_t x, int64_t y, int64_t source) {
    surface_set_target(destination);
    ClearAlpha(0, 0);
    DrawSurface(source, double(x), double(y));
    surface_reset_target();
}

int64_t surface_set_target(int64_t id) {
    GraphicsApiHandler* h = graphicsHandler;
    if (Surface* s = FindSurface(id)) {
        h->FlushBatches();
        h->ClipEnd();
        h->ResetExtraTargets();
        if (h->currentTarget) h->currentTarget->EndTarget();
        h->currentTarget = s;
        if (s->BeginTarget()) return 1;
    }
    if (SurfaceTargetWarningAllowed())
        LogWarningAt("surface_set_target failed for id " + RealToQString(double(id), 2), "CppProject::surface_set_target",
                     552);
    return -1;
}

int64_t surface_set_target_ext(int64_t index, int64_t id) {
    if (index == 0) surface_set_target(id);
    Surface* s = FindSurface(id);
    if (!s) return -1;
    graphicsHandler->SetExtraTarget(index, s->frameBuffer);
    return 1;
}

bool surface_reset_target() {
    GraphicsApiHandler* h = graphicsHandler;
    Surface* window = WindowSurface();
    if (h->currentTarget == window) {
        if (SurfaceTargetWarningAllowed())
            LogWarningAt("Invalid surface_reset_target", "CppProject::surface_reset_target", 499);
        return false;
    }
    h->FlushBatches();
    h->ResetExtraTargets();
    if (h->currentTarget) h->currentTarget->EndTarget();
    h->currentTarget = window;
    return window && window->BeginTarget();
}

StringType render_surface_hash(int64_t id) {
    Surface* s = FindSurface(id);
    if (!s || s->Width() <= 0 || s->Height() <= 0) return StringType();
    graphicsHandler->FlushBatches();
    std::vector<unsigned char> bytes(size_t(s->Width()) * s->Height() * 4);
    s->frameBuffer->ReadRgba8(bytes.data());
    uint64_t hash = 14695981039346656037ull;
    for (unsigned char b : bytes) hash = (hash ^ b) * 1099511628211ull;
    return StringType::FromQString(QString::number(hash, 16));
}

// ---- vertex buffers ----------------------------------------------------------

int64_t vertex_create_buffer() { return (new VertexBuffer())->id; }

void vertex_delete_buffer(int64_t buffer) {
    VertexBuffer* b = FindBuffer(buffer);
    if (!b) return;
    if (vertexBatch) vertexBatch->FlushRecorded();
    delete b;
}

void vertex_begin(int64_t, int64_t) {}

void vertex_position_3d(int64_t buffer, double x, double y, double z) {
    if (Vertex* v = Element(buffer, 0)) v->x = float(x), v->y = float(y), v->z = float(z);
}

void vertex_normal(int64_t buffer, double nx, double ny, double nz) {
    if (Vertex* v = Element(buffer, 1)) v->normal = PackNormal(nx, ny, nz);
}

void vertex_colour(int64_t buffer, int64_t colour, double alpha) {
    if (Vertex* v = Element(buffer, 2)) v->color = uint32_t(colour) | uint32_t(int64_t(alpha * 255)) << 24;
}

void vertex_texcoord(int64_t buffer, double u, double v) {
    if (Vertex* p = Element(buffer, 3)) p->u = float(u), p->v = float(v);
}

void vertex_data(int64_t buffer, double a, double b, double value, double c) {
    Vertex* v = Element(buffer, 4);
    if (!v) return;
    // Bits are only ever set.
    if (a > 0) v->data |= 1;
    if (b > 0) v->data |= 2;
    v->data |= uint32_t(int64_t(value * 255)) << 8;
    if (c > 0) v->data |= 4;
}

void vertex_float3_stub(int64_t, double, double, double) {}

void vertex_end(int64_t buffer) {
    VertexBuffer* b = FindBuffer(buffer);
    if (!b) return;
    if (vertexBatch) vertexBatch->FlushRecorded();
    b->Complete();
}

void vertex_finish(int64_t) {}

int64_t vertex_get_count(int64_t buffer) {
    VertexBuffer* b = FindBuffer(buffer);
    return b && b->completed ? b->totalIndexCount : 0;
}

void vertex_submit(int64_t buffer, int64_t, int64_t) {
    VertexBuffer* b = FindBuffer(buffer);
    if (b && vertexBatch) vertexBatch->Submit(b);
}

void vertex_buffer_set_save_data(int64_t buffer, bool flag) {
    if (VertexBuffer* b = FindBuffer(buffer)) b->saveData = flag;
}

int64_t vertex_create_buffer_from_buffer(int64_t, int64_t) { return 0; }
void vertex_format_begin() {}
void vertex_format_add_position_3d() {}
void vertex_format_add_normal() {}
void vertex_format_add_colour() {}
void vertex_format_add_texcoord() {}
void vertex_format_add_custom(int64_t, int64_t) {}
int64_t vertex_format_end() { return 0; }

void surface_out_of_memory_test(int64_t limit) { FrameBuffer::outOfMemoryTestLimit = std::max<int64_t>(0, limit); }

int64_t surface_out_of_memory_count() { return Surface::outOfMemoryCount; }

}  // namespace CppProject
