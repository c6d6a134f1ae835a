// Compaction checked against a plain transcription of its rules on random,
// messy meshes (deleted elements, repeated and self-loop edges, repeated and
// out-of-range corners, loose edges with and without their marks).
#include "tests/natives/mesh/mesh_fixtures.h"

#include <gtest/gtest.h>

#include <random>
#include <set>

using namespace CppProject;

namespace {

struct Result {
    VertexRemap remap;
    std::vector<std::vector<int32_t>> faces;
    std::vector<std::vector<double>> uvs;
    std::vector<std::tuple<int32_t, int32_t, int32_t>> edges;
};

// The rules step by step with ordinary containers.
Result Reference(const EditMesh& m) {
    Result r;
    const size_t old_nv = m.verts.size();
    r.remap.assign(old_nv, -1);
    int32_t nv = 0;
    for (size_t i = 0; i < old_nv; ++i)
        if (!(m.verts[i].flags & FLAG_DELETED)) r.remap[i] = nv++;
    for (const MeshFace& f : m.faces) {
        if (f.flags & FLAG_DELETED) continue;
        std::vector<int32_t> c;
        std::vector<double> uv;
        for (size_t k = 0; k < f.verts.size(); ++k) {
            const int32_t v = f.verts[k];
            if (v < 0 || size_t(v) >= old_nv || r.remap[size_t(v)] < 0) continue;
            if (!c.empty() && c.back() == r.remap[size_t(v)]) continue;
            c.push_back(r.remap[size_t(v)]);
            uv.push_back(2 * k < f.uvs.size() ? f.uvs[2 * k] : 0.0);
            uv.push_back(2 * k + 1 < f.uvs.size() ? f.uvs[2 * k + 1] : 0.0);
        }
        while (c.size() >= 2 && c.back() == c.front()) {
            c.pop_back();
            uv.resize(uv.size() - 2);
        }
        if (c.size() < 3) continue;
        r.faces.push_back(c);
        r.uvs.push_back(uv);
    }
    std::set<EdgeKey> sides, kept;
    for (const auto& c : r.faces)
        for (size_t k = 0; k < c.size(); ++k) sides.insert(EdgeKeyOf(c[k], c[(k + 1) % c.size()]));
    for (size_t i = 0; i < m.edges.size(); ++i) {
        const MeshEdge& e = m.edges[i];
        if (e.flags & FLAG_DELETED) continue;
        if (e.vert_a < 0 || size_t(e.vert_a) >= old_nv || e.vert_b < 0 || size_t(e.vert_b) >= old_nv) continue;
        const int32_t a = r.remap[size_t(e.vert_a)], b = r.remap[size_t(e.vert_b)];
        if (a < 0 || b < 0 || a == b || kept.count(EdgeKeyOf(a, b))) continue;
        const bool loose = i < m.edge_was_loose.size() && m.edge_was_loose[i];
        if (!sides.count(EdgeKeyOf(a, b)) && !(e.flags & EDGE_KEEP_LOOSE) && !loose) continue;
        kept.insert(EdgeKeyOf(a, b));
        r.edges.emplace_back(a, b, e.flags & ~(EDGE_KEEP_LOOSE | FLAG_TAG));
    }
    for (const auto& c : r.faces)
        for (size_t k = 0; k < c.size(); ++k) {
            const int32_t a = c[k], b = c[(k + 1) % c.size()];
            if (kept.insert(EdgeKeyOf(a, b)).second) r.edges.emplace_back(a, b, 0);
        }
    return r;
}

}  // namespace

TEST(EditMeshCompact, MatchesThePlainRulesOnMessyMeshes) {
    std::mt19937 rng(7);
    auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    for (int round = 0; round < 400; ++round) {
        EditMesh m;
        const int nv = pick(0, 30);
        for (int i = 0; i < nv; ++i) m.AddVert({double(i), 0, 0}, pick(0, 9) == 0 ? FLAG_DELETED : pick(0, 3));
        const int nf = pick(0, 25);
        for (int f = 0; f < nf; ++f) {
            std::vector<int32_t> c;
            const int n = pick(1, 7);
            for (int k = 0; k < n; ++k) {
                const int roll = pick(0, 15);
                c.push_back(roll == 0 ? nv + pick(0, 3) : roll == 1 ? -1 : roll <= 3 && !c.empty() ? c.back() : pick(0, std::max(0, nv - 1)));
            }
            std::vector<double> uv;
            for (int k = 0; k < 2 * n - pick(0, 1) * pick(0, 2); ++k) uv.push_back(double(pick(0, 100)));
            MeshFace face;
            face.verts = c;
            face.uvs = uv;
            face.flags = pick(0, 8) == 0 ? uint32_t(FLAG_DELETED) : uint32_t(pick(0, 3));
            m.faces.push_back(face);
        }
        const int ne = pick(0, 30);
        for (int i = 0; i < ne; ++i) {
            const int32_t a = pick(0, 20) == 0 ? nv + 2 : pick(0, std::max(0, nv - 1));
            const int32_t b = pick(0, 10) == 0 ? a : pick(0, std::max(0, nv - 1));
            int32_t flags = pick(0, 15);
            if (pick(0, 3) == 0) flags |= EDGE_KEEP_LOOSE;
            if (pick(0, 8) == 0) flags |= FLAG_DELETED;
            if (pick(0, 4) == 0) flags |= FLAG_TAG;
            m.edges.push_back({a, b, flags});
        }
        for (int i = 0; i < ne; ++i)
            if (pick(0, 1)) m.edge_was_loose.push_back(uint8_t(pick(0, 1)));

        const Result want = Reference(m);
        EditMesh got = m;
        SCOPED_TRACE("round " + std::to_string(round));
        ASSERT_EQ(got.Compact(), want.remap);
        ASSERT_EQ(got.faces.size(), want.faces.size());
        for (size_t f = 0; f < want.faces.size(); ++f) {
            EXPECT_EQ(got.faces[f].verts, want.faces[f]);
            EXPECT_EQ(got.faces[f].uvs, want.uvs[f]);
        }
        ASSERT_EQ(got.edges.size(), want.edges.size());
        for (size_t e = 0; e < want.edges.size(); ++e) {
            EXPECT_EQ(got.edges[e].vert_a, std::get<0>(want.edges[e]));
            EXPECT_EQ(got.edges[e].vert_b, std::get<1>(want.edges[e]));
            EXPECT_EQ(got.edges[e].flags, std::get<2>(want.edges[e]));
        }
        got.materials.emplace_back();
        for (MeshFace& f : got.faces) f.material = 0;
        EXPECT_EQ(MeshFixtures::BrokenInvariant(got), "");
    }
}
