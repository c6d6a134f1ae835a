// The mesh editor's display layers: the shaded faces and the translucent
// selection fill as vertex buffers, and the wireframe with its vertex and face
// dots drawn from the projection cache.
#include "runtime/graphics/graphics_handler.h"
#include "runtime/graphics/primitive_renderer.h"
#include "runtime/graphics/vertex_buffer.h"
#include "runtime/graphics/vertex_format.h"
#include "runtime/natives/mesh/mesh_scripts.h"

#include <QTransform>
#include <cmath>

namespace CppProject {

namespace {

double At(const std::vector<double>& values, size_t i, double fallback) {
    return i < values.size() ? values[i] : fallback;
}

int64_t ColorAt(const std::vector<double>& values, size_t i, int64_t fallback) {
    return i < values.size() ? RealToInt(values[i]) : fallback;
}

// The inverse transpose of the matrix's upper 3 x 3 for row vectors (the
// identity when that part is singular), and whether the matrix mirrors.
struct NormalMatrix {
    double n[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    bool mirrors = false;

    explicit NormalMatrix(const MeshMatrix& m) {
        const double a = m[0], b = m[1], c = m[2], d = m[4], e = m[5], f = m[6], g = m[8], h = m[9], i = m[10];
        const double det = a * (e * i - f * h) - b * (d * i - f * g) + c * (d * h - e * g);
        mirrors = det <= 0;
        if (std::fabs(det) < 1e-20) return;
        // inv = adj / det, row-major; a row-vector normal maps as n * inv^T,
        // that is n'[col] = sum over r of n[r] * inv[col][r].
        const double inv[9] = {(e * i - f * h) / det, (c * h - b * i) / det, (b * f - c * e) / det,
                               (f * g - d * i) / det, (a * i - c * g) / det, (c * d - a * f) / det,
                               (d * h - e * g) / det, (b * g - a * h) / det, (a * e - b * d) / det};
        for (int r = 0; r < 3; ++r)
            for (int col = 0; col < 3; ++col) n[3 * r + col] = inv[3 * col + r];
    }
    Vec3 Apply(Vec3 v) const {
        return {v.x * n[0] + v.y * n[3] + v.z * n[6], v.x * n[1] + v.y * n[4] + v.z * n[7],
                v.x * n[2] + v.y * n[5] + v.z * n[8]};
    }
};

// Halves away from zero, as every overlay coordinate is rounded.
double Round(double x) { return std::round(x); }

void Line(PrimitiveRenderer& r, double x1, double y1, double x2, double y2, double width, int64_t color,
          float alpha) {
    if (width > 1) {
        QTransform t;
        t.translate(x1, y1);
        t.rotate(std::atan2(y2 - y1, x2 - x1) * 57.2957958);
        t.translate(0, -width * 0.5);
        const float length = float(int64_t(std::hypot(x2 - x1, y2 - y1) + 2));
        r.Begin(PrimitiveType::TriangleStrip, 0, t);
        r.AddVertex(MakePrimitiveVertex(-1, 0, 0, 0, color, alpha));
        r.AddVertex(MakePrimitiveVertex(length, 0, 0, 0, color, alpha));
        r.AddVertex(MakePrimitiveVertex(-1, float(width), 0, 0, color, alpha));
        r.AddVertex(MakePrimitiveVertex(length, float(width), 0, 0, color, alpha));
    } else {
        r.Begin(PrimitiveType::LineList, 0);
        r.AddVertex(MakePrimitiveVertex(float(x1), float(y1), 0, 0, color, alpha));
        r.AddVertex(MakePrimitiveVertex(float(x2), float(y2), 0, 0, color, alpha));
    }
}

void Square(PrimitiveRenderer& r, double x, double y, double half, int64_t color) {
    r.color = MakeQColor(color, 1.0);
    r.FillRectangle(Round(x - half), Round(y - half), Round(x + half), Round(y + half));
}

}  // namespace

MeshDisplayParams MeshDisplayParams::FromReals(const std::vector<double>& values) {
    MeshDisplayParams p;
    p.u_scale = At(values, 0, 1.0);
    p.v_scale = At(values, 1, 1.0);
    p.flip = At(values, 2, 0.0) > 0.5;
    p.data_value = At(values, 3, 0.0);
    p.material = ColorAt(values, 4, -1);
    p.no_uv_u = At(values, 5, 0.0);
    p.no_uv_v = At(values, 6, 0.0);
    return p;
}

MeshOverlayStyle MeshOverlayStyle::FromReals(const std::vector<double>& values) {
    MeshOverlayStyle s;
    s.edge_color = ColorAt(values, 0, s.edge_color);
    s.edge_selected_color = ColorAt(values, 1, s.edge_selected_color);
    s.vert_color = ColorAt(values, 2, s.vert_color);
    s.vert_selected_color = ColorAt(values, 3, s.vert_selected_color);
    s.face_dot_color = ColorAt(values, 4, s.face_dot_color);
    s.face_dot_selected_color = ColorAt(values, 5, s.face_dot_selected_color);
    s.active_color = ColorAt(values, 6, s.active_color);
    s.hover_type = ColorAt(values, 7, s.hover_type);
    s.hover_index = ColorAt(values, 8, s.hover_index);
    s.fill_color = ColorAt(values, 9, s.fill_color);
    s.fill_alpha = At(values, 10, s.fill_alpha);
    return s;
}

int64_t MeshBuildDisplayBuffer(EditMesh& mesh, const MeshMatrix& matrix, const MeshDisplayParams& params,
                               bool overlay, int64_t fill_color, double fill_alpha, int64_t hover_face) {
    std::vector<int64_t> offsets;
    std::vector<Vec3> corner_normals;
    mesh.AllCornerNormals(offsets, corner_normals);
    const NormalMatrix normal_matrix(matrix);
    const bool reverse = normal_matrix.mirrors != params.flip;
    VertexBuffer* buffer = nullptr;

    for (size_t f = 0; f < mesh.faces.size(); ++f) {
        const MeshFace& face = mesh.faces[f];
        const bool selected = (face.flags & FLAG_SELECTED) != 0;
        const bool hover = int64_t(f) == hover_face;
        if (overlay) {
            if (!face.IsVisible() || !(selected || hover)) continue;
        } else if (params.material != -1 && face.material != params.material) {
            continue;
        }
        const std::vector<int32_t> triangles = mesh.TriangulateFace(face);
        if (triangles.size() < 3) continue;
        const double alpha = overlay ? (hover && !selected ? fill_alpha * 0.5 : fill_alpha) : 1.0;
        auto corner = [&](int32_t c) {
            const Vec3 p = MeshMatrixApply(matrix, mesh.verts[size_t(face.verts[size_t(c)])].Pos());
            Vec3 n = Vec3Normalize(normal_matrix.Apply(corner_normals[size_t(offsets[f]) + size_t(c)]));
            if (params.flip) n = n * -1.0;
            if (overlay) return Vertex::Make(p.x, p.y, p.z, n.x, n.y, n.z, fill_color, alpha, 0, 0, false, false, 0, false);
            double u = params.no_uv_u, v = params.no_uv_v;
            if (face.has_uv && face.uvs.size() >= 2 * face.verts.size()) {
                u = face.uvs[2 * size_t(c)] * params.u_scale;
                v = (1 - face.uvs[2 * size_t(c) + 1]) * params.v_scale;
            }
            return Vertex::Make(p.x, p.y, p.z, n.x, n.y, n.z, 16777215, 1.0, u, v, false, false, params.data_value,
                                false);
        };
        for (size_t t = 0; t + 2 < triangles.size(); t += 3) {
            if (!buffer) buffer = new VertexBuffer();
            const Vertex a = corner(triangles[t]), b = corner(triangles[t + 1]), c = corner(triangles[t + 2]);
            if (reverse)
                buffer->AddTriangle(a, c, b);
            else
                buffer->AddTriangle(a, b, c);
        }
    }
    if (!buffer) return -1;
    buffer->Complete();
    return buffer->id;
}

void MeshDrawOverlay(const EditMesh& mesh, double offset_x, double offset_y, const MeshOverlayStyle& style) {
    const size_t nv = mesh.verts.size(), ne = mesh.edges.size(), nf = mesh.faces.size();
    if (!mesh.projection_valid || mesh.vert_screen_x.size() != nv || mesh.vert_screen_y.size() != nv ||
        mesh.vert_visible.size() != nv || mesh.edge_visible.size() != ne || mesh.face_visible.size() != nf ||
        mesh.face_screen_x.size() != nf || mesh.face_screen_y.size() != nf)
        return;
    PrimitiveRenderer* renderer = graphicsHandler ? graphicsHandler->primitiveRenderer : nullptr;
    if (!renderer) return;
    PrimitiveRenderer& r = *renderer;
    const QColor remembered = r.color;
    r.color.setAlphaF(1.0);

    auto is = [&mesh](int64_t kind, size_t index) {
        return mesh.active_kind == kind && mesh.active_index >= 0 && size_t(mesh.active_index) == index;
    };
    auto hovered = [&style](int64_t kind, size_t index) {
        return style.hover_type == kind && style.hover_index >= 0 && uint64_t(style.hover_index) == index;
    };
    auto sx = [&](int32_t v) { return Round(mesh.vert_screen_x[size_t(v)] + offset_x); };
    auto sy = [&](int32_t v) { return Round(mesh.vert_screen_y[size_t(v)] + offset_y); };
    auto valid = [nv](int32_t v) { return v >= 0 && size_t(v) < nv; };

    for (int pass = 0; pass < 2; ++pass) {
        for (size_t e = 0; e < ne; ++e) {
            const MeshEdge& edge = mesh.edges[e];
            if (!mesh.edge_visible[e] || !valid(edge.vert_a) || !valid(edge.vert_b)) continue;
            const bool hover = hovered(1, e), active = is(1, e);
            const bool marked = (edge.flags & FLAG_SELECTED) || hover;
            if (marked != (pass == 1)) continue;
            const int64_t color = pass == 0 ? (active ? style.active_color : style.edge_color)
                                            : (hover || active ? style.active_color : style.edge_selected_color);
            Line(r, sx(edge.vert_a), sy(edge.vert_a), sx(edge.vert_b), sy(edge.vert_b), pass == 0 ? 1 : 2, color, 1.0f);
        }
    }

    if ((mesh.select_mode & 4) && !(mesh.select_mode & 1)) {
        for (size_t f = 0; f < nf; ++f) {
            if (!mesh.face_visible[f]) continue;
            const bool selected = (mesh.faces[f].flags & FLAG_SELECTED) != 0, hover = hovered(2, f);
            const double x = mesh.face_screen_x[f] + offset_x, y = mesh.face_screen_y[f] + offset_y;
            if (is(2, f) || hover)
                Square(r, x, y, selected || hover ? 2 : 1.5, style.active_color);
            else if (selected)
                Square(r, x, y, 2, style.face_dot_selected_color);
            else
                Square(r, x, y, 1.5, style.face_dot_color);
        }
    }

    if (mesh.select_mode & 1) {
        for (int pass = 0; pass < 2; ++pass) {
            for (size_t v = 0; v < nv; ++v) {
                if (!mesh.vert_visible[v]) continue;
                const bool hover = hovered(0, v), active = is(0, v);
                const bool marked = (mesh.verts[v].flags & FLAG_SELECTED) || hover;
                if (marked != (pass == 1)) continue;
                const double x = mesh.vert_screen_x[v] + offset_x, y = mesh.vert_screen_y[v] + offset_y;
                if (pass == 0)
                    Square(r, x, y, 2, active ? style.active_color : style.vert_color);
                else
                    Square(r, x, y, 2.5, active || hover ? style.active_color : style.vert_selected_color);
            }
        }
    }
    r.color = remembered;
}

}  // namespace CppProject
