// Selection of vertices, edges and faces: the flush rules that keep the three
// kinds consistent under the select mode, and the selection operations.
#include "runtime/natives/mesh/edit_mesh.h"

#include <algorithm>

namespace CppProject {

namespace {

inline bool Sel(int32_t flags) { return (flags & FLAG_SELECTED) != 0; }
inline bool Hid(int32_t flags) { return (flags & FLAG_HIDDEN) != 0; }
template <class T> inline void SetSel(T& flags, bool s) {
    if (s) flags |= T(FLAG_SELECTED);
    else flags &= ~T(FLAG_SELECTED);
}

}  // namespace

// Vertex mode: the vertex bit is set; edge mode: only the edge bit of the
// two; face mode: neither.
static bool VertexMode(int32_t m) { return (m & 1) != 0; }
static bool EdgeMode(int32_t m) { return (m & 1) == 0 && (m & 2) != 0; }

void EditMesh::FlushFromVerts() {
    for (MeshEdge& e : edges) {
        bool s = !Hid(e.flags) && Sel(verts[size_t(e.vert_a)].flags) && Sel(verts[size_t(e.vert_b)].flags);
        SetSel(e.flags, s);
    }
    for (MeshFace& f : faces) {
        bool s = !Hid(int32_t(f.flags));
        for (int32_t v : f.verts)
            if (s && !Sel(verts[size_t(v)].flags)) s = false;
        SetSel(f.flags, s);
    }
}

void EditMesh::FlushFromEdges() {
    RebuildTopology();
    std::vector<uint8_t> has_edge(verts.size(), 0);
    for (const MeshEdge& e : edges) has_edge[size_t(e.vert_a)] = has_edge[size_t(e.vert_b)] = 1;
    for (size_t i = 0; i < verts.size(); ++i)
        if (has_edge[i]) SetSel(verts[i].flags, false);
    for (const MeshEdge& e : edges)
        if (Sel(e.flags)) {
            verts[size_t(e.vert_a)].flags |= FLAG_SELECTED;
            verts[size_t(e.vert_b)].flags |= FLAG_SELECTED;
        }
    for (MeshFace& f : faces) {
        bool s = !Hid(int32_t(f.flags));
        const size_t n = f.verts.size();
        for (size_t k = 0; s && k < n; ++k) {
            int32_t e = FindEdge(f.verts[k], f.verts[(k + 1) % n]);
            if (e < 0 || !Sel(edges[size_t(e)].flags)) s = false;
        }
        SetSel(f.flags, s);
    }
}

void EditMesh::FlushFromFaces() {
    RebuildTopology();
    for (size_t i = 0; i < verts.size(); ++i)
        if (!vert_faces[i].empty()) SetSel(verts[i].flags, false);
    for (size_t i = 0; i < edges.size(); ++i)
        if (!edge_faces[i].empty()) SetSel(edges[i].flags, false);
    for (const MeshFace& f : faces) {
        if (!Sel(int32_t(f.flags))) continue;
        const size_t n = f.verts.size();
        for (size_t k = 0; k < n; ++k) {
            verts[size_t(f.verts[k])].flags |= FLAG_SELECTED;
            int32_t e = FindEdge(f.verts[k], f.verts[(k + 1) % n]);
            if (e >= 0) edges[size_t(e)].flags |= FLAG_SELECTED;
        }
    }
}

void EditMesh::FlushSelection() {
    if (VertexMode(select_mode)) {
        FlushFromVerts();
    } else if (EdgeMode(select_mode)) {
        FlushFromEdges();
    } else {
        for (MeshFace& f : faces) {
            if (Hid(int32_t(f.flags))) continue;
            bool all = true;
            for (int32_t v : f.verts)
                if (!Sel(verts[size_t(v)].flags)) { all = false; break; }
            if (all) f.flags |= FLAG_SELECTED;
        }
        FlushFromFaces();
    }
}

void EditMesh::SelectFromEdges() {
    for (MeshVert& v : verts) SetSel(v.flags, false);
    for (const MeshEdge& e : edges)
        if (Sel(e.flags)) {
            verts[size_t(e.vert_a)].flags |= FLAG_SELECTED;
            verts[size_t(e.vert_b)].flags |= FLAG_SELECTED;
        }
    if (VertexMode(select_mode)) {
        FlushFromVerts();
    } else {
        FlushFromEdges();
        if (!EdgeMode(select_mode)) FlushFromFaces();
    }
}

void EditMesh::SelectFromFaces() {
    RebuildTopology();
    for (MeshVert& v : verts) SetSel(v.flags, false);
    for (MeshEdge& e : edges) SetSel(e.flags, false);
    for (const MeshFace& f : faces) {
        if (!Sel(int32_t(f.flags))) continue;
        const size_t n = f.verts.size();
        for (size_t k = 0; k < n; ++k) {
            verts[size_t(f.verts[k])].flags |= FLAG_SELECTED;
            int32_t e = FindEdge(f.verts[k], f.verts[(k + 1) % n]);
            if (e >= 0) edges[size_t(e)].flags |= FLAG_SELECTED;
        }
    }
    if (VertexMode(select_mode)) FlushFromVerts();
}

void EditMesh::DeselectAll() {
    for (MeshVert& v : verts) SetSel(v.flags, false);
    for (MeshEdge& e : edges) SetSel(e.flags, false);
    for (MeshFace& f : faces) SetSel(f.flags, false);
}

std::vector<int32_t> EditMesh::SelectedVerts() const {
    std::vector<int32_t> r;
    for (size_t i = 0; i < verts.size(); ++i)
        if ((verts[i].flags & 3) == 1) r.push_back(int32_t(i));
    return r;
}

std::vector<int32_t> EditMesh::SelectedEdges() const {
    std::vector<int32_t> r;
    for (size_t i = 0; i < edges.size(); ++i)
        if ((edges[i].flags & 3) == 1) r.push_back(int32_t(i));
    return r;
}

std::vector<int32_t> EditMesh::SelectedFaces() const {
    std::vector<int32_t> r;
    for (size_t i = 0; i < faces.size(); ++i)
        if ((faces[i].flags & 3) == 1) r.push_back(int32_t(i));
    return r;
}

int32_t EditMesh::SetSelectMode(int32_t mode) {
    if (mode < 1 || mode > 7 || mode == select_mode) return select_mode;
    const int32_t old = select_mode;
    select_mode = mode;
    if ((mode & 1) || !(old & 1)) FlushSelection();
    else if (mode & 2) SelectFromEdges();
    else SelectFromFaces();
    return select_mode;
}

bool EditMesh::SelectElement(int32_t kind, int32_t index, bool s) {
    if (index < 0) return false;
    const size_t i = size_t(index);
    if (kind == 0) {
        if (i >= verts.size() || Hid(verts[i].flags)) return false;
    } else if (kind == 1) {
        if (i >= edges.size() || Hid(edges[i].flags)) return false;
    } else if (kind == 2) {
        if (i >= faces.size() || Hid(int32_t(faces[i].flags))) return false;
    } else {
        return false;
    }
    RebuildTopology();
    const bool vmode = VertexMode(select_mode), emode = EdgeMode(select_mode);
    if (kind == 0) {
        SetSel(verts[i].flags, s);
        if (vmode) {
            FlushFromVerts();
        } else if (emode) {
            for (int32_t e : vert_edges[i]) SetSel(edges[size_t(e)].flags, s);
            SelectFromEdges();
        } else {
            for (int32_t e : vert_edges[i]) SetSel(edges[size_t(e)].flags, s);
            for (int32_t f : vert_faces[i]) SetSel(faces[size_t(f)].flags, s);
            SelectFromFaces();
        }
    } else if (kind == 1) {
        MeshEdge& e = edges[i];
        SetSel(e.flags, s);
        if (vmode) {
            SetSel(verts[size_t(e.vert_a)].flags, s);
            SetSel(verts[size_t(e.vert_b)].flags, s);
            FlushFromVerts();
        } else if (emode) {
            SelectFromEdges();
        } else {
            for (int32_t f : edge_faces[i]) SetSel(faces[size_t(f)].flags, s);
            SelectFromFaces();
        }
    } else {
        MeshFace& f = faces[i];
        SetSel(f.flags, s);
        if (vmode) {
            for (int32_t v : f.verts) SetSel(verts[size_t(v)].flags, s);
            FlushFromVerts();
        } else if (emode) {
            const size_t n = f.verts.size();
            for (size_t k = 0; k < n; ++k) {
                int32_t e = FindEdge(f.verts[k], f.verts[(k + 1) % n]);
                if (e >= 0) SetSel(edges[size_t(e)].flags, s);
            }
            SelectFromEdges();
        } else {
            SelectFromFaces();
        }
    }
    if (s) {
        active_kind = kind;
        active_index = index;
    } else if (active_kind == kind && active_index == index) {
        active_kind = -1;
        active_index = -1;
    }
    return true;
}

int32_t EditMesh::SelectAll(int32_t action) {
    auto apply = [action](auto& flags) {
        using T = std::remove_reference_t<decltype(flags)>;
        if (flags & T(FLAG_HIDDEN)) flags &= ~T(FLAG_SELECTED);
        else if (action == 1) flags |= T(FLAG_SELECTED);
        else if (action == 2) flags ^= T(FLAG_SELECTED);
        else flags &= ~T(FLAG_SELECTED);
    };
    for (MeshVert& v : verts) apply(v.flags);
    for (MeshEdge& e : edges) apply(e.flags);
    for (MeshFace& f : faces) apply(f.flags);
    if (action == 2) {
        if (VertexMode(select_mode)) FlushFromVerts();
        else if (EdgeMode(select_mode)) SelectFromEdges();
        else SelectFromFaces();
    }
    if (action != 1) {
        active_kind = -1;
        active_index = -1;
    }
    return int32_t(SelectedVerts().size());
}

int32_t EditMesh::SelectLinked() {
    RebuildTopology();
    std::vector<uint8_t> reached(verts.size(), 0);
    std::vector<int32_t> stack;
    for (size_t i = 0; i < verts.size(); ++i)
        if ((verts[i].flags & 3) == 1) {
            reached[i] = 1;
            stack.push_back(int32_t(i));
        }
    int32_t count = int32_t(stack.size());
    while (!stack.empty()) {
        int32_t v = stack.back();
        stack.pop_back();
        for (int32_t ei : vert_edges[size_t(v)]) {
            const MeshEdge& e = edges[size_t(ei)];
            if (Hid(e.flags)) continue;
            int32_t o = e.vert_a == v ? e.vert_b : e.vert_a;
            if (reached[size_t(o)] || Hid(verts[size_t(o)].flags)) continue;
            reached[size_t(o)] = 1;
            ++count;
            stack.push_back(o);
        }
    }
    for (size_t i = 0; i < verts.size(); ++i)
        if (reached[i]) verts[i].flags |= FLAG_SELECTED;
    FlushFromVerts();
    if (EdgeMode(select_mode)) FlushFromEdges();
    else if (!VertexMode(select_mode)) FlushFromFaces();
    return count;
}

std::vector<int32_t> EditMesh::EdgeLoop(int32_t e0) {
    RebuildTopology();
    std::vector<int32_t> result;
    if (e0 < 0 || size_t(e0) >= edges.size()) return result;
    const bool boundary = edge_faces[size_t(e0)].size() == 1;
    std::vector<uint8_t> visited(edges.size(), 0);
    visited[size_t(e0)] = 1;

    auto shares_face = [&](int32_t x, int32_t y) {
        for (int32_t fa : edge_faces[size_t(x)])
            for (int32_t fb : edge_faces[size_t(y)])
                if (fa == fb) return true;
        return false;
    };
    auto walk = [&](int32_t a, int32_t c, std::vector<int32_t>& out) {
        while (true) {
            int32_t next = -1;
            auto around = vert_edges[size_t(a)];
            if (boundary) {
                int32_t count = 0;
                for (int32_t e : around)
                    if (e != c && edge_faces[size_t(e)].size() == 1) { ++count; next = e; }
                if (count != 1) next = -1;
            } else {
                if (around.size() != 4) return;
                for (int32_t e : around)
                    if (edge_faces[size_t(e)].size() != 2) return;
                for (int32_t e : around)
                    if (e != c && !shares_face(e, c)) next = e;
            }
            if (next < 0 || visited[size_t(next)]) return;
            visited[size_t(next)] = 1;
            out.push_back(next);
            const MeshEdge& ne = edges[size_t(next)];
            a = ne.vert_a == a ? ne.vert_b : ne.vert_a;
            c = next;
        }
    };
    std::vector<int32_t> first, second;
    walk(edges[size_t(e0)].vert_b, e0, first);
    walk(edges[size_t(e0)].vert_a, e0, second);
    result.assign(second.rbegin(), second.rend());
    result.push_back(e0);
    result.insert(result.end(), first.begin(), first.end());
    return result;
}

void EditMesh::EdgeRing(int32_t e0, std::vector<int32_t>& ring_edges, std::vector<int32_t>& ring_faces, bool& closed) {
    RebuildTopology();
    ring_edges.clear();
    ring_faces.clear();
    closed = false;
    if (e0 < 0 || size_t(e0) >= edges.size()) return;
    std::vector<uint8_t> crossed(faces.size(), 0);

    auto walk = [&](int32_t start_face, std::vector<int32_t>& out_e, std::vector<int32_t>& out_f) {
        int32_t F = start_face, c = e0;
        while (true) {
            if (crossed[size_t(F)]) return;
            const MeshFace& f = faces[size_t(F)];
            if (f.verts.size() != 4 || Hid(int32_t(f.flags))) return;
            const MeshEdge& ce = edges[size_t(c)];
            const EdgeKey ck = EdgeKeyOf(ce.vert_a, ce.vert_b);
            static const int kSides[4][2] = {{3, 0}, {2, 3}, {1, 2}, {0, 1}};
            int side = -1;
            for (int s = 0; s < 4; ++s)
                if (EdgeKeyOf(f.verts[size_t(kSides[s][0])], f.verts[size_t(kSides[s][1])]) == ck) { side = s; break; }
            if (side < 0) return;
            crossed[size_t(F)] = 1;
            out_f.push_back(F);
            const int k = kSides[side][0];
            int32_t opposite = FindEdge(f.verts[size_t((k + 2) % 4)], f.verts[size_t((k + 3) % 4)]);
            if (opposite < 0) return;
            if (opposite == e0) {
                closed = true;
                return;
            }
            out_e.push_back(opposite);
            auto ef = edge_faces[size_t(opposite)];
            if (ef.size() != 2) return;
            int32_t next = ef[0] != F ? ef[0] : ef[1];
            if (ef[0] != F && ef[1] != F) next = ef[0];
            F = next;
            c = opposite;
        }
    };
    auto start = edge_faces[size_t(e0)];
    std::vector<int32_t> e1, f1, e2, f2;
    if (!start.empty()) walk(start[0], e1, f1);
    if (start.size() >= 2 && !closed) walk(start[1], e2, f2);
    ring_edges.assign(e2.rbegin(), e2.rend());
    ring_edges.push_back(e0);
    ring_edges.insert(ring_edges.end(), e1.begin(), e1.end());
    ring_faces.assign(f2.rbegin(), f2.rend());
    ring_faces.insert(ring_faces.end(), f1.begin(), f1.end());
}

int32_t EditMesh::SelectEdges(const std::vector<int32_t>& list, bool extend) {
    if (!extend) DeselectAll();
    for (int32_t ei : list) {
        if (ei < 0 || size_t(ei) >= edges.size()) continue;
        MeshEdge& e = edges[size_t(ei)];
        e.flags |= FLAG_SELECTED;
        verts[size_t(e.vert_a)].flags |= FLAG_SELECTED;
        verts[size_t(e.vert_b)].flags |= FLAG_SELECTED;
    }
    if (VertexMode(select_mode)) FlushFromVerts();
    else if (EdgeMode(select_mode)) FlushFromEdges();
    else FlushSelection();
    return int32_t(list.size());
}

int32_t EditMesh::GrowSelection(bool grow) {
    RebuildTopology();
    std::vector<uint8_t> in_s(verts.size(), 0);
    for (size_t i = 0; i < verts.size(); ++i) in_s[i] = (verts[i].flags & 3) == 1;
    std::vector<uint8_t> next = in_s;
    for (size_t i = 0; i < verts.size(); ++i) {
        if (!in_s[i]) continue;
        if (grow) {
            for (int32_t f : vert_faces[i])
                if (!Hid(int32_t(faces[size_t(f)].flags)))
                    for (int32_t v : faces[size_t(f)].verts) next[size_t(v)] = 1;
            for (int32_t e : vert_edges[i])
                if (edge_faces[size_t(e)].empty()) {
                    next[size_t(edges[size_t(e)].vert_a)] = 1;
                    next[size_t(edges[size_t(e)].vert_b)] = 1;
                }
        } else {
            bool leave = false;
            for (int32_t f : vert_faces[i])
                for (int32_t v : faces[size_t(f)].verts)
                    if (!in_s[size_t(v)]) leave = true;
            for (int32_t e : vert_edges[i])
                if (!in_s[size_t(edges[size_t(e)].vert_a)] || !in_s[size_t(edges[size_t(e)].vert_b)]) leave = true;
            if (leave) next[i] = 0;
        }
    }
    int32_t count = 0;
    for (size_t i = 0; i < verts.size(); ++i) {
        bool s = next[i] && !Hid(verts[i].flags);
        SetSel(verts[i].flags, s);
        count += s;
    }
    FlushFromVerts();
    if (EdgeMode(select_mode)) SelectFromEdges();
    else if (!VertexMode(select_mode)) SelectFromFaces();
    return count;
}

int32_t EditMesh::Hide(bool unselected) {
    RebuildTopology();
    auto to_hide = [unselected](int32_t flags) { return Sel(flags) != unselected; };
    int32_t count = 0;
    for (MeshFace& f : faces) {
        if (!to_hide(int32_t(f.flags)) || Hid(int32_t(f.flags))) continue;
        f.flags = (f.flags & ~uint32_t(FLAG_SELECTED)) | uint32_t(FLAG_HIDDEN);
        ++count;
    }
    for (MeshEdge& e : edges)
        if (to_hide(e.flags)) e.flags = (e.flags & ~FLAG_SELECTED) | FLAG_HIDDEN;
    for (MeshVert& v : verts)
        if (to_hide(v.flags)) v.flags = (v.flags & ~FLAG_SELECTED) | FLAG_HIDDEN;
    for (const MeshFace& f : faces) {
        if (Hid(int32_t(f.flags))) continue;
        const size_t n = f.verts.size();
        for (size_t k = 0; k < n; ++k) {
            verts[size_t(f.verts[k])].flags &= ~FLAG_HIDDEN;
            int32_t e = FindEdge(f.verts[k], f.verts[(k + 1) % n]);
            if (e >= 0) edges[size_t(e)].flags &= ~FLAG_HIDDEN;
        }
    }
    if (unselected) FlushSelection();
    else DeselectAll();
    projection_valid = 0;
    return count;
}

int32_t EditMesh::Reveal() {
    int32_t count = 0;
    auto show = [&count](auto& flags) {
        using T = std::remove_reference_t<decltype(flags)>;
        if (!(flags & T(FLAG_HIDDEN))) return;
        flags = (flags & ~T(FLAG_HIDDEN)) | T(FLAG_SELECTED);
        ++count;
    };
    for (MeshVert& v : verts) show(v.flags);
    for (MeshEdge& e : edges) show(e.flags);
    for (MeshFace& f : faces) show(f.flags);
    FlushSelection();
    projection_valid = 0;
    return count;
}

}  // namespace CppProject
