// The 2D drawing built-ins over the primitive renderer and its drawing state,
// and clearing and clipping through the graphics handler.
#include "runtime/builtins/draw_builtins.h"

#include "runtime/builtins/layout_check.h"
#include "runtime/builtins/core/graphics_builtins.h"
#include "runtime/core/script_adapter.h"
#include "runtime/core/vec_type.h"
#include "runtime/graphics/font.h"
#include "runtime/graphics/primitive_renderer.h"
#include "runtime/graphics/sprite.h"
#include "runtime/graphics/surface.h"

#include <QTransform>
#include <algorithm>
#include <cmath>

namespace CppProject {

namespace {

PrimitiveRenderer* Renderer() { return graphicsHandler ? graphicsHandler->primitiveRenderer : nullptr; }

// The interface scale of the current target; 1 without one.
double TargetScale() {
    GraphicsApiHandler* h = graphicsHandler;
    return h && h->currentTarget ? h->currentTarget->scale : 1.0;
}

float Alpha01(double alpha) { return std::isnan(alpha) ? 0.0f : float(std::clamp(alpha, 0.0, 1.0)); }

int64_t DrawColor(const PrimitiveRenderer* r) { return QColorToColor(r->color); }
double DrawAlpha(const PrimitiveRenderer* r) { return r->color.alphaF(); }

void PutVertex(PrimitiveRenderer* r, double x, double y, double u, double v, int64_t color, double alpha) {
    r->AddVertex(MakePrimitiveVertex(float(x), float(y), float(u), float(v), color, Alpha01(alpha)));
}

void FillRectangle(PrimitiveRenderer* r, float x1, float y1, float x2, float y2, int64_t color, double alpha) {
    const double s = TargetScale();
    double ax = x1, bx = x2, ay = y1, by = y2;
    if (s != 1) {
        SnapSpan(s, ax, bx);
        SnapSpan(s, ay, by);
    }
    r->Begin(PrimitiveType::TriangleStrip, 0);
    PutVertex(r, ax, ay, 0, 0, color, alpha);
    PutVertex(r, bx, ay, 0, 0, color, alpha);
    PutVertex(r, ax, by, 0, 0, color, alpha);
    PutVertex(r, bx, by, 0, 0, color, alpha);
}

Sprite* FindSprite(int64_t id) { return static_cast<Sprite*>(Asset::Find(id, AssetKey(AssetKind::Sprite))); }

// Scripts' drawing transform: translate, rotate by the negated angle (so that
// a positive angle turns counter-clockwise on the y-down screen), scale.
QTransform Placement(double x, double y, double rotation, double xscale, double yscale) {
    QTransform t;
    t.translate(x, y);
    t.rotate(-rotation);
    t.scale(xscale, yscale);
    return t;
}

// The lines of a text block drawn with the current font (steps shared by the
// text built-ins): one line at (dx, dy), or each line at its own
// horizontal offset, a line height apart. Reports the lines to the layout
// check when report is set; origin and scale place the report rectangles.
void DrawTextBlock(PrimitiveRenderer* r, Font* font, const StringType& text, QTransform t, int32_t dx, int32_t dy,
                   bool report, double x, double y, double xscale, double yscale) {
    const QString& s = *text.QStrPtr();
    if (!s.contains('\n')) {
        t.translate(dx, dy);
        font->Draw(text, t);
        if (report)
            layout_record_text(x + dx * xscale, y + dy * yscale, font->StringWidth(text) * xscale,
                               font->lineHeight * yscale, *text.QStrPtr());
        return;
    }
    t.translate(0, dy);
    int64_t sum = 0;
    for (const QString& part : s.split('\n')) {
        const StringType line = StringType::FromQString(part);
        const int32_t lineDx = font->TextOffset(line, r->halign, 0, -1).first;
        QTransform lt = t;
        lt.translate(lineDx, sum);
        font->Draw(line, lt);
        if (report && line.Id() != 0)
            layout_record_text(x + lineDx * xscale, y + (sum + dy) * yscale, font->StringWidth(line) * xscale,
                               font->lineHeight * yscale, part);
        sum += font->lineHeight;
    }
}

}  // namespace

void SnapSpan(double s, double& a, double& b) {
    const double A = std::ceil(a * s - 0.5 - 0.000001);
    double B = std::ceil(b * s - 0.5 - 0.000001);
    if (b - a < 3)
        B = A + std::max(1.0, std::round((b - a) * s));
    else if (A >= B)
        B = A + 1;
    a = A / s;
    b = B / s;
}

// ---- Drawing state ---------------------------------------------------------

void draw_set_color(int64_t color) {
    PrimitiveRenderer* r = Renderer();
    if (!r) return;
    const QColor c = MakeQColor(color, 1);
    r->color.setRed(c.red());
    r->color.setGreen(c.green());
    r->color.setBlue(c.blue());
}

int64_t draw_get_color() {
    const PrimitiveRenderer* r = Renderer();
    return r ? DrawColor(r) : 0;
}

void draw_set_alpha(double alpha) {
    if (PrimitiveRenderer* r = Renderer()) r->color.setAlphaF(std::isnan(alpha) ? 0.0 : std::clamp(alpha, 0.0, 1.0));
}

double draw_get_alpha() {
    const PrimitiveRenderer* r = Renderer();
    return r ? DrawAlpha(r) : 1;
}

void draw_set_font(int64_t font) {
    PrimitiveRenderer* r = Renderer();
    if (!r) return;
    if (Asset* a = Asset::Find(font, AssetKey(AssetKind::Font))) r->font = static_cast<Font*>(a);
}

int64_t draw_get_font() {
    const PrimitiveRenderer* r = Renderer();
    return r && r->font ? r->font->id : 0;
}

void draw_set_halign(int64_t alignment) {
    if (PrimitiveRenderer* r = Renderer()) r->halign = alignment;
}

void draw_set_valign(int64_t alignment) {
    if (PrimitiveRenderer* r = Renderer()) r->valign = alignment;
}

// ---- Primitives and vertices -----------------------------------------------

void draw_primitive_begin(int64_t type) {
    if (PrimitiveRenderer* r = Renderer()) r->Begin(type, -1, QTransform());
}

void draw_primitive_end() {}

void draw_vertex_texture_color(int64_t x, int64_t y, double u, double v, int64_t color, double alpha) {
    if (PrimitiveRenderer* r = Renderer()) PutVertex(r, double(x), double(y), u, v, color, alpha);
}

void draw_vertex(int64_t x, int64_t y) {
    if (const PrimitiveRenderer* r = Renderer()) draw_vertex_texture_color(x, y, 0, 0, DrawColor(r), DrawAlpha(r));
}

void draw_vertex_color(int64_t x, int64_t y, int64_t color, double alpha) {
    draw_vertex_texture_color(x, y, 0, 0, color, alpha);
}

void draw_vertex_texture(int64_t x, int64_t y, double u, double v) {
    if (const PrimitiveRenderer* r = Renderer()) draw_vertex_texture_color(x, y, u, v, DrawColor(r), DrawAlpha(r));
}

// ---- Lines, points and rectangles ------------------------------------------

void draw_point_color(int64_t x, int64_t y, int64_t color) {
    PrimitiveRenderer* r = Renderer();
    if (!r) return;
    r->Begin(PrimitiveType::PointList, 0);
    PutVertex(r, double(x), double(y), 0, 0, color, DrawAlpha(r));
}

void draw_line_color(int64_t x1, int64_t y1, int64_t x2, int64_t y2, int64_t color1, int64_t color2) {
    PrimitiveRenderer* r = Renderer();
    if (!r) return;
    r->Begin(PrimitiveType::LineList, 0);
    PutVertex(r, double(x1), double(y1), 0, 0, color1, DrawAlpha(r));
    PutVertex(r, double(x2), double(y2), 0, 0, color2, DrawAlpha(r));
}

void draw_line_width_color(int64_t x1, int64_t y1, int64_t x2, int64_t y2, int64_t width, int64_t color1,
                           int64_t color2) {
    PrimitiveRenderer* r = Renderer();
    if (!r) return;
    if (width <= 1) {
        draw_line_color(x1, y1, x2, y2, color1, color2);
        return;
    }
    const double dx = double(x2 - x1), dy = double(y2 - y1);
    QTransform t;
    t.translate(double(x1), double(y1));
    t.rotate(std::atan2(dy, dx) * 57.2957958);
    t.translate(0, -double(width) * 0.5);
    const int64_t length = int64_t(VecType(dx, dy).Length() + 2);
    const double alpha = DrawAlpha(r);
    r->Begin(PrimitiveType::TriangleStrip, 0, t);
    PutVertex(r, -1, 0, 0, 0, color1, alpha);
    PutVertex(r, double(length), 0, 0, 0, color2, alpha);
    PutVertex(r, -1, double(width), 0, 0, color1, alpha);
    PutVertex(r, double(length), double(width), 0, 0, color2, alpha);
}

void draw_line(int64_t x1, int64_t y1, int64_t x2, int64_t y2) {
    if (const PrimitiveRenderer* r = Renderer()) draw_line_width_color(x1, y1, x2, y2, 1, DrawColor(r), DrawColor(r));
}

void draw_line_width(int64_t x1, int64_t y1, int64_t x2, int64_t y2, int64_t width) {
    if (const PrimitiveRenderer* r = Renderer())
        draw_line_width_color(x1, y1, x2, y2, width, DrawColor(r), DrawColor(r));
}

void draw_rectangle(int64_t x1, int64_t y1, int64_t x2, int64_t y2, bool outline) {
    PrimitiveRenderer* r = Renderer();
    if (!r) return;
    if (!outline) {
        FillRectangle(r, float(x1), float(y1), float(x2), float(y2), DrawColor(r), DrawAlpha(r));
        return;
    }
    r->Begin(PrimitiveType::LineStrip, 0);
    draw_vertex(x1, y1);
    draw_vertex(x2, y1);
    draw_vertex(x2, y2);
    draw_vertex(x1, y2);
    draw_vertex(x1, y1);
}

void draw_rect_fill(double x, double y, double width, double height, int64_t color, double alpha) {
    PrimitiveRenderer* r = Renderer();
    if (!r || !(width > 0) || !(height > 0) || !(alpha > 0)) return;
    FillRectangle(r, float(x), float(y), float(x + width), float(y + height), color, alpha);
}
ZB_SCRIPT(draw_rect_fill);

// ---- Sprites and surfaces --------------------------------------------------

void draw_sprite_ext(int64_t sprite, int64_t frame, int64_t x, int64_t y, double xscale, double yscale,
                     double rotation, int64_t color, double alpha) {
    PrimitiveRenderer* r = Renderer();
    Sprite* s = FindSprite(sprite);
    if (!r || !s) return;
    const double xo = s->origin.x(), yo = s->origin.y();
    const double scale = TargetScale();
    if (graphicsHandler->currentTarget && scale != 1 && rotation == 0 && xscale == 1 && yscale == 1) {
        // Sharp path: the high-resolution frame, pixel-aligned at device resolution.
        int64_t handle = 0;
        double uv[4] = {0, 0, 1, 1};
        QSize size;
        if (s->HiResFrame(frame, scale, handle, uv, size)) {
            const float left = float(std::ceil((double(x) - xo) * scale - 0.5 - 0.000001) / scale);
            const float top = float(std::ceil((double(y) - yo) * scale - 0.5 - 0.000001) / scale);
            const float right = float(left + size.width() / scale), lower = float(top + size.height() / scale);
            r->Begin(PrimitiveType::TriangleStrip, handle);
            PutVertex(r, left, top, uv[0], uv[1], color, alpha);
            PutVertex(r, right, top, uv[0] + uv[2], uv[1], color, alpha);
            PutVertex(r, left, lower, uv[0], uv[1] + uv[3], color, alpha);
            PutVertex(r, right, lower, uv[0] + uv[2], uv[1] + uv[3], color, alpha);
            return;
        }
    }
    const int64_t texture = s->FrameTexture(frame);
    if (texture == 0) return;
    QTransform t = Placement(double(x), double(y), rotation, xscale, yscale);
    t.translate(-xo, -yo);
    const double w = s->size.width(), h = s->size.height();
    r->Begin(PrimitiveType::TriangleStrip, texture, t);
    PutVertex(r, 0, 0, 0, 0, color, alpha);
    PutVertex(r, w, 0, 1, 0, color, alpha);
    PutVertex(r, 0, h, 0, 1, color, alpha);
    PutVertex(r, w, h, 1, 1, color, alpha);
}

void draw_sprite(int64_t sprite, int64_t frame, int64_t x, int64_t y) {
    if (const PrimitiveRenderer* r = Renderer()) draw_sprite_ext(sprite, frame, x, y, 1, 1, 0, -1, DrawAlpha(r));
}

void draw_sprite_general(int64_t sprite, int64_t frame, int64_t left, int64_t top, int64_t width, int64_t height,
                         int64_t x, int64_t y, double xscale, double yscale, double rotation, int64_t color1,
                         int64_t color2, int64_t color3, int64_t color4, double alpha) {
    PrimitiveRenderer* r = Renderer();
    Sprite* s = FindSprite(sprite);
    if (!r || !s) return;
    const int64_t texture = s->FrameTexture(frame);
    if (texture == 0) return;
    const float W = float(s->size.width()), H = float(s->size.height());
    const float uStart = float(left) / W, vStart = float(top) / H;
    const float du = float(width) / W, dv = float(height) / H;
    const double w = double(width), h = double(height);
    r->Begin(PrimitiveType::TriangleList, texture, Placement(double(x), double(y), rotation, xscale, yscale));
    PutVertex(r, 0, 0, uStart, vStart, color1, alpha);
    PutVertex(r, w, 0, uStart + du, vStart, color2, alpha);
    PutVertex(r, w, h, uStart + du, vStart + dv, color3, alpha);
    PutVertex(r, w, h, uStart + du, vStart + dv, color3, alpha);
    PutVertex(r, 0, h, uStart, vStart + dv, color4, alpha);
    PutVertex(r, 0, 0, uStart, vStart, color1, alpha);
}

void draw_sprite_part_ext(int64_t sprite, int64_t frame, int64_t left, int64_t top, int64_t width, int64_t height,
                          int64_t x, int64_t y, double xscale, double yscale, int64_t color, double alpha) {
    draw_sprite_general(sprite, frame, left, top, width, height, x, y, xscale, yscale, 0, color, color, color, color,
                        alpha);
}

void draw_surface_ext(int64_t surface, int64_t x, int64_t y, double xscale, double yscale, double rotation,
                      int64_t color, double alpha) {
    PrimitiveRenderer* r = Renderer();
    auto* s = static_cast<Surface*>(Asset::Find(surface, AssetKey(AssetKind::Surface)));
    if (!r || !s || !s->frameBuffer) return;
    const int64_t handle = s->frameBuffer->GetTexture();
    if (handle == 0) return;
    // A surface scaled by a fractional interface scale is filtered.
    const double scale = TargetScale();
    const bool filter = scale != 1 && std::fabs(scale - std::round(scale)) > 0.000001 && !graphicsHandler->defaultFilter;
    if (filter) texture_set_interpolation(true);
    const double w = s->Width(), h = s->Height();
    r->Begin(PrimitiveType::TriangleStrip, handle, Placement(double(x), double(y), rotation, xscale, yscale));
    PutVertex(r, 0, 0, 0, 0, color, alpha);
    PutVertex(r, w, 0, 1, 0, color, alpha);
    PutVertex(r, 0, h, 0, 1, color, alpha);
    PutVertex(r, w, h, 1, 1, color, alpha);
    if (filter) texture_set_interpolation(false);
}

void draw_surface(int64_t surface, int64_t x, int64_t y) { draw_surface_ext(surface, x, y, 1, 1, 0, -1, 1); }

// ---- Text ------------------------------------------------------------------

void draw_text_transformed(int64_t x, int64_t y, StringType text, double xscale, double yscale, double angle) {
    PrimitiveRenderer* r = Renderer();
    if (!r || !r->font || text.Id() == 0) return;
    Font* font = r->font;
    const auto [dx, dy] = font->TextOffset(text, r->halign, r->valign, -1);
    const bool report = angle == 0 && LayoutRecording();
    DrawTextBlock(r, font, text, Placement(double(x), double(y), angle, xscale, yscale), dx, dy, report, double(x),
                  double(y), xscale, yscale);
}

void draw_text(int64_t x, int64_t y, StringType text) { draw_text_transformed(x, y, std::move(text), 1, 1, 0); }

void draw_text_ext(int64_t x, int64_t y, StringType text, int64_t separation, int64_t width) {
    PrimitiveRenderer* r = Renderer();
    if (!r || !r->font || text.Id() == 0) return;
    Font* font = r->font;
    const StringType wrapped = font->WrapText(text, width);
    const auto [dx, dy] = font->TextOffset(wrapped, r->halign, r->valign, separation);
    const bool report = LayoutRecording();
    DrawTextBlock(r, font, wrapped, QTransform::fromTranslate(double(x), double(y)), dx, dy, report, double(x),
                  double(y), 1, 1);
}

// ---- Clearing and clipping -------------------------------------------------

void draw_clear_alpha(int64_t color, double alpha) {
    GraphicsApiHandler* h = graphicsHandler;
    if (!h) return;
    const QColor c = MakeQColor(color, std::isnan(alpha) ? 0.0 : alpha);
    h->ClearColor(c.redF(), c.greenF(), c.blueF(), c.alphaF());
    h->ClearDepth();
}

void draw_clear(int64_t color) { draw_clear_alpha(color, 1); }

void clip_begin(int64_t x, int64_t y, int64_t width, int64_t height) {
    GraphicsApiHandler* h = graphicsHandler;
    if (!h) return;
    if (width == 0 && height == 0)
        h->ClipBegin(h->clipRect);
    else
        h->ClipBegin(QRect(int32_t(x), int32_t(y), int32_t(width), int32_t(height)));
}
ZB_SCRIPT(clip_begin);

void clip_end() {
    if (graphicsHandler) graphicsHandler->ClipEnd();
}
ZB_SCRIPT(clip_end);

bool clip_is_active() { return graphicsHandler && graphicsHandler->clipActive; }
ZB_SCRIPT(clip_is_active);

}  // namespace CppProject
