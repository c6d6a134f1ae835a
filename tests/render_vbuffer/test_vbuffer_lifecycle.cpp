// A buffer's life: start, done, a second start, destroy, the empty test, and
// drawing with and without a transform; and the colour product the frustum
// shades its faces with.
#include "tests/render_vbuffer/vbuffer_fixture.h"

#include "runtime/core/asset.h"
#include "runtime/builtins/core/graphics_builtins.h"
#include "runtime/core/matrix_type.h"
#include "runtime/graphics/vertex_buffer.h"
#include "scripts/render/color/color.h"
#include "scripts/render/vbuffer/vbuffer.h"

namespace CppProject::Testing {
namespace {

VertexBuffer* Buffer(int64_t id) {
    return static_cast<VertexBuffer*>(Asset::FindOfKind(id, AssetKind::VertexBuffer));
}

void AddOneTriangle() {
    CallWith(vbuffer_add_triangle, {VarType(VecType(0, 0, 0)), VarType(VecType(1, 0, 0)), VarType(VecType(0, 1, 0)),
                                    VarType(VecType(0, 0)), VarType(VecType(1, 0)), VarType(VecType(0, 1))});
}

Matrix World() { return MatrixType(matrix_get(2)).m; }

void ExpectMatrix(const Matrix& a, const Matrix& b) {
    for (int i = 0; i < 16; i++) EXPECT_DOUBLE_EQ(a.m[i], b.m[i]) << "element " << i;
}

using VbufferLifecycle = VbufferTest;

TEST_F(VbufferLifecycle, StartDoneAndDestroy) {
    const int64_t id = vbuffer_start();
    EXPECT_EQ(vbuffer_current, VarType(id));
    AddOneTriangle();
    EXPECT_TRUE(vbuffer_is_empty(id));  // not complete yet
    EXPECT_EQ(vbuffer_done(VarArgs()), VarType(id));
    EXPECT_EQ(vbuffer_current, VarType(id));
    ASSERT_NE(Buffer(id), nullptr);
    EXPECT_TRUE(Buffer(id)->completed);
    EXPECT_EQ(Buffer(id)->totalIndexCount, 3);
    EXPECT_FALSE(vbuffer_is_empty(id));
    vbuffer_destroy(id);
    EXPECT_EQ(Buffer(id), nullptr);
    EXPECT_TRUE(vbuffer_is_empty(id));
    vbuffer_destroy(id);  // an id that names nothing
    EXPECT_EQ(vbuffer_generate_tangents(VarType(int64_t(77))), VarType(int64_t(77)));
}

TEST_F(VbufferLifecycle, AnEmptyBufferIsEmptyOnceDone) {
    const int64_t id = Start();
    vbuffer_done(VarArgs());
    EXPECT_TRUE(Buffer(id)->completed);
    EXPECT_TRUE(vbuffer_is_empty(id));
}

TEST_F(VbufferLifecycle, ASecondStartRedirectsTheVerticesAndKeepsTheFirst) {
    const int64_t first = Start();
    const int64_t second = Start();
    EXPECT_NE(first, second);
    AddOneTriangle();
    EXPECT_EQ(vbuffer_done(VarArgs()), VarType(second));
    EXPECT_EQ(Buffer(second)->totalIndexCount, 3);
    ASSERT_NE(Buffer(first), nullptr);
    EXPECT_FALSE(Buffer(first)->completed);
    EXPECT_EQ(Buffer(first)->PendingIndexCount(), 0);
}

TEST_F(VbufferLifecycle, DoneWithABufferCompletesThatBuffer) {
    const int64_t first = Start();
    AddOneTriangle();
    const int64_t second = Start();
    EXPECT_EQ(CallWith(vbuffer_done, {VarType(first)}), VarType(first));
    EXPECT_TRUE(Buffer(first)->completed);
    EXPECT_EQ(Buffer(first)->totalIndexCount, 3);
    EXPECT_FALSE(Buffer(second)->completed);
    EXPECT_EQ(vbuffer_current, VarType(second));
}

TEST_F(VbufferLifecycle, DrawingRestoresOrResetsTheWorldMatrix) {
    const int64_t id = Start();
    AddOneTriangle();
    vbuffer_done(VarArgs());
    Matrix moved = Matrix::Identity();
    moved.m[12] = 5, moved.m[13] = 6, moved.m[14] = 7;
    matrix_set(2, MatrixType(moved));

    EXPECT_FALSE(CallWith(vbuffer_render, {VarType(int64_t(-4)), VarType(VecType(1, 2, 3))}));
    ExpectMatrix(World(), moved);
    EXPECT_FALSE(CallWith(vbuffer_render, {VarType(id)}));
    ExpectMatrix(World(), moved);
    EXPECT_FALSE(CallWith(vbuffer_render, {VarType(id), VarType(VecType(1, 2, 3))}));
    ExpectMatrix(World(), moved);
    EXPECT_FALSE(CallWith(vbuffer_render, {VarType(id), VarType(VecType(1, 2, 3)), VarType(VecType(0, 0, 90)),
                                           VarType(VecType(2, 2, 2))}));
    ExpectMatrix(World(), moved);

    vbuffer_render_matrix(id, MatrixType(moved));
    ExpectMatrix(World(), Matrix::Identity());
}

TEST(ColorMultiply, MultipliesChannelByChannel) {
    for (int64_t c = 0; c < 256; c++) {
        const int64_t colour = c | (255 - c) << 8 | (c / 2) << 16;
        ASSERT_EQ(color_multiply(16777215, colour), colour) << c;
    }
    EXPECT_EQ(color_multiply(128, 128), 64);  // 64.25 truncated
    EXPECT_EQ(color_multiply(4210752, 255), 64);
    EXPECT_EQ(color_multiply(0x102030, 0x808080), 0x081018);
    EXPECT_EQ(color_multiply(-1, 0x123456), 0x123456);  // negative reads as white
}

}  // namespace
}  // namespace CppProject::Testing
