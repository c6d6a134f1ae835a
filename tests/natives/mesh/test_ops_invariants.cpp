// Every operation, chained on varied meshes and random selections, leaves a
// structurally sound mesh (indexes in range, no repeated corners, one edge per
// face side, no self-loop or duplicate edges).
#include "tests/natives/mesh/test_ops_fixtures.h"

#include <functional>
#include <random>

namespace CppProject::OpsTest {
namespace {

using Rng = std::mt19937;

EditMesh Shape(int which) {
    EditMesh m;
    const MeshMatrix id = MeshMatrixIdentity();
    switch (which) {
        case 0: m = Cube(); break;
        case 1: m = Grid(3, 3, 3.0); break;
        case 2: m.AddPrimitive("ico_sphere", {1}, id); break;
        case 3: m.AddPrimitive("torus", {6, 4}, id); break;
        case 4: m.AddPrimitive("cylinder", {6}, id); break;
        case 5:
            m.AddPrimitive("circle", {6, 0.5, 0}, id);  // loose outline edges
            m.AddPrimitive("cone", {5}, MeshMatrixTranslate({2, 0, 0}));
            m.AddVert({5, 5, 5}, 0);
            break;
        default:
            m.AddPrimitive("uv_sphere", {6, 4}, id);
            m.AddPrimitive("grid", {2, 2}, MeshMatrixTranslate({0, 0.2, 0}));  // overlapping, not joined
            break;
    }
    m.DeselectAll();
    return m;
}

void RandomSelection(EditMesh& m, Rng& rng) {
    static const int32_t modes[] = {1, 2, 4, 7};
    std::uniform_int_distribution<int> pick(0, 3);
    std::bernoulli_distribution take(0.35);
    m.select_mode = modes[pick(rng)];
    m.DeselectAll();
    if (m.select_mode & 1) {
        for (MeshVert& v : m.verts)
            if (take(rng)) v.flags |= FLAG_SELECTED;
        m.FlushFromVerts();
    } else if (m.select_mode & 2) {
        for (MeshEdge& e : m.edges)
            if (take(rng)) e.flags |= FLAG_SELECTED;
        m.SelectFromEdges();
    } else {
        for (MeshFace& f : m.faces)
            if (take(rng)) f.flags |= FLAG_SELECTED;
        m.SelectFromFaces();
    }
}

using Op = std::function<void(EditMesh&, Rng&)>;

std::vector<std::pair<const char*, Op>> Operations() {
    auto uniform = [](Rng& rng, double a, double b) { return std::uniform_real_distribution<double>(a, b)(rng); };
    return {
        {"extrude", [](EditMesh& m, Rng&) { MeshExtrude(m, 0.3); }},
        {"duplicate", [](EditMesh& m, Rng&) { MeshDuplicate(m); }},
        {"inset region", [](EditMesh& m, Rng&) { MeshInset(m, 0.05, 0.02, false); }},
        {"inset individual", [](EditMesh& m, Rng&) { MeshInset(m, 0.05, 0.0, true); }},
        {"loop cut", [](EditMesh& m, Rng& rng) {
             if (!m.edges.empty()) MeshLoopCut(m, int32_t(rng() % m.edges.size()), 1 + int32_t(rng() % 3));
         }},
        {"subdivide", [](EditMesh& m, Rng& rng) { MeshSubdivide(m, 1 + int32_t(rng() % 3)); }},
        {"merge at centre", [](EditMesh& m, Rng&) { MeshMerge(m, 0, 0.0); }},
        {"merge by distance", [](EditMesh& m, Rng&) { MeshMerge(m, 1, 0.4); }},
        {"dissolve", [](EditMesh& m, Rng& rng) { MeshDissolve(m, int32_t(rng() % 4) - 1); }},
        {"delete", [](EditMesh& m, Rng& rng) { MeshDelete(m, int32_t(rng() % 7) - 1); }},
        {"fill", [](EditMesh& m, Rng&) { MeshFill(m); }},
        {"bridge", [](EditMesh& m, Rng&) { MeshBridge(m); }},
        {"flip", [](EditMesh& m, Rng&) { MeshFlipSelected(m); }},
        {"recalc", [](EditMesh& m, Rng& rng) { MeshRecalcNormals(m, rng() % 2); }},
        {"split", [](EditMesh& m, Rng&) { MeshSplit(m); }},
        {"mirror copy", [](EditMesh& m, Rng& rng) { MeshMirror(m, int32_t(rng() % 3), 0.0, true, 0.01); }},
        {"mirror in place", [](EditMesh& m, Rng& rng) { MeshMirror(m, int32_t(rng() % 3), 0.1, false, 0.0); }},
        {"triangulate", [](EditMesh& m, Rng&) { MeshTriangulate(m); }},
        {"bisect", [=](EditMesh& m, Rng& rng) {
             MeshBisect(m, {uniform(rng, -0.3, 0.3), uniform(rng, -0.3, 0.3), 0},
                        {uniform(rng, -1, 1), uniform(rng, -1, 1), uniform(rng, -1, 1)}, rng() % 2);
         }},
        {"bevel", [](EditMesh& m, Rng& rng) { MeshBevel(m, 0.05, 1 + int32_t(rng() % 3)); }},
        {"select similar", [](EditMesh& m, Rng& rng) {
             static const int32_t kinds[] = {0, 1, 2, 3, 4, 10, 11, 12, 13, 14, 20, 21, 22};
             MeshSelectSimilar(m, kinds[rng() % 13], 10.0);
         }},
        {"knife", [=](EditMesh& m, Rng& rng) {
             MeshMatrix view = MeshMatrixIdentity();
             view[0] = view[5] = view[10] = 0.4;
             std::vector<double> reals;
             for (int i = 0; i < 3; ++i)
                 reals.insert(reals.end(), {-1, -1, 0, uniform(rng, -2, 2), uniform(rng, -2, 2), 0});
             MeshKnife(m, view, 200, 200, reals, rng() % 2);
         }},
        {"separate and join back", [](EditMesh& m, Rng&) {
             EditMesh part;
             MeshSeparate(m, part);
             ExpectValid(part, "separated part");
             MeshJoin(m, part, MeshMatrixTranslate({0, 0, 0.5}));
         }},
    };
}

TEST(MeshOpsInvariants, ChainedOperationsKeepTheMeshSound) {
    const auto ops = Operations();
    Rng rng(20261217);
    for (int shape = 0; shape < 7; ++shape) {
        for (int trial = 0; trial < 30; ++trial) {
            EditMesh m = Shape(shape);
            if (trial % 5 == 4) {  // some hidden elements as well
                RandomSelection(m, rng);
                m.Hide(false);
            }
            for (int step = 0; step < 4; ++step) {
                RandomSelection(m, rng);
                const auto& [name, op] = ops[rng() % ops.size()];
                op(m, rng);
                ExpectValid(m, std::string(name) + " on shape " + std::to_string(shape) + ", trial " +
                                   std::to_string(trial) + ", step " + std::to_string(step));
                if (HasFatalFailure()) return;
            }
        }
    }
}

// Every operation at least once on every shape with everything selected.
TEST(MeshOpsInvariants, EachOperationOnEachShape) {
    Rng rng(7);
    for (const auto& [name, op] : Operations()) {
        for (int shape = 0; shape < 7; ++shape) {
            EditMesh m = Shape(shape);
            m.select_mode = 7;
            m.SelectAll(1);
            op(m, rng);
            ExpectValid(m, std::string(name) + " on shape " + std::to_string(shape));
            if (HasFatalFailure()) return;
        }
    }
}

}  // namespace
}  // namespace CppProject::OpsTest
