// Vertex batching and recorded shadow draws on the driver: objects merged
// into one draw with their own uniforms, groups culled into index ranges,
// the merged cache across frames, carrying an open group over, and the
// recording and replay of small flushes.
#include "tests/graphics/gl_test_context.h"

#include "runtime/log/log.h"
#include "runtime/graphics/shader.h"
#include "runtime/graphics/surface.h"
#include "runtime/graphics/texture_page.h"
#include "runtime/graphics/vertex_batch.h"
#include "runtime/graphics/vertex_buffer.h"

#include <memory>

namespace CppProject {
namespace {

// Ten bands across a 100 x 10 target: object k covers x in [-1 + 0.2k,
// -1 + 0.2(k + 1)] at depth 1, which a 90-degree perspective maps onto
// pixel columns 10k to 10k + 9.
class BatchTest : public Testing::GlTest {
  protected:
    void SetUp() override {
        Testing::GlTest::SetUp();
        batch = std::make_unique<VertexBatch>();
        shader = std::make_unique<Shader>(Shader::Unloaded{}, VertexFormat::Unknown, false);
        shader->name = "batch_test";
        shader->LoadSources(
            "attribute vec3 in_Position;\nattribute vec3 in_Normal;\nuniform vec4 uColor;\nvarying vec4 vColor;\n"
            "void main()\n{\n\tgl_Position = zb_Matrices[MATRIX_WORLD_VIEW_PROJECTION] * vec4(in_Position, 1.0);\n"
            "\tvColor = uColor;\n}\n",
            "varying vec4 vColor;\nvoid main()\n{\n\tgl_FragColor = vColor;\n}\n", false);
        ASSERT_TRUE(shader->IsReady());
        ASSERT_TRUE(shader->perObject);
        band = MakeBand();
        target = std::make_unique<Surface>(QSize(100, 10), true, false);
        h->currentTarget = target.get();
        ASSERT_TRUE(target->BeginTarget());
        h->ApplyBlend(h->blendOpaque);
        h->SetCulling(false);
        h->ClearColor(0, 0, 0, 1);
        h->currentShader = shader.get();
        ASSERT_TRUE(shader->Bind());
        h->SetMatrix(0, Matrix::Identity());
        h->SetMatrix(1, Matrix::Perspective(90, 1, 0.1, 100));
    }
    void TearDown() override {
        batch.reset();
        h->currentShader = nullptr;
        h->SetCulling(true);
        Testing::GlTest::TearDown();
    }
    std::unique_ptr<VertexBuffer> MakeBand() {
        auto b = std::make_unique<VertexBuffer>();
        auto at = [](double x, double y) { return Vertex::Make(x, y, 1, 0, 0, -1, 0, 1, 0, 0, false, false, 0, false); };
        b->AddQuad(at(0, -1), at(0.2, -1), at(0.2, 1), at(0, 1));
        b->Complete();
        return b;
    }
    // Queues band k (placed at slot k, or far off to the side when hidden)
    // in a colour of its own.
    void SubmitBand(int k, bool hidden = false, VertexBuffer* buffer = nullptr) {
        h->SetMatrix(2, Matrix::Translation(hidden ? 50 : -1 + 0.2 * k, 0, 0));
        shader->SubmitVec4(shader->GetUniform(QString("uColor")), float(k + 1) / 10, 0.5f, 1.0f, 1.0f);
        batch->Submit(buffer ? buffer : band.get());
    }
    int RedAt(int k) { return target->GetPixel(10 * k + 5, 5, false).red(); }

    std::unique_ptr<VertexBatch> batch;
    std::unique_ptr<Shader> shader;
    std::unique_ptr<VertexBuffer> band;
    std::unique_ptr<Surface> target;
};

TEST_F(BatchTest, TenObjectsDrawInOneCallWithTheirOwnUniforms) {
    for (int k = 0; k < 10; k++) SubmitBand(k);
    EXPECT_EQ(batch->drawCalls, 0);
    batch->Flush();
    EXPECT_EQ(batch->drawCalls, 1);
    EXPECT_EQ(batch->triangles, 20);
    for (int k = 0; k < 10; k++) EXPECT_NEAR(RedAt(k), (k + 1) * 255 / 10, 2) << "band " << k;
    // The per-object data ends in slot 0, ready for the next object.
    EXPECT_EQ(shader->currentObjectSlot, 0);
}

TEST_F(BatchTest, CulledGroupSplitsTheDrawIntoRanges) {
    struct Case {
        bool hideB;
        int64_t calls;
    };
    for (const Case c : {Case{true, 2}, Case{false, 1}}) {
        SCOPED_TRACE(c.hideB ? "B culled" : "all visible");
        h->ClearColor(0, 0, 0, 1);
        batch->drawCalls = 0;
        for (int k = 0; k < 9; k++) {
            SubmitBand(k, c.hideB && k >= 3 && k < 6);
            if (k % 3 == 2) batch->EndGroup();
        }
        EXPECT_EQ(batch->groupCount, 3);
        batch->Flush();
        EXPECT_EQ(batch->drawCalls, c.calls);
        EXPECT_GT(RedAt(0), 0);
        EXPECT_GT(RedAt(8), 0);
        EXPECT_EQ(RedAt(4) == 0, c.hideB);
    }
}

// A static uniform or the view changing under closed groups draws them
// first with the values they were queued with; an unchanged value does not.
TEST_F(BatchTest, StateChangesUnderPendingGroupsDrawThemFirst) {
    Shader shaded(Shader::Unloaded{}, VertexFormat::Unknown, false);
    shaded.name = "shaded";
    shaded.LoadSources(
        "attribute vec3 in_Position;\nattribute vec3 in_Normal;\nuniform vec4 uColor;\nvarying vec4 vColor;\n"
        "void main()\n{\n\tgl_Position = zb_Matrices[MATRIX_WORLD_VIEW_PROJECTION] * vec4(in_Position, 1.0);\n"
        "\tvColor = uColor;\n}\n",
        "uniform float uShade; // static\nvarying vec4 vColor;\nvoid main()\n{\n\tgl_FragColor = vColor * uShade;\n}\n",
        false);
    h->currentShader = &shaded;
    ASSERT_TRUE(shaded.Bind());
    h->SetMatrix(0, Matrix::Identity());
    h->SetMatrix(1, Matrix::Perspective(90, 1, 0.1, 100));
    const int64_t shade = shaded.GetUniform(QString("uShade")), color = shaded.GetUniform(QString("uColor"));
    shaded.SubmitFloat(shade, 1.0f);
    for (int k = 0; k < 2; k++) {
        h->SetMatrix(2, Matrix::Translation(-1 + 0.2 * k, 0, 0));
        shaded.SubmitVec4(color, 1, 0, 0, 1);
        batch->Submit(band.get());
    }
    batch->EndGroup();
    shaded.SubmitFloat(shade, 1.0f);
    h->SetMatrix(0, Matrix::Identity());
    EXPECT_EQ(batch->groupCount, 1);
    EXPECT_EQ(batch->drawCalls, 0);
    shaded.SubmitFloat(shade, 0.5f);
    EXPECT_EQ(batch->groupCount, 0);
    EXPECT_EQ(batch->drawCalls, 1);
    EXPECT_EQ(RedAt(1), 255);  // drawn with the shade it was queued under
    h->currentShader = shader.get();
}

TEST_F(BatchTest, SingleSubmissionDrawsTheBufferItself) {
    SubmitBand(2);
    batch->Flush();
    EXPECT_EQ(batch->drawCalls, 1);
    EXPECT_TRUE(batch->mergedCache.empty());
    EXPECT_GT(RedAt(2), 0);
}

TEST_F(BatchTest, MergedMeshesAreKeptForFramesThatUseThem) {
    auto other = MakeBand();
    auto frame = [&](bool swapped) {
        SubmitBand(0, false, swapped ? other.get() : band.get());
        SubmitBand(1, false, swapped ? band.get() : other.get());
        batch->Flush();
    };
    frame(false);
    ASSERT_EQ(batch->mergedCache.size(), 1u);
    BatchList* first = batch->mergedCache[0];
    batch->EndFrame();
    frame(false);
    ASSERT_EQ(batch->mergedCache.size(), 1u);
    EXPECT_EQ(batch->mergedCache[0], first);  // same sequence: reused
    frame(true);
    EXPECT_EQ(batch->mergedCache.size(), 2u);  // other order: built anew
    batch->EndFrame();
    frame(true);
    batch->EndFrame();  // the first sequence was not drawn this frame
    ASSERT_EQ(batch->mergedCache.size(), 1u);
    EXPECT_NE(batch->mergedCache[0], first);
}

TEST_F(BatchTest, CloseGroupsDrawsClosedGroupsAndKeepsTheOpenOne) {
    for (int k = 0; k < 2; k++) SubmitBand(k);
    batch->EndGroup();
    for (int k = 2; k < 5; k++) SubmitBand(k);
    batch->CloseGroups();
    EXPECT_EQ(batch->drawCalls, 1);
    EXPECT_GT(RedAt(1), 0);
    EXPECT_EQ(RedAt(2), 0);
    ASSERT_EQ(batch->current->count, 3);
    EXPECT_EQ(shader->currentObjectSlot, 3);
    const UniformRecord& color = *shader->Uniform(shader->GetUniform(QString("uColor")));
    for (int j = 0; j < 3; j++) {
        float red;
        std::memcpy(&red, shader->UniformBytes(color, j), 4);
        EXPECT_FLOAT_EQ(red, float(j + 3) / 10) << "slot " << j;
    }
    batch->Flush();
    for (int k = 2; k < 5; k++) EXPECT_NEAR(RedAt(k), (k + 1) * 255 / 10, 2) << "band " << k;
}

TEST_F(BatchTest, SmallFlushesAreRecordedAndReplayedInFewerCalls) {
    batch->BeginRecording(true, true);
    for (int k = 0; k < 6; k++) {
        SubmitBand(k);
        batch->Flush();  // one buffer a flush: six calls counted
    }
    EXPECT_EQ(batch->drawCalls, 6);
    EXPECT_FALSE(batch->recordMode);
    for (int k = 6; k < 10; k++) {
        SubmitBand(k);
        batch->Flush();
    }
    EXPECT_TRUE(batch->recordMode);
    EXPECT_EQ(batch->recorded.size(), 4u);
    EXPECT_EQ(batch->drawCalls, 6);
    EXPECT_EQ(RedAt(7), 0);  // recorded, not drawn yet
    batch->EndRecording();
    EXPECT_EQ(batch->drawCalls, 7);  // one state, side by side: one chunk
    EXPECT_EQ(batch->recordedDrawCalls, 7);
    EXPECT_EQ(batch->recordedCount, 4);
    for (int k = 0; k < 10; k++) EXPECT_NEAR(RedAt(k), (k + 1) * 255 / 10, 2) << "band " << k;
}

TEST_F(BatchTest, RepeatedRecordedChunkIsStreamedThenMerged) {
    auto other = MakeBand();
    auto record = [&] {
        batch->BeginRecording(false, true);
        batch->smallFlushDraws = 6;  // as after six small flushes
        SubmitBand(0);
        batch->Flush();
        SubmitBand(1, false, other.get());
        batch->Flush();
        ASSERT_EQ(batch->recorded.size(), 2u);
        batch->EndRecording();
    };
    record();
    EXPECT_NE(batch->ringVertex.buffer, 0u);  // first sight: streamed
    ASSERT_EQ(batch->sequenceCache.size(), 1);
    EXPECT_FALSE((*batch->sequenceCache.begin())->built);
    record();
    EXPECT_TRUE((*batch->sequenceCache.begin())->built);
    EXPECT_TRUE((*batch->sequenceCache.begin())->mesh.HasBuffers());
    EXPECT_GT(RedAt(0), 0);
    EXPECT_GT(RedAt(1), 0);
}

// Three recorded draws in two states (a static shade of 1 or 0.5): A at
// band 3, B over it, A again at band 7. With rectangles the second A joins
// the first A's layer; a draw without a rectangle (a paraboloid pass) orders
// after everything before it, so nothing joins across it.
TEST_F(BatchTest, ReplayKeepsOrderWhereDrawsMayOverlap) {
    for (const bool paraboloid : {false, true}) {
        SCOPED_TRACE(paraboloid ? "without rectangles" : "with rectangles");
        Shader shaded(Shader::Unloaded{}, VertexFormat::Unknown, false);
        shaded.name = "shaded";
        shaded.LoadSources(
            "attribute vec3 in_Position;\nattribute vec3 in_Normal;\nuniform vec4 uColor;\nvarying vec4 vColor;\n"
            "void main()\n{\n\tgl_Position = zb_Matrices[MATRIX_WORLD_VIEW_PROJECTION] * vec4(in_Position, 1.0);\n"
            "\tvColor = uColor;\n}\n",
            "uniform float uShade; // static\nuniform float uParaboloid; // static\nvarying vec4 vColor;\n"
            "void main()\n{\n\tgl_FragColor = vColor * uShade + vec4(uParaboloid * 0.0);\n}\n",
            false);
        ASSERT_TRUE(shaded.IsReady());
        h->ClearColor(0, 0, 0, 1);
        batch->drawCalls = 0;
        h->currentShader = &shaded;
        ASSERT_TRUE(shaded.Bind());
        // What shader_set hands a shader: the view and projection in force.
        h->SetMatrix(0, Matrix::Identity());
        h->SetMatrix(1, Matrix::Perspective(90, 1, 0.1, 100));
        const int64_t color = shaded.GetUniform(QString("uColor")), shade = shaded.GetUniform(QString("uShade"));
        shaded.SubmitFloat(shaded.GetUniform(QString("uParaboloid")), paraboloid ? 1.0f : 0.0f);
        auto draw = [&](int k, float red, float s) {
            h->SetMatrix(2, Matrix::Translation(-1 + 0.2 * k, 0, 0));
            shaded.SubmitVec4(color, red, 0, 0, 1);
            shaded.SubmitFloat(shade, s);
            batch->Submit(band.get());
            batch->Flush();
        };
        batch->BeginRecording(false, true);
        batch->smallFlushDraws = 6;
        draw(3, 1.0f, 1.0f);
        draw(3, 0.4f, 0.5f);
        draw(7, 0.8f, 1.0f);
        ASSERT_EQ(batch->recorded.size(), 3u);
        ASSERT_EQ(batch->stateRecords.size(), 2u);
        for (const RecordedDraw& d : batch->recorded) EXPECT_EQ(d.noRect, paraboloid);
        batch->EndRecording();
        EXPECT_EQ(batch->drawCalls, paraboloid ? 3 : 2);
        EXPECT_NEAR(RedAt(3), 51, 2);   // 0.4 x 0.5: B stays on top
        EXPECT_NEAR(RedAt(7), 204, 2);  // 0.8 x 1
        h->currentShader = shader.get();
    }
}

// Two objects of one draw sample their own regions of one page: the region
// of sampler 0 travels in each object's data.
TEST_F(BatchTest, ObjectsKeepTheirOwnTextureRegions) {
    TexturePage::ForgetAllPages();
    QImage red(4, 4, QImage::Format_RGBA8888), green(4, 4, QImage::Format_RGBA8888);
    red.fill(QColor(255, 0, 0));
    green.fill(QColor(0, 255, 0));
    TexturePageEntry* redEntry = TexturePage::Insert(red);
    TexturePageEntry* greenEntry = TexturePage::Insert(green);
    ASSERT_TRUE(redEntry && greenEntry);
    ASSERT_EQ(redEntry->page, greenEntry->page);

    Shader textured(Shader::Unloaded{}, VertexFormat::Unknown, false);
    textured.name = "textured";
    textured.LoadSources(
        "attribute vec3 in_Position;\nattribute vec3 in_Normal;\nattribute vec2 in_TextureCoord;\nvarying vec2 vTexCoord;\n"
        "void main()\n{\n\tgl_Position = zb_Matrices[MATRIX_WORLD_VIEW_PROJECTION] * vec4(in_Position, 1.0);\n"
        "\tvTexCoord = in_TextureCoord;\n}\n",
        "uniform sampler2D uTex; // static\nvarying vec2 vTexCoord;\nvoid main()\n{\n\tgl_FragColor = texture2D(uTex, vTexCoord);\n}\n",
        false);
    ASSERT_TRUE(textured.IsReady());
    h->currentShader = &textured;
    ASSERT_TRUE(textured.Bind());
    h->SetMatrix(0, Matrix::Identity());
    h->SetMatrix(1, Matrix::Perspective(90, 1, 0.1, 100));
    VertexBuffer quad;
    auto at = [](double x, double y) { return Vertex::Make(x, y, 1, 0, 0, -1, 0, 1, x / 0.2, (y + 1) / 2, false, false, 0, false); };
    quad.AddQuad(at(0, -1), at(0.2, -1), at(0.2, 1), at(0, 1));
    quad.Complete();
    for (int k = 0; k < 2; k++) {
        h->SetMatrix(2, Matrix::Translation(-1 + 0.2 * k, 0, 0));
        double region[4];
        textured.SubmitTexture(0, (k == 0 ? redEntry : greenEntry)->id, false, region);
        EXPECT_EQ(region[0], (k == 0 ? redEntry : greenEntry)->uv[0]);
        batch->Submit(&quad);
    }
    batch->Flush();
    EXPECT_EQ(batch->drawCalls, 1);
    EXPECT_EQ(target->GetPixel(5, 5, false), QColor(255, 0, 0));
    EXPECT_EQ(target->GetPixel(15, 5, false), QColor(0, 255, 0));
    // Id 0 is the current page's white pixel.
    double white[4];
    textured.SubmitTexture(0, 0, false, white);
    EXPECT_EQ(white[0], redEntry->page->whiteEntry->uv[0]);
    EXPECT_EQ(white[2], redEntry->page->whiteEntry->uv[2]);
    h->currentShader = shader.get();
}

}  // namespace
}  // namespace CppProject
