// Vertex records, vertex buffers and meshes: building with vertex reuse,
// finishing and its CPU-copy rule, tangents, the stream format and its
// rejections, and refused video memory.
#include "tests/graphics/gl_test_context.h"

#include "runtime/log/log.h"
#include "runtime/graphics/vertex_buffer.h"

#include <QBuffer>
#include <QDataStream>
#include <cmath>
#include <cstring>

namespace CppProject {
namespace {

Vertex At(float x, float y, float z, float u = 0, float v = 0) {
    return Vertex::Make(x, y, z, 0, 0, 1, 0xFFFFFF, 1, u, v, false, false, 0, false);
}

class VertexTest : public Testing::GlTest {
  protected:
    // A buffer of n separate triangles, finished.
    std::unique_ptr<VertexBuffer> Triangles(int64_t n, bool saveData = false) {
        auto b = std::make_unique<VertexBuffer>();
        b->saveData = saveData;
        for (int64_t i = 0; i < n; i++) b->AddTriangle(At(i, 0, 0, 0, 0), At(i + 1, 0, 0, 1, 0), At(i, 1, 0, 0, 1));
        b->Complete();
        return b;
    }
    void TearDown() override {
        gpuMemory.limit = savedLimit;
        Testing::GlTest::TearDown();
    }
    int64_t savedLimit = gpuMemory.limit;
};

TEST(VertexRecord, PackingOfNormalColourAndData) {
    const Vertex v = Vertex::Make(1, 2, 3, 0, 0, 2, 0x332211, 0.5, 0.25, 0.75, true, false, 1.0, true);
    EXPECT_EQ(v.normal, 0xFF7F7Fu);  // (0, 0, 1): bytes 127, 127, 255
    EXPECT_EQ(v.color, 0x7F332211u);
    EXPECT_EQ(v.data, 1u | 4u | (255u << 8));
    EXPECT_EQ(v.tangent, Vertex::NoTangent);
    EXPECT_EQ(Vertex::Make(0, 0, 0, 0, 0, 0, 0, 0, 0, 0, false, false, 0, false).normal, 0x7F7F7Fu);
    EXPECT_EQ(WorldVertex::Make(4095, -64, 1023, 9).position, 0xFFF003FFu);
    // A component that is no number packs as byte 0; the others keep theirs.
    EXPECT_EQ(PackDirection(std::nan(""), 0, 1), 0xFF7F00u);
    EXPECT_EQ(PackNormal(0, std::nan(""), 0), 0x7F007Fu);
}

TEST_F(VertexTest, CommitReusesRecentVerticesThatDifferOnlyInColour) {
    VertexBuffer b;
    auto vertex = [&](float x, int64_t colour) {
        Vertex& p = b.BeginComponent(0);
        p.x = x;
        b.BeginComponent(2).color = uint32_t(colour);
    };
    vertex(1, 0x0000FF);
    vertex(1, 0x00FF00);  // same place, other colour: shared
    vertex(2, 0x0000FF);
    b.Complete();
    ASSERT_EQ(b.meshes.size(), 1u);
    EXPECT_EQ(b.totalIndexCount, 3);
    EXPECT_EQ(b.meshes[0]->vertexCount, 2);
    EXPECT_EQ(b.meshes[0]->indices[0], 0u);
    EXPECT_EQ(b.meshes[0]->indices[1], 0u);
    EXPECT_EQ(b.meshes[0]->indices[2], 1u);
}

TEST_F(VertexTest, CompleteOnceAndAfterPartialFinishes) {
    LogCapture capture;
    VertexBuffer b;
    b.AddTriangle(At(0, 0, 0), At(1, 0, 0), At(0, 1, 0));
    b.FinishPart(false);
    b.AddTriangle(At(0, 0, 1), At(1, 0, 1), At(0, 1, 1), 3);
    b.Complete();
    EXPECT_EQ(b.meshes.size(), 2u);
    EXPECT_EQ(b.totalIndexCount, 6);
    EXPECT_TRUE(capture.Lines().isEmpty());
    b.Complete();
    EXPECT_EQ(b.meshes.size(), 2u);
    ASSERT_EQ(capture.Lines().size(), 1);
    EXPECT_EQ(capture.Lines()[0], "[WARNING] Buffer already completed in CppProject::VertexBuffer::Complete:234");
    EXPECT_TRUE(b.meshes[0]->HasBuffers());
}

TEST_F(VertexTest, LargeBuffersDropTheirCpuCopyUnlessKept) {
    EXPECT_TRUE(Triangles(60000)->meshes[0]->HasCpuCopy());         // 180,000 indices
    EXPECT_FALSE(Triangles(60001)->meshes[0]->HasCpuCopy());        // 180,003
    EXPECT_TRUE(Triangles(60001, true)->meshes[0]->HasCpuCopy());   // saveData
    auto dropped = Triangles(60001);
    EXPECT_TRUE(dropped->ReadBackAll());
    EXPECT_EQ(dropped->meshes[0]->vertices[3].x, 1.0f);
    EXPECT_EQ(dropped->meshes[0]->indices[180002], 180002u);
}

TEST_F(VertexTest, TangentFollowsTheTextureU) {
    auto b = Triangles(1);
    for (int i = 0; i < 3; i++) EXPECT_EQ(b->meshes[0]->vertices[i].tangent, 0x7F7FFFu);
    const Bounds& box = b->meshes[0]->bounds;
    EXPECT_EQ(box.max.v[0], 1.0);
    EXPECT_EQ(box.max.v[1], 1.0);

    // Texture coordinates that cover no area give no direction: tangent word 0.
    VertexBuffer flat;
    flat.AddTriangle(At(0, 0, 0, 0.5f, 0.5f), At(1, 0, 0, 0.5f, 0.5f), At(0, 1, 0, 0.5f, 0.5f));
    flat.Complete();
    for (int i = 0; i < 3; i++) EXPECT_EQ(flat.meshes[0]->vertices[i].tangent, 0u);
}

TEST_F(VertexTest, StreamRoundTrip) {
    VertexBuffer source;
    for (int i = 0; i < 5; i++) source.AddQuad(At(i, 0, 0), At(i + 1, 0, 0), At(i + 1, 1, 0), At(i, 1, 0), i % 2);
    source.Complete();
    QByteArray bytes;
    {
        QDataStream out(&bytes, QIODevice::WriteOnly);
        EXPECT_TRUE(source.WriteStream(out));
    }
    EXPECT_EQ(bytes.size(), source.StreamSize());
    QDataStream in(bytes);
    VertexBuffer copy(in);
    EXPECT_FALSE(copy.failed);
    ASSERT_EQ(copy.meshes.size(), source.meshes.size());
    EXPECT_EQ(copy.totalIndexCount, 30);
    const Mesh<Vertex>& a = *source.meshes[0];
    const Mesh<Vertex>& c = *copy.meshes[0];
    EXPECT_EQ(std::memcmp(a.vertices.data, c.vertices.data, size_t(a.vertexCount) * 36), 0);
    EXPECT_EQ(std::memcmp(a.indices.data, c.indices.data, size_t(a.indexCount) * 4), 0);
    EXPECT_TRUE(c.HasBuffers());
    EXPECT_EQ(c.bounds.max.v[0], 5.0);
    // A stream-made buffer is finished: it cannot be completed.
    LogCapture capture;
    copy.Complete();
    EXPECT_EQ(capture.Lines().size(), 1);
}

TEST_F(VertexTest, StreamRejectsCountsAndIndicesBeyondItsData) {
    // A stream of meshes given as (V, I, index value for every index, bytes
    // actually present); a good one-vertex mesh first where asked.
    struct Case {
        const char* what;
        qint64 v, i;
        uint32_t indexValue;
        bool goodFirst, truncate;
        bool failed;
        size_t meshes;
    };
    const Case cases[] = {
        {"no meshes", -1, 0, 0, false, false, false, 0},
        {"index count 0 ends", 1, 0, 0, false, false, false, 0},
        {"too many vertices", 3000001, 3, 0, false, false, true, 0},
        {"no vertices", 0, 3, 0, false, false, true, 0},
        {"too many indices", 1, 3000001, 0, false, false, true, 0},
        {"negative index count", 1, -3, 0, false, false, true, 0},
        {"index count at the limit", 1, 3000000, 0, false, false, false, 1},
        {"index equal to the vertex count", 2, 3, 2, true, false, true, 1},
        {"short vertex data", 4, 3, 0, false, true, true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QByteArray bytes;
        {
            QDataStream out(&bytes, QIODevice::WriteOnly);
            const qint64 meshCount = c.v < 0 ? 0 : (c.goodFirst ? 2 : 1);
            out << meshCount;
            if (c.goodFirst) {
                out << qint64(3) << qint64(3);
                const QByteArray three(3 * 36, '\0');
                out.writeRawData(three.constData(), three.size());
                const uint32_t idx[3] = {0, 1, 2};
                out.writeRawData(reinterpret_cast<const char*>(idx), 12);
            }
            if (c.v >= 0) {
                out << c.v << c.i;
                if (c.v > 0 && c.v <= 3000000 && c.i > 0 && c.i <= 3000000) {
                    QByteArray vertices(int(c.v * 36), '\0');
                    out.writeRawData(vertices.constData(), c.truncate ? 10 : vertices.size());
                    if (!c.truncate) {
                        std::vector<uint32_t> indices(size_t(c.i), c.indexValue);
                        out.writeRawData(reinterpret_cast<const char*>(indices.data()), int(indices.size() * 4));
                    }
                }
            }
        }
        QBuffer device(&bytes);
        device.open(QIODevice::ReadOnly);
        QDataStream in(&device);
        LogCapture capture;
        VertexBuffer b(in);
        EXPECT_EQ(b.failed, c.failed);
        EXPECT_EQ(b.meshes.size(), c.meshes);
        EXPECT_EQ(b.completed, false);
    }
}

TEST_F(VertexTest, RefusedVideoMemoryWarnsAndAFailedReadBackFailsTheWrite) {
    gpuMemory.limit = gpuMemory.used + 100;  // less than one small mesh
    vertexMeshOutOfVideoMemory = false;
    LogCapture capture;
    VertexBuffer b;
    for (int i = 0; i < 4; i++) b.AddTriangle(At(i, 0, 0), At(i + 1, 0, 0), At(i, 1, 0));
    b.FinishPart(true);  // CPU copy dropped after the upload
    ASSERT_EQ(capture.Lines().size(), 1);
    EXPECT_EQ(capture.Lines()[0],
              "[WARNING] Out of video memory for a mesh of 0 MB in CppProject::Mesh<struct CppProject::Vertex>::CreateBuffers:35");
    EXPECT_TRUE(vertexMeshOutOfVideoMemory);
    ASSERT_EQ(b.meshes.size(), 1u);
    EXPECT_FALSE(b.meshes[0]->HasBuffers());
    EXPECT_FALSE(b.meshes[0]->HasCpuCopy());
    EXPECT_EQ(b.Draw(nullptr, Matrix::Identity()), 0);

    // The geometry is gone: writing it reports failure, with zeros of the
    // right length so that the stream still reads.
    QByteArray bytes;
    {
        QDataStream out(&bytes, QIODevice::WriteOnly);
        EXPECT_FALSE(b.WriteStream(out));
    }
    EXPECT_EQ(bytes.size(), b.StreamSize());
    gpuMemory.limit = savedLimit;
    QDataStream in(bytes);
    VertexBuffer again(in);
    EXPECT_FALSE(again.failed);
    ASSERT_EQ(again.meshes.size(), 1u);
    EXPECT_EQ(again.meshes[0]->vertexCount, 12);
}

}  // namespace
}  // namespace CppProject
