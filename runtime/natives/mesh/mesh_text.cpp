// MeshText, the plain-text form of a whole mesh ("zbmesh 1"): the undo
// snapshots' format. Numbers are written with 17 significant digits in the C
// locale; names are percent-encoded UTF-8 behind the letter "n".
#include "runtime/natives/mesh/edit_mesh.h"

#include <charconv>
#include <climits>
#include <cstring>

namespace CppProject {

namespace {

void PutInt(std::string& out, int64_t v) {
    char buf[24];
    auto r = std::to_chars(buf, buf + sizeof buf, v);
    out.append(buf, r.ptr);
}

// "%.17g" through to_chars: the same digits whatever the process locale.
void PutReal(std::string& out, double v) {
    char buf[40];
    auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::general, 17);
    out.append(buf, r.ptr);
}

void PutName(std::string& out, const std::string& name) {
    static const char kHex[] = "0123456789ABCDEF";
    out.push_back('n');
    for (unsigned char c : name) {
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
            c == '_' || c == '~') {
            out.push_back(char(c));
        } else {
            out.push_back('%');
            out.push_back(kHex[c >> 4]);
            out.push_back(kHex[c & 15]);
        }
    }
}

// Walks the tokens of a text: separated by spaces and line feeds only.
class TokenReader {
public:
    explicit TokenReader(std::string_view text) : text_(text) {
        bool in = false;
        for (char c : text) {
            const bool sep = c == ' ' || c == '\n';
            if (!sep && !in) ++total_;
            in = !sep;
        }
    }
    uint64_t Total() const { return total_; }
    bool ok = true;

    std::string_view Next() {
        while (pos_ < text_.size() && (text_[pos_] == ' ' || text_[pos_] == '\n')) ++pos_;
        if (pos_ >= text_.size()) {
            ok = false;
            return {};
        }
        size_t start = pos_;
        while (pos_ < text_.size() && text_[pos_] != ' ' && text_[pos_] != '\n') ++pos_;
        return text_.substr(start, pos_ - start);
    }
    int64_t Int() {
        std::string_view t = Next();
        int64_t v = 0;
        auto r = std::from_chars(t.data(), t.data() + t.size(), v);
        if (t.empty() || r.ec != std::errc() || r.ptr != t.data() + t.size()) {
            ok = false;
            return 0;
        }
        return v;
    }
    // An integer that must fit a signed 32-bit field.
    int32_t Int32() {
        int64_t v = Int();
        if (v < INT32_MIN || v > INT32_MAX) {
            ok = false;
            return 0;
        }
        return int32_t(v);
    }
    double Real() {
        std::string_view t = Next();
        if (!t.empty() && t[0] == '+') t.remove_prefix(1);
        double v = 0.0;
        auto r = std::from_chars(t.data(), t.data() + t.size(), v);
        if (t.empty() || r.ec != std::errc() || r.ptr != t.data() + t.size()) {
            ok = false;
            return 0.0;
        }
        return v;
    }
    std::string Name() {
        std::string_view t = Next();
        if (t.empty() || t[0] != 'n') {
            ok = false;
            return {};
        }
        std::string out;
        out.reserve(t.size());
        auto hex = [](char c) {
            if (c >= '0' && c <= '9') return c - '0';
            if (c >= 'A' && c <= 'F') return c - 'A' + 10;
            if (c >= 'a' && c <= 'f') return c - 'a' + 10;
            return -1;
        };
        for (size_t i = 1; i < t.size(); ++i) {
            if (t[i] == '%' && i + 2 < t.size() && hex(t[i + 1]) >= 0 && hex(t[i + 2]) >= 0) {
                out.push_back(char(hex(t[i + 1]) * 16 + hex(t[i + 2])));
                i += 2;
            } else {
                out.push_back(t[i]);
            }
        }
        return out;
    }
    bool Keyword(std::string_view word) {
        if (Next() != word) ok = false;
        return ok;
    }
    // A section count: readable, not negative, not above the token count.
    int64_t Count() {
        int64_t v = Int();
        if (!ok || v < 0 || uint64_t(v) > total_ || v > INT32_MAX) ok = false;
        return ok ? v : 0;
    }

private:
    std::string_view text_;
    size_t pos_ = 0;
    uint64_t total_ = 0;
};

}  // namespace

std::string EditMesh::WriteText() const {
    std::string out;
    size_t corners = 0;
    for (const MeshFace& f : faces) corners += f.verts.size() + f.normals.size();
    out.reserve(64 + 64 * verts.size() + 24 * edges.size() + 24 * faces.size() + 56 * corners);
    out += "zbmesh 1\nmode ";
    PutInt(out, select_mode);
    out += ' ';
    PutInt(out, active_kind);
    out += ' ';
    PutInt(out, active_index);
    out += has_custom_normals ? " 1\nlib " : " 0\nlib ";
    PutName(out, mtllib);
    out += "\nmats ";
    PutInt(out, int64_t(materials.size()));
    for (const std::string& m : materials) {
        out += ' ';
        PutName(out, m);
    }
    out += "\nverts ";
    PutInt(out, int64_t(verts.size()));
    out += '\n';
    for (const MeshVert& v : verts) {
        PutReal(out, v.x);
        out += ' ';
        PutReal(out, v.y);
        out += ' ';
        PutReal(out, v.z);
        out += ' ';
        PutInt(out, v.flags);
        out += '\n';
    }
    out += "edges ";
    PutInt(out, int64_t(edges.size()));
    out += '\n';
    for (const MeshEdge& e : edges) {
        PutInt(out, e.vert_a);
        out += ' ';
        PutInt(out, e.vert_b);
        out += ' ';
        PutInt(out, e.flags);
        out += '\n';
    }
    out += "faces ";
    PutInt(out, int64_t(faces.size()));
    out += '\n';
    for (const MeshFace& f : faces) {
        PutInt(out, f.material);
        out += f.smooth ? " 1" : " 0";
        out += f.has_uv ? " 1 " : " 0 ";
        PutInt(out, int32_t(f.flags));
        out += ' ';
        const size_t n = f.verts.size();
        PutInt(out, int64_t(n));
        for (int32_t v : f.verts) {
            out += ' ';
            PutInt(out, v);
        }
        for (size_t k = 0; k < 2 * n; ++k) {
            out += ' ';
            PutReal(out, k < f.uvs.size() ? f.uvs[k] : 0.0);
        }
        const size_t m = f.normals.size() == n ? n : 0;
        out += ' ';
        PutInt(out, int64_t(m));
        for (size_t k = 0; k < m; ++k) {
            out += ' ';
            PutReal(out, f.normals[k].x);
            out += ' ';
            PutReal(out, f.normals[k].y);
            out += ' ';
            PutReal(out, f.normals[k].z);
        }
        out += '\n';
    }
    return out;
}

bool EditMesh::ReadText(std::string_view text) {
    TokenReader in(text);
    if (in.Next() != "zbmesh" || in.Int() != 1 || !in.ok) return false;
    EditMesh m;
    if (!in.Keyword("mode")) return false;
    m.select_mode = in.Int32();
    m.active_kind = in.Int32();
    m.active_index = in.Int32();
    m.has_custom_normals = in.Int() != 0;
    if (!in.Keyword("lib")) return false;
    m.mtllib = in.Name();
    if (!in.Keyword("mats")) return false;
    const int64_t K = in.Count();
    for (int64_t i = 0; i < K && in.ok; ++i) m.materials.push_back(in.Name());
    if (!in.ok || !in.Keyword("verts")) return false;
    const int64_t V = in.Count();
    if (!in.ok) return false;
    m.verts.reserve(size_t(V));
    for (int64_t i = 0; i < V && in.ok; ++i) {
        MeshVert v;
        v.x = in.Real();
        v.y = in.Real();
        v.z = in.Real();
        v.flags = in.Int32();
        m.verts.push_back(v);
    }
    if (!in.ok || !in.Keyword("edges")) return false;
    const int64_t E = in.Count();
    if (!in.ok) return false;
    m.edges.reserve(size_t(E));
    for (int64_t i = 0; i < E && in.ok; ++i) {
        const int64_t a = in.Int(), b = in.Int();
        const int32_t flags = in.Int32();
        // Ends are range-checked before they are narrowed.
        if (a < 0 || a >= V || b < 0 || b >= V) {
            in.ok = false;
            break;
        }
        m.edges.push_back({int32_t(a), int32_t(b), flags});
    }
    if (!in.ok || !in.Keyword("faces")) return false;
    const int64_t G = in.Count();
    if (!in.ok) return false;
    m.faces.reserve(size_t(G));
    for (int64_t i = 0; i < G && in.ok; ++i) {
        MeshFace f;
        const int64_t mat = in.Int();
        f.smooth = in.Int() != 0;
        f.has_uv = in.Int() != 0;
        f.flags = uint32_t(in.Int32());
        const int64_t C = in.Int();
        if (!in.ok || C < 3 || uint64_t(C) > in.Total()) return false;
        if (mat < 0 || mat >= int64_t(m.materials.size())) return false;
        f.material = int32_t(mat);
        f.verts.resize(size_t(C));
        for (int64_t k = 0; k < C; ++k) {
            const int64_t v = in.Int();
            if (v < 0 || v >= V) return false;
            f.verts[size_t(k)] = int32_t(v);
        }
        f.uvs.resize(size_t(2 * C));
        for (int64_t k = 0; k < 2 * C; ++k) f.uvs[size_t(k)] = in.Real();
        const int64_t M = in.Int();
        if (M != 0 && M != C) return false;
        f.normals.resize(size_t(M));
        for (int64_t k = 0; k < M && in.ok; ++k) {
            f.normals[size_t(k)].x = in.Real();
            f.normals[size_t(k)].y = in.Real();
            f.normals[size_t(k)].z = in.Real();
        }
        if (!in.ok) return false;
        m.faces.push_back(std::move(f));
    }
    if (!in.ok) return false;

    // Values the grammar admits but the operations cannot meet.
    if (m.select_mode < 1 || m.select_mode > 7) m.select_mode = 1;
    const int64_t active_limit = m.active_kind == 0 ? V : m.active_kind == 1 ? E : m.active_kind == 2 ? G : 0;
    if (m.active_index < 0 || m.active_index >= active_limit) m.active_kind = m.active_index = -1;
    if (!m.has_custom_normals)
        for (MeshFace& f : m.faces) f.normals.clear();
    // A deletion mark belongs inside one operation; read from a text it would
    // make the next compaction drop live elements.
    for (MeshVert& v : m.verts) v.flags &= ~FLAG_DELETED;
    for (MeshEdge& e : m.edges) e.flags &= ~FLAG_DELETED;
    for (MeshFace& f : m.faces) f.flags &= ~uint32_t(FLAG_DELETED);

    // Self-loop or repeated edges and repeated corners are cleaned by a
    // compaction that keeps every loose edge; a sound text skips it. Both
    // checks run on the per-vertex edge lists (no lookup per corner).
    m.RebuildTopology();
    bool defect = false;
    for (size_t i = 0; i < m.edges.size() && !defect; ++i) {
        const MeshEdge& e = m.edges[i];
        if (e.vert_a == e.vert_b || m.FindEdge(e.vert_a, e.vert_b) != int32_t(i)) defect = true;
    }
    for (size_t i = 0; i < m.faces.size() && !defect; ++i) {
        const std::vector<int32_t>& c = m.faces[i].verts;
        for (size_t k = 0; k < c.size(); ++k)
            if (c[k] == c[(k + 1) % c.size()]) defect = true;
    }
    if (defect) {
        const int32_t kind = m.active_kind, index = m.active_index;
        m.edge_was_loose.assign(m.edges.size(), 1);
        m.Compact();
        // The compaction renumbers faces and edges; a vertex stays put.
        if (kind == 0) m.active_kind = kind, m.active_index = index;
    } else {
        // Sides without an edge get one, in face and corner order.
        EdgeMap added;
        for (const MeshFace& f : m.faces) {
            const size_t n = f.verts.size();
            for (size_t k = 0; k < n; ++k) {
                const int32_t a = f.verts[k], b = f.verts[(k + 1) % n];
                if (m.FindEdge(a, b) >= 0) continue;
                if (added.Insert(EdgeKeyOf(a, b), int32_t(m.edges.size()))) m.edges.push_back({a, b, 0});
            }
        }
    }

    m.undo_stack.swap(undo_stack);
    m.redo_stack.swap(redo_stack);
    m.InvalidateTopology();
    *this = std::move(m);
    return true;
}

}  // namespace CppProject
