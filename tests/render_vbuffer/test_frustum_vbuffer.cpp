// The frustum's face buffer: one buffer at a time, twelve triangles through
// its corners, the faces in the colour argument and three greys of it, half
// transparent and flagged, and the vertex state put back afterwards.
#include "tests/render_vbuffer/vbuffer_fixture.h"

#include "generated/project/objects/object_types.h"
#include "runtime/core/asset.h"
#include "runtime/core/matrix_type.h"
#include "scripts/render/vbuffer/vbuffer.h"

#include <map>

namespace CppProject::Testing {
namespace {

class FrustumVbuffer : public VbufferTest {
  protected:
    void SetUp() override {
        VbufferTest::SetUp();
        f = new frustum();
        Call(MemberName::Build, {VarType(MatrixType(Matrix::Identity())), VarType(1.0)});
    }
    void TearDown() override {
        vbuffer_destroy(f->vbuffer_current.ToInt());
        Object::Destroy(f);
        Object::FreeDestroyed();
        VbufferTest::TearDown();
    }
    VarType Call(int64_t method, std::initializer_list<VarType> args) {
        std::vector<VarType> v(args);
        return f->GetInstanceFunc(method)(VarArgs(v.data(), v.data() + v.size()));
    }
    frustum* f = nullptr;
};

TEST_F(FrustumVbuffer, RebuildingLeavesOnlyTheNewBuffer) {
    EXPECT_EQ(f->vbuffer_current, VarType(int64_t(-4)));
    const int64_t live = Asset::LiveCount(AssetKind::VertexBuffer);
    Call(MemberName::BuildVbuffer, {});
    const VarType first = f->vbuffer_current;
    ASSERT_NE(Asset::FindOfKind(first.ToInt(), AssetKind::VertexBuffer), nullptr);
    Call(MemberName::BuildVbuffer, {});
    const VarType second = f->vbuffer_current;
    EXPECT_NE(first, second);
    EXPECT_EQ(Asset::FindOfKind(first.ToInt(), AssetKind::VertexBuffer), nullptr);
    EXPECT_NE(Asset::FindOfKind(second.ToInt(), AssetKind::VertexBuffer), nullptr);
    EXPECT_EQ(Asset::LiveCount(AssetKind::VertexBuffer), live + 1);
}

// Each triangle of the unit cube's faces lies in one plane x, y or z = ±1;
// that plane names its face.
TEST_F(FrustumVbuffer, FacesTakeTheColourAndItsGreys) {
    struct Case {
        const char* name;
        std::vector<VarType> args;
        uint32_t y1, yMinus1, x, nearFar;
    };
    const Case cases[] = {
        {"no argument: white", {}, 0x404040, 0xC0C0C0, 0x808080, 0xFFFFFF},
        {"red", {VarType(int64_t(255))}, 0x40, 0xC0, 0x80, 0xFF},
        {"a colour", {VarType(int64_t(0x80FF40))}, 0x204010, 0x60C030, 0x408020, 0x80FF40},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        f->GetInstanceFunc(MemberName::BuildVbuffer)(VarArgs(const_cast<VarType*>(c.args.data()),
                                                              const_cast<VarType*>(c.args.data() + c.args.size())));
        const std::vector<Vertex> corners = Corners(f->vbuffer_current.ToInt());
        ASSERT_EQ(corners.size(), 36u);  // 12 triangles
        std::map<std::string, int> count;
        for (size_t t = 0; t < 12; t++) {
            const Vertex* v = &corners[3 * t];
            auto same = [&](float Vertex::*axis, float at) {
                return v[0].*axis == at && v[1].*axis == at && v[2].*axis == at;
            };
            std::string face;
            uint32_t colour = 0;
            if (same(&Vertex::y, 1)) face = "y = 1", colour = c.y1;
            else if (same(&Vertex::y, -1)) face = "y = -1", colour = c.yMinus1;
            else if (same(&Vertex::x, 1) || same(&Vertex::x, -1)) face = "x", colour = c.x;
            else if (same(&Vertex::z, 1) || same(&Vertex::z, -1)) face = "near and far", colour = c.nearFar;
            ASSERT_FALSE(face.empty()) << "triangle " << t << " lies on no face";
            count[face]++;
            for (int k = 0; k < 3; k++) {
                EXPECT_EQ(v[k].color, colour | 127u << 24) << face;  // alpha 0.5
                EXPECT_EQ(v[k].data, 4u) << face;                    // the flag
                EXPECT_EQ(v[k].u, 0.0f);
                EXPECT_EQ(v[k].v, 0.0f);
            }
        }
        EXPECT_EQ(count, (std::map<std::string, int>{{"y = 1", 2}, {"y = -1", 2}, {"x", 4}, {"near and far", 4}}));
        EXPECT_EQ(vattr_color, VarType(int64_t(16777215)));
        EXPECT_EQ(vattr_alpha, VarType(1.0));
        EXPECT_EQ(vattr_subsurface, VarType(int64_t(0)));
    }
}

TEST_F(FrustumVbuffer, AddTriangleUsesTheCornersGiven) {
    const int64_t id = Start();
    Call(MemberName::AddTriangle, {VarType(int64_t(4)), VarType(2.7), VarType(int64_t(1))});
    vbuffer_done(VarArgs());
    const std::vector<Vertex> corners = Corners(id);
    ASSERT_EQ(corners.size(), 3u);
    const float expected[3][3] = {{-1, 1, -1}, {1, -1, 1}, {1, 1, 1}};  // corners 4, 2, 1
    for (int k = 0; k < 3; k++) {
        EXPECT_EQ(corners[k].x, expected[k][0]);
        EXPECT_EQ(corners[k].y, expected[k][1]);
        EXPECT_EQ(corners[k].z, expected[k][2]);
    }
    try {
        Call(MemberName::AddTriangle, {VarType(int64_t(0)), VarType(int64_t(8)), VarType(int64_t(1))});
        FAIL() << "a corner index of 8 was accepted";
    } catch (const QString& text) {
        EXPECT_TRUE(text.startsWith("frustum::AddTriangle: invalid corner index 8")) << text.toStdString();
    }
}

}  // namespace
}  // namespace CppProject::Testing
