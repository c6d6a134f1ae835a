// MeshText writing and reading, the undo history built on it, and the
// statistics.
#include "tests/natives/mesh/mesh_fixtures.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstring>

using namespace CppProject;

namespace {

int Lines(const std::string& s) { return int(std::count(s.begin(), s.end(), '\n')); }

// A mesh using every field: materials with odd names, flags, active element,
// custom normals, a loose edge and awkward numbers.
EditMesh Rich() {
    EditMesh m = MeshFixtures::Cube(2);
    m.materials = {"", "Red Brick", "Zie\xC3\x9F" "e%/n"};
    m.mtllib = "my lib.mtl";
    m.faces[1].material = 1;
    m.faces[2].material = 2;
    m.faces[3].smooth = 1;
    m.verts[0].SetPos({0.1, -1e-300, 1e300});
    m.verts[1].x = -0.0;
    m.verts[2].flags = FLAG_SELECTED | FLAG_HIDDEN;
    m.edges[3].flags = EDGE_SEAM | EDGE_SHARP;
    m.faces[4].flags = FLAG_SELECTED;
    m.faces[5].uvs[3] = 1.0 / 3.0;
    m.has_custom_normals = 1;
    m.faces[0].normals = {{1, 0, 0}, {0.6, 0.8, 0}, {1, 0, 0}, {1, 0, 0}};
    m.AddVert({7, 7, 7}, 0);
    m.AddVert({8, 7, 7}, 0);
    m.AddEdge(8, 9, 0);
    m.edges.back().flags = FLAG_SELECTED;  // loose, kept as it is
    m.select_mode = 6;
    m.active_kind = 1;
    m.active_index = 2;
    return m;
}

}  // namespace

TEST(MeshText, EmptyMeshIsSevenLines) {
    EditMesh m;
    const std::string t = m.WriteText();
    EXPECT_EQ(t, "zbmesh 1\nmode 1 -1 -1 0\nlib n\nmats 0\nverts 0\nedges 0\nfaces 0\n");
    EXPECT_EQ(Lines(t), 7);
    EditMesh r = MeshFixtures::Cube();
    ASSERT_TRUE(r.ReadText(t));
    EXPECT_TRUE(r.verts.empty());
    EXPECT_TRUE(r.faces.empty());
}

TEST(MeshText, NumbersAndNames) {
    EditMesh m;
    m.materials = {"Red Brick", "\xC3\xA9"};
    m.AddVert({0.1, 1.5, 0.00001}, 0);
    const std::string t = m.WriteText();
    EXPECT_NE(t.find("mats 2 nRed%20Brick n%C3%A9\n"), std::string::npos);
    EXPECT_NE(t.find("\n0.10000000000000001 1.5 1.0000000000000001e-05 0\n"), std::string::npos);

    // The C locale's digits whatever the process locale says.
    const char* old = std::setlocale(LC_NUMERIC, nullptr);
    const std::string saved = old ? old : "C";
    if (std::setlocale(LC_NUMERIC, "de_DE.UTF-8") || std::setlocale(LC_NUMERIC, "fr_FR.UTF-8")) {
        EXPECT_EQ(m.WriteText(), t);
        EditMesh r;
        EXPECT_TRUE(r.ReadText(t));
        EXPECT_EQ(r.verts[0].x, 0.1);
    }
    std::setlocale(LC_NUMERIC, saved.c_str());
}

TEST(MeshText, RoundTripIsBitIdentical) {
    const EditMesh m = Rich();
    const std::string t = m.WriteText();
    EditMesh r;
    r.undo_stack = {"u1", "u2"};
    r.redo_stack = {"r1"};
    ASSERT_TRUE(r.ReadText(t));
    EXPECT_EQ(r.WriteText(), t);
    ASSERT_EQ(r.verts.size(), m.verts.size());
    for (size_t i = 0; i < m.verts.size(); ++i) {
        EXPECT_EQ(std::memcmp(&r.verts[i].x, &m.verts[i].x, 3 * sizeof(double)), 0) << "vertex " << i;
        EXPECT_EQ(r.verts[i].flags, m.verts[i].flags);
    }
    ASSERT_EQ(r.edges.size(), m.edges.size());
    for (size_t i = 0; i < m.edges.size(); ++i) {
        EXPECT_EQ(r.edges[i].vert_a, m.edges[i].vert_a);
        EXPECT_EQ(r.edges[i].vert_b, m.edges[i].vert_b);
        EXPECT_EQ(r.edges[i].flags, m.edges[i].flags);
    }
    ASSERT_EQ(r.faces.size(), m.faces.size());
    for (size_t i = 0; i < m.faces.size(); ++i) {
        EXPECT_EQ(r.faces[i].verts, m.faces[i].verts);
        EXPECT_EQ(r.faces[i].uvs, m.faces[i].uvs);
        EXPECT_EQ(r.faces[i].normals.size(), m.faces[i].normals.size());
        EXPECT_EQ(r.faces[i].material, m.faces[i].material);
        EXPECT_EQ(r.faces[i].smooth, m.faces[i].smooth);
        EXPECT_EQ(r.faces[i].flags, m.faces[i].flags);
    }
    EXPECT_EQ(r.materials, m.materials);
    EXPECT_EQ(r.mtllib, m.mtllib);
    EXPECT_EQ(r.select_mode, 6);
    EXPECT_EQ(r.active_kind, 1);
    EXPECT_EQ(r.active_index, 2);
    EXPECT_TRUE(r.has_custom_normals);
    EXPECT_EQ(std::signbit(r.verts[1].x), true);
    EXPECT_EQ(r.undo_stack, (std::vector<std::string>{"u1", "u2"}));
    EXPECT_EQ(r.redo_stack, std::vector<std::string>{"r1"});
    EXPECT_FALSE(r.topology_valid);
    EXPECT_FALSE(r.projection_valid);
}

TEST(MeshText, MissingEdgesAreAddedAfterThoseRead) {
    const std::string t =
        "zbmesh 1\nmode 1 -1 -1 0\nlib n\nmats 1 n\nverts 3\n0 0 0 0\n1 0 0 0\n0 1 0 0\nedges 1\n1 0 4\n"
        "faces 1\n0 0 0 0 3 0 1 2 0 0 0 0 0 0 0\nextra tokens are ignored";
    EditMesh r;
    ASSERT_TRUE(r.ReadText(t));
    ASSERT_EQ(r.edges.size(), 3u);
    EXPECT_EQ(r.edges[0].flags, 4);
    EXPECT_EQ(r.edges[1].vert_a, 1);
    EXPECT_EQ(r.edges[1].vert_b, 2);
    EXPECT_EQ(r.edges[2].vert_a, 2);
    EXPECT_EQ(r.edges[2].vert_b, 0);
    EXPECT_EQ(r.edges[2].flags, 0);
}

TEST(MeshText, FaultyTextsFailAndLeaveTheMeshUnchanged) {
    const std::string head = "zbmesh 1\nmode 1 -1 -1 0\nlib n\nmats 1 n\nverts 3\n0 0 0 0\n1 0 0 0\n0 1 0 0\n";
    struct Case {
        const char* name;
        std::string text;
    };
    const Case cases[] = {
        {"two corners", head + "edges 0\nfaces 1\n0 0 0 0 2 0 1 0 0 0 0 0\n"},
        {"vertex index equal to the vertex count", head + "edges 0\nfaces 1\n0 0 0 0 3 0 1 3 0 0 0 0 0 0 0\n"},
        {"negative edge end", head + "edges 1\n-1 0 0\nfaces 0\n"},
        {"edge end past the vertices", head + "edges 1\n0 3 0\nfaces 0\n"},
        {"material equal to the material count", head + "edges 0\nfaces 1\n1 0 0 0 3 0 1 2 0 0 0 0 0 0 0\n"},
        {"two normals for three corners", head + "edges 0\nfaces 1\n0 0 0 0 3 0 1 2 0 0 0 0 0 0 2 0 0 1 0 0 1\n"},
        {"carriage returns", "zbmesh 1\r\nmode 1 -1 -1 0\r\nlib n\r\nmats 0\r\nverts 0\r\nedges 0\r\nfaces 0\r\n"},
        {"version 2", "zbmesh 2\nmode 1 -1 -1 0\nlib n\nmats 0\nverts 0\nedges 0\nfaces 0\n"},
        {"count above the token count", "zbmesh 1\nmode 1 -1 -1 0\nlib n\nmats 0\nverts 999999999\n"},
        {"negative count", "zbmesh 1\nmode 1 -1 -1 0\nlib n\nmats 0\nverts -1\nedges 0\nfaces 0\n"},
        {"ends early", head + "edges 0\nfaces 1\n0 0 0 0 3 0 1 2 0 0"},
        {"unreadable number", head + "edges 0\nfaces 1\n0 0 0 0 3 0 1 2 0 0 x 0 0 0 0\n"},
        {"name without its letter", "zbmesh 1\nmode 1 -1 -1 0\nlib abc\nmats 0\nverts 0\nedges 0\nfaces 0\n"},
        {"flags past 32 bits", head.substr(0, head.size() - 8) + "0 1 0 4294967296\nedges 0\nfaces 0\n"},
        {"missing section", "zbmesh 1\nmode 1 -1 -1 0\nlib n\nmats 0\nverts 0\nfaces 0\n"},
    };
    EditMesh m = Rich();
    m.undo_stack = {"keep"};
    const std::string before = m.WriteText();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(m.ReadText(c.text));
        EXPECT_EQ(m.WriteText(), before);
        EXPECT_EQ(m.undo_stack, std::vector<std::string>{"keep"});
    }
}

TEST(MeshText, BrokenButReadableTextsAreRepaired) {
    // A self-loop and a repeated edge, repeated corners, an active index out
    // of range, a select mode out of range, a deletion mark.
    const std::string t =
        "zbmesh 1\nmode 9 0 7 0\nlib n\nmats 1 n\nverts 4\n0 0 0 32\n1 0 0 0\n1 1 0 0\n0 1 0 0\n"
        "edges 3\n0 0 0\n0 1 1\n1 0 0\nfaces 1\n0 0 0 0 5 0 0 1 2 3 0 0 0 0 0 0 0 0 0 0 0\n";
    EditMesh r;
    ASSERT_TRUE(r.ReadText(t));
    EXPECT_EQ(r.select_mode, 1);
    EXPECT_EQ(r.active_kind, -1);
    EXPECT_EQ(r.active_index, -1);
    EXPECT_EQ(r.verts.size(), 4u);
    EXPECT_EQ(r.verts[0].flags, 0);
    ASSERT_EQ(r.faces.size(), 1u);
    EXPECT_EQ(r.faces[0].verts, (std::vector<int32_t>{0, 1, 2, 3}));
    EXPECT_EQ(r.edges.size(), 4u);
    EXPECT_EQ(r.edges[0].flags, FLAG_SELECTED);  // the first of the repeated pair
    const auto s = r.Stats();
    EXPECT_EQ(s[6], 4.0);
    EXPECT_EQ(s[9], 0.0);
}

TEST(MeshUndo, PushUndoRedo) {
    EditMesh m = MeshFixtures::Cube();
    EXPECT_FALSE(m.Undo());  // never pushed
    EXPECT_EQ(m.verts.size(), 8u);
    for (int i = 0; i < 70; ++i) {
        m.verts[0].x = double(i);
        m.UndoPush();
    }
    EXPECT_EQ(m.undo_stack.size(), 64u);
    m.verts[0].x = 100;
    for (int i = 0; i < 64; ++i) ASSERT_TRUE(m.Undo()) << i;
    EXPECT_FALSE(m.Undo());
    EXPECT_EQ(m.verts[0].x, 6.0);  // the oldest snapshot kept
    EXPECT_EQ(m.redo_stack.size(), 64u);
    ASSERT_TRUE(m.Redo());
    EXPECT_EQ(m.verts[0].x, 7.0);
    EXPECT_EQ(m.undo_stack.size(), 1u);
    EXPECT_EQ(m.redo_stack.size(), 63u);
    m.UndoPush();
    EXPECT_EQ(m.undo_stack.size(), 2u);
    EXPECT_TRUE(m.redo_stack.empty());

    // Undo then redo gives back the content current before the undo.
    m.AddPrimitive("plane", {}, MeshMatrixTranslate({5, 5, 5}));
    const std::string current = m.WriteText();
    ASSERT_TRUE(m.Undo());
    EXPECT_EQ(m.verts.size(), 8u);
    ASSERT_TRUE(m.Redo());
    EXPECT_EQ(m.WriteText(), current);
}

TEST(MeshUndo, DamagedSnapshotIsDroppedAndByteBudgetHolds) {
    EditMesh m = MeshFixtures::Cube();
    m.undo_stack = {"garbage"};
    const std::string before = m.WriteText();
    EXPECT_FALSE(m.Undo());
    EXPECT_TRUE(m.undo_stack.empty());
    EXPECT_TRUE(m.redo_stack.empty());
    EXPECT_EQ(m.WriteText(), before);

    const size_t one = before.size();
    for (int i = 0; i < 10; ++i) m.UndoPush(3 * one);
    EXPECT_EQ(m.undo_stack.size(), 3u);
    m.UndoPush(one / 2);  // the newest snapshot always stays
    EXPECT_EQ(m.undo_stack.size(), 1u);
}

TEST(MeshStats, Figures) {
    EXPECT_EQ(EditMesh().Stats(), (std::array<double, 14>{}));

    EditMesh cube = MeshFixtures::Cube(2);
    cube.verts[0].flags = FLAG_SELECTED | FLAG_HIDDEN;
    cube.verts[1].flags = FLAG_SELECTED;
    EXPECT_EQ(cube.Stats(), (std::array<double, 14>{8, 12, 6, 1, 0, 0, 0, 0, 0, 0, 1, 2, 0, 8}));
    cube.faces[2].Flip();
    const auto flipped = cube.Stats();
    EXPECT_EQ(flipped[12], 4.0);
    EXPECT_NE(flipped[13], 8.0);

    EditMesh quad = MeshFixtures::Grid(1, 1);
    quad.AddVert({5, 5, 5}, 0);
    const auto q = quad.Stats();
    EXPECT_EQ(q[6], 4.0);
    EXPECT_EQ(q[8], 1.0);   // the lone vertex is isolated
    EXPECT_EQ(q[10], 2.0);  // and a part of its own
    EXPECT_EQ(q[11], 2.0);  // 5 - 4 + 1

    EditMesh fan = MeshFixtures::Build({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {0, -1, 0}},
                                       {{0, 1, 2}, {0, 1, 3}, {1, 0, 4}});
    fan.AddVert({9, 9, 9}, 0);
    fan.AddVert({9, 8, 9}, 0);
    fan.AddEdge(5, 6, 0);
    fan.SnapshotLooseEdges();
    fan.Compact();
    const auto f = fan.Stats();
    EXPECT_EQ(f[7], 1.0);  // edge 0-1 carries three faces
    EXPECT_EQ(f[9], 1.0);
    EXPECT_EQ(f[10], 2.0);
}
