// The mesh OBJ writer and reader, and the sidecar file beside it.
#include "tests/natives/mesh/mesh_fixtures.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

using namespace CppProject;

namespace {

class MeshFiles : public ::testing::Test {
protected:
    QTemporaryDir dir;
    QString Path(const char* name) const { return dir.filePath(name); }
    std::string Read(const char* name) const {
        QFile f(Path(name));
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        return f.readAll().toStdString();
    }
    void Write(const char* name, const std::string& text) const {
        QFile f(Path(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(text.data(), qint64(text.size()));
    }
    EditMesh Load(const std::string& text) const {
        Write("in.obj", text);
        EditMesh m;
        EXPECT_TRUE(m.ReadObj(Path("in.obj")));
        return m;
    }
};

}  // namespace

TEST_F(MeshFiles, WriterLayout) {
    EditMesh m = MeshFixtures::Build({{0, 0, 0}, {1, 0, 0}, {1, 0, -1}, {0, 0, -1}, {5, 5, 5}, {6, 5, 5}},
                                     {{0, 1, 2, 3}, {1, 2, 0}});
    m.faces[0].uvs = {0, 0, 0.5, 0, 0.5, 0.5, 0, 0.5};
    m.faces[0].has_uv = 1;
    m.faces[1].smooth = 1;
    m.faces[1].material = m.AddMaterial("Red Brick");
    m.mtllib = "mats.mtl";
    m.verts[4].x = 1e-301;
    m.verts[4].y = -0.0;
    m.verts[4].z = 0.1;
    m.AddEdge(4, 5, 0);
    m.SnapshotLooseEdges();
    m.Compact();
    ASSERT_TRUE(m.WriteObj(Path("out.obj")));
    EXPECT_EQ(Read("out.obj"),
              "# Tav Razezud mesh\n"
              "mtllib mats.mtl\n"
              "v 0 0 0\nv 1 0 0\nv 1 0 -1\nv 0 0 -1\nv 0 0 0.1\nv 6 5 5\n"
              "vt 0 0\nvt 0.5 0\nvt 0.5 0.5\nvt 0 0.5\n"
              "vn 0 1 0\n"
              "s off\n"
              "f 1/1/1 2/2/1 3/3/1 4/4/1\n"
              "usemtl Red Brick\n"
              "s 1\n"
              "f 2//1 3//1 1//1\n"
              "l 5 6\n");
}

TEST_F(MeshFiles, RoundTripKeepsTheShape) {
    EditMesh m = MeshFixtures::Cube(2);
    m.faces[1].material = m.AddMaterial("wood grain");
    m.faces[2].smooth = 1;
    m.faces[3].has_uv = 0;
    m.faces[3].uvs.assign(8, 0.0);
    ASSERT_TRUE(m.WriteObj(Path("cube.obj")));
    EditMesh r;
    r.select_mode = 4;
    r.undo_stack = {"kept"};
    ASSERT_TRUE(r.ReadObj(Path("cube.obj")));
    EXPECT_EQ(r.verts.size(), 8u);
    EXPECT_EQ(r.edges.size(), 12u);
    ASSERT_EQ(r.faces.size(), 6u);
    EXPECT_EQ(r.materials, (std::vector<std::string>{"", "wood grain"}));
    EXPECT_EQ(r.select_mode, 4);
    EXPECT_EQ(r.undo_stack, std::vector<std::string>{"kept"});
    EXPECT_TRUE(r.has_custom_normals);
    const auto s = r.Stats();
    EXPECT_EQ(s[12], 0.0);
    EXPECT_DOUBLE_EQ(s[13], 8.0);
    int smooth = 0, without_uv = 0;
    for (const MeshFace& f : r.faces) {
        smooth += f.smooth;
        without_uv += !f.has_uv;
    }
    EXPECT_EQ(smooth, 1);
    EXPECT_EQ(without_uv, 1);
    // Written again, the file is the same.
    ASSERT_TRUE(r.WriteObj(Path("again.obj")));
    EXPECT_EQ(Read("again.obj"), Read("cube.obj"));
}

TEST_F(MeshFiles, ConcaveQuadsAreWrittenAsTriangles) {
    EditMesh arrow = MeshFixtures::Build({{0, 0, 0}, {1, 0.5, 0}, {2, 0, 0}, {1, 2, 0}}, {{0, 1, 2, 3}});
    ASSERT_TRUE(arrow.WriteObj(Path("arrow.obj")));
    const std::string a = Read("arrow.obj");
    EXPECT_NE(a.find("f 2//1 3//1 4//1\nf 2//1 4//1 1//1\n"), std::string::npos) << a;
    EditMesh square = MeshFixtures::Build({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}}, {{0, 1, 2, 3}});
    ASSERT_TRUE(square.WriteObj(Path("square.obj")));
    EXPECT_NE(Read("square.obj").find("f 1//1 2//1 3//1 4//1\n"), std::string::npos);
}

TEST_F(MeshFiles, ReaderCases) {
    {
        SCOPED_TRACE("references out of range, negative references, partial UVs");
        EditMesh m = Load(
            "v 0 0 0\nv 1 0 0\nf 1 2 3\nv 0 1 0\nf -3 -2 -1\nvt 0.25 0.5\nf 1/1 2 3/1\n# comment\n");
        ASSERT_EQ(m.faces.size(), 2u);
        EXPECT_EQ(m.faces[0].verts, (std::vector<int32_t>{0, 1, 2}));
        EXPECT_FALSE(m.faces[1].has_uv);
        EXPECT_EQ(m.faces[1].uvs, (std::vector<double>{0.25, 0.5, 0, 0, 0.25, 0.5}));
        EXPECT_EQ(m.materials, std::vector<std::string>{""});
        EXPECT_FALSE(m.has_custom_normals);
    }
    {
        SCOPED_TRACE("loose edges from l lines");
        EditMesh m = Load("v 0 0 0\nv 1 0 0\nv 2 0 0\nl 1 2 3\nl 1 9 2\nl 2/1 2\n");
        ASSERT_EQ(m.edges.size(), 2u);
        EXPECT_EQ(m.edges[0].vert_a, 0);
        EXPECT_EQ(m.edges[1].vert_b, 2);
        EXPECT_EQ(m.edges[0].flags, 0);
        EditMesh two = Load("v 0 0 0\nv 1 0 0\nl 1 9 2\n");
        EXPECT_TRUE(two.edges.empty());
    }
    {
        SCOPED_TRACE("material names with spaces, one mtllib, tabs and CR");
        EditMesh m = Load("mtllib a b.mtl\r\nmtllib other.mtl\nv 0 0 0\nv 1 0 0\nv 0 1 0\n"
                          "usemtl\tRed Brick \r\nf 1 2 3\r\n");
        EXPECT_EQ(m.mtllib, "a b.mtl");
        EXPECT_EQ(m.materials, std::vector<std::string>{"Red Brick"});
        EXPECT_EQ(m.faces.size(), 1u);
    }
    {
        SCOPED_TRACE("normals decide smoothing without s lines");
        const std::string base = "v 0 0 0\nv 1 0 0\nv 0 1 0\nvn 0 0 1\n";
        EditMesh flat = Load(base + "f 1//1 2//1 3//1\n");
        EXPECT_EQ(flat.faces[0].smooth, 0);
        EXPECT_TRUE(flat.has_custom_normals);
        EXPECT_EQ(flat.faces[0].normals.size(), 3u);
        // cos(2.6 degrees) is below 0.999.
        EditMesh bent = Load(base + "vn 0 0.04536 0.99897\nf 1//1 2//2 3//1\n");
        EXPECT_EQ(bent.faces[0].smooth, 1);
        EditMesh told = Load(base + "vn 0 0.04536 0.99897\ns off\nf 1//1 2//2 3//1\n");
        EXPECT_EQ(told.faces[0].smooth, 0);
    }
    {
        SCOPED_TRACE("broken faces are cleaned, not kept");
        EditMesh m = Load("v 0 0 0\nv 1 0 0\nv 0 1 0\nv 1e400 nan 0\nf 1 1 2 3\nf 1 2 1\nf 1 2\nf 1 x 3\nf 1 2 1e30\n");
        ASSERT_EQ(m.faces.size(), 1u);
        EXPECT_EQ(m.faces[0].verts, (std::vector<int32_t>{0, 1, 2}));
        EXPECT_EQ(m.edges.size(), 3u);
        EXPECT_EQ(m.Stats()[12], 0.0);
    }
    {
        SCOPED_TRACE("comments only");
        EditMesh m = Load("# nothing\n");
        EXPECT_TRUE(m.verts.empty());
    }
}

TEST_F(MeshFiles, NamesCannotInjectLinesAndNoFaceIsLost) {
    EditMesh m = MeshFixtures::Build({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}}, {{0, 1, 2}, {1, 3, 2}});
    m.materials = {"evil\nf 1 2 4\nv 9 9 9"};
    m.mtllib = "lib\r\nv 1 1 1";
    m.faces[1].material = 7;  // names no material
    ASSERT_TRUE(m.WriteObj(Path("n.obj")));
    EditMesh r;
    ASSERT_TRUE(r.ReadObj(Path("n.obj")));
    EXPECT_EQ(r.verts.size(), 4u);
    EXPECT_EQ(r.faces.size(), 2u);
    EXPECT_EQ(r.mtllib, "lib  v 1 1 1");
    EXPECT_EQ(r.materials, (std::vector<std::string>{"", "evil f 1 2 4 v 9 9 9"}));
}

TEST_F(MeshFiles, MissingFileFails) {
    EditMesh m = MeshFixtures::Cube();
    MeshCoreLastError().clear();
    EXPECT_FALSE(m.ReadObj(Path("missing.obj")));
    EXPECT_EQ(MeshCoreLastError(), "The file can't be read.");
    EXPECT_EQ(m.verts.size(), 8u);
    EXPECT_FALSE(m.WriteObj(Path("no/such/dir/x.obj")));
}

TEST_F(MeshFiles, SidecarRoundTripAndHashCheck) {
    EditMesh m = MeshFixtures::Cube();
    ASSERT_TRUE(m.WriteObj(Path("c.obj")));
    m.edges[0].flags |= EDGE_SEAM | EDGE_SHARP;
    m.edges[3].flags |= FLAG_SELECTED;
    m.verts[2].flags |= FLAG_HIDDEN;
    m.verts[5].flags |= FLAG_SELECTED;
    m.faces[4].flags |= FLAG_HIDDEN | FLAG_SELECTED;
    m.select_mode = 3;
    ASSERT_TRUE(m.WriteSidecar(Path("c.zbmesh"), Path("c.obj")));
    const std::string json = Read("c.zbmesh");
    EXPECT_EQ(json.find(' '), std::string::npos);
    EXPECT_EQ(json.rfind("{\"format\":1,\"hidden_faces\":[4],\"hidden_verts\":[2],\"obj_hash\":\"", 0), 0u) << json;

    EditMesh r;
    ASSERT_TRUE(r.ReadObj(Path("c.obj")));
    r.verts[7].flags |= FLAG_SELECTED;
    ASSERT_TRUE(r.ReadSidecar(Path("c.zbmesh"), Path("c.obj")));
    EXPECT_EQ(r.select_mode, 3);
    const int32_t e0 = r.FindEdge(m.edges[0].vert_a, m.edges[0].vert_b);
    EXPECT_EQ(r.edges[size_t(e0)].flags & (EDGE_SEAM | EDGE_SHARP), EDGE_SEAM | EDGE_SHARP);
    EXPECT_NE(r.edges[size_t(r.FindEdge(m.edges[3].vert_a, m.edges[3].vert_b))].flags & FLAG_SELECTED, 0);
    EXPECT_EQ(r.verts[7].flags & FLAG_SELECTED, 0);  // the selection was reset first
    EXPECT_NE(r.verts[2].flags & FLAG_HIDDEN, 0);
    EXPECT_NE(r.verts[5].flags & FLAG_SELECTED, 0);
    EXPECT_EQ(r.faces[4].flags & 3, 3u);

    // One changed byte of the OBJ: nothing is applied.
    std::string obj = Read("c.obj");
    obj[obj.size() - 2] ^= 1;
    Write("c.obj", obj);
    EditMesh s = MeshFixtures::Cube();
    s.verts[1].flags |= FLAG_SELECTED;
    EXPECT_FALSE(s.ReadSidecar(Path("c.zbmesh"), Path("c.obj")));
    EXPECT_EQ(s.SelectedVerts(), std::vector<int32_t>{1});
    EXPECT_FALSE(s.ReadSidecar(Path("none.zbmesh"), Path("c.obj")));
    Write("bad.zbmesh", "[1,2]");
    EXPECT_FALSE(s.ReadSidecar(Path("bad.zbmesh"), Path("c.obj")));
}

TEST_F(MeshFiles, SidecarValuesOutOfRange) {
    // Written while the OBJ is missing: the empty hash matches a missing OBJ.
    Write("s.zbmesh",
          "{\"obj_hash\":\"\",\"seams\":[0,1,7],\"sharp\":[0,7],\"hidden_verts\":[8,-1,\"x\",1e300,3],"
          "\"sel_faces\":[6,2.0],\"select_mode\":8}");
    EditMesh m = MeshFixtures::Cube();
    m.select_mode = 2;
    ASSERT_TRUE(m.ReadSidecar(Path("s.zbmesh"), Path("missing.obj")));
    int seams = 0, sharp = 0, hidden = 0;
    for (const MeshEdge& e : m.edges) {
        seams += (e.flags & EDGE_SEAM) != 0;
        sharp += (e.flags & EDGE_SHARP) != 0;
    }
    for (const MeshVert& v : m.verts) hidden += (v.flags & FLAG_HIDDEN) != 0;
    EXPECT_EQ(seams, 1);  // the odd last element is ignored
    EXPECT_EQ(sharp, 0);  // vertices 0 and 7 share no edge
    EXPECT_EQ(hidden, 1);
    EXPECT_EQ(m.SelectedFaces(), std::vector<int32_t>{2});
    EXPECT_EQ(m.select_mode, 2);

    Write("t.zbmesh", "{\"obj_hash\":\"\"}");
    ASSERT_TRUE(m.ReadSidecar(Path("t.zbmesh"), Path("missing.obj")));
    EXPECT_EQ(m.select_mode, 1);

    ASSERT_TRUE(MeshFixtures::Cube().WriteSidecar(Path("u.zbmesh"), Path("missing.obj")));
    EXPECT_NE(Read("u.zbmesh").find("\"obj_hash\":\"\""), std::string::npos);
}

TEST_F(MeshFiles, ObjHashOfAnEmptyFileIsTheStartValue) {
    Write("empty.obj", "");
    ASSERT_TRUE(MeshFixtures::Cube().WriteSidecar(Path("e.zbmesh"), Path("empty.obj")));
    EXPECT_NE(Read("e.zbmesh").find("\"obj_hash\":\"cbf29ce484222325\""), std::string::npos);
}
