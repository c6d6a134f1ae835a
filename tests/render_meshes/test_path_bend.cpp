// The path mesh (tube, ribbon, caps, inverted, preview, bounded detail, a
// path without length) and the surface bend (bends of a timeline, the bent
// centre line, its mesh, texture coordinates and bounds).
#include "tests/render_vbuffer/vbuffer_fixture.h"

#include "generated/project/objects/object_types.h"
#include "project/objects/object_catalogue.h"
#include "project/objects/object_events.h"
#include "runtime/builtins/ds_builtins.h"
#include "runtime/core/string_literal.h"
#include "scripts/timeline/channels/channels.h"
#include "runtime/graphics/vertex_format.h"
#include "scripts/render/meshes/meshes.h"

#include <cmath>

namespace CppProject::Testing {
namespace {

VarType Record(double x, double y, double z) {
    ArrType r;
    for (double v : {x, y, z, 0.0, 1.0, 0.0, 1.0, 0.0, 0.0, 0.0, 1.0}) r.Push(VarType(v));
    return VarType(std::move(r));
}

std::array<float, 3> At(const Vertex& v) { return {v.x, v.y, v.z}; }

VarType NoEvent(int64_t, int64_t, const VarArgs&) { return VarType(); }

// A timeline made here runs none of the scene's events.
obj_timeline* NewTimeline() {
    const TypeInfo* type = FindTypeInfo(obj_timeline::TypeNumber);
    for (const char* event : {type->createEvent, type->destroyEvent})
        if (event) ObjectEvents::Bind(QString::fromLatin1(event), ScriptCallable{&NoEvent, nullptr});
    return new obj_timeline();
}

class PathTest : public VbufferTest {
  protected:
    void SetUp() override {
        VbufferTest::SetUp();
        tl = NewTimeline();
        tl->path_table = ArrType();
        tl->path_table.Push(Record(0, 0, 0));
        tl->path_table.Push(Record(0, 10, 0));
        tl->path_shape = VarType(StringType::FromCStr("tube"));
        tl->path_shape_radius = VarType(1.0);
        tl->path_shape_detail = VarType(4.0);
        tl->path_shape_align = VarType(false);
        tl->path_shape_invert = VarType(false);
        tl->path_closed = VarType(false);
        tl->path_shape_tex_fixed = VarType(false);
        ArrType values;
        for (int i = 0; i < 506; i++) values.Push(VarType(0.0));
        tl->value = VarType(std::move(values));
    }
    std::vector<Vertex> Build(bool preview = false) {
        const VarType buffer = vbuffer_create_path(VarType(tl->id), VarType(preview));
        made.push_back(buffer.ToInt());
        return Corners(buffer.ToInt());
    }
    obj_timeline* tl = nullptr;
};

TEST_F(PathTest, TubeRibbonAndCaps) {
    struct Case {
        const char* name;
        std::function<void(obj_timeline&)> set;
        size_t triangles;
    };
    const Case cases[] = {
        {"tube of 4 facets with caps", [](obj_timeline&) {}, 8 + 4 + 4},
        {"closed tube: no caps", [](obj_timeline& t) { t.path_closed = VarType(true); }, 8},
        {"detail 10", [](obj_timeline& t) { t.path_shape_detail = VarType(10.0); }, 20 + 10 + 10},
        {"negative detail: 3 facets", [](obj_timeline& t) { t.path_shape_detail = VarType(-5.0); }, 6 + 3 + 3},
        {"ribbon", [](obj_timeline& t) { t.path_shape = VarType(StringType::FromCStr("flat")); }, 2},
        {"one record", [](obj_timeline& t) { t.path_table = ArrType(); t.path_table.Push(Record(0, 0, 0)); }, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        c.set(*tl);
        EXPECT_EQ(Build().size(), 3 * c.triangles);
    }
}

TEST_F(PathTest, RingPointsNormalsAndWinding) {
    const std::vector<Vertex> tube = Build();
    // (D, A, B): A at turn 0 along the up direction, B a quarter turn on.
    EXPECT_EQ(At(tube[1]), (std::array<float, 3>{0, 0, 1}));
    EXPECT_NEAR(tube[2].x, 1, 1e-6);
    EXPECT_NEAR(tube[2].z, 0, 1e-6);
    EXPECT_NEAR(tube[0].y, 10, 1e-6);
    EXPECT_FLOAT_EQ(tube[1].v, 0);
    EXPECT_FLOAT_EQ(tube[0].v, 1);

    tl->path_shape_invert = VarType(true);
    const std::vector<Vertex> inverted = Build();
    // (B, A, D), normals inwards.
    EXPECT_EQ(At(inverted[1]), (std::array<float, 3>{0, 0, 1}));
    EXPECT_NEAR(inverted[0].x, 1, 1e-6);
    EXPECT_LT(int(inverted[1].normal >> 16 & 255) - 127, 0);

    tl->path_shape_invert = VarType(false);
    tl->path_shape = VarType(StringType::FromCStr("flat"));
    const std::vector<Vertex> ribbon = Build();
    for (const Vertex& v : ribbon) {
        EXPECT_EQ(std::abs(v.x), 1.0f);
        EXPECT_EQ(v.normal, PackNormal(0, 0, 1));
    }
    // Preview: a 4-sided tube of radius 1 whatever the shape.
    tl->path_shape_radius = VarType(5.0);
    EXPECT_EQ(Build(true).size(), 3u * 16);
}

TEST_F(PathTest, AnAlignedRingTurnsByHalfAFacetAndWidens) {
    tl->path_shape_align = VarType(true);
    const std::vector<Vertex> tube = Build();
    // A: turn 0 plus 45 degrees, at radius 1 / cos(45 degrees).
    EXPECT_NEAR(tube[1].x, 1, 1e-5);
    EXPECT_NEAR(tube[1].y, 0, 1e-5);
    EXPECT_NEAR(tube[1].z, 1, 1e-5);
}

TEST_F(PathTest, APathWithoutLengthMapsAlongItToZero) {
    tl->path_table = ArrType();
    tl->path_table.Push(Record(2, 2, 2));
    tl->path_table.Push(Record(2, 2, 2));
    for (const Vertex& v : Build()) EXPECT_FALSE(std::isnan(v.v));
}

class BendTest : public VbufferTest {
  protected:
    static std::vector<std::array<double, 4>> Points(const ArrType& profile) {
        std::vector<std::array<double, 4>> out;
        for (int64_t i = 0; i + 3 < profile.length; i += 4)
            out.push_back({profile.data[i].ToReal(), profile.data[i + 1].ToReal(), profile.data[i + 2].ToReal(),
                           profile.data[i + 3].ToReal()});
        return out;
    }
    static VarType Bends(std::initializer_list<double> values) {
        ArrType a;
        for (double v : values) a.Push(VarType(v));
        return VarType(std::move(a));
    }
};

TEST_F(BendTest, ASharpFoldAtTheMiddle) {
    const auto p = Points(surface_bend_profile(16, Bends({50, 0, 90}), VarType(0.0), VarType(32.0)));
    ASSERT_EQ(p.size(), 4u);
    const std::array<double, 4> expected[3] = {{0, 0, 0, 0}, {8, 8, 0, 0}, {8, 8, 0, 1.570797}};
    for (int i = 0; i < 3; i++)
        for (int j = 0; j < 4; j++) EXPECT_NEAR(p[i][j], expected[i][j], 1e-9) << i << " " << j;
    EXPECT_NEAR(p[3][0], 16, 1e-9);
    EXPECT_NEAR(p[3][1], 8, 0.0001);
    EXPECT_NEAR(p[3][2], 8, 1e-9);
    EXPECT_NEAR(p[3][3], 1.570797, 1e-9);

    // Two quads: the fold itself adds none.
    const VarType buffer = vbuffer_create_surface_bend(VecType(0, 0), VecType(1, 1), VarType(false), VarType(false),
                                                       VarType(false), Bends({50, 0, 90}), VarType(32.0));
    made.push_back(buffer.ToInt());
    EXPECT_EQ(Corners(buffer.ToInt()).size(), 12u);
}

TEST_F(BendTest, SmoothBendsStepsInvertAndEdges) {
    // 360 degrees over the whole length at detail 3 takes 4 steps.
    EXPECT_EQ(Points(surface_bend_profile(16, Bends({50, 100, 360}), VarType(0.0), VarType(3.0))).size(), 5u);
    // A bend reaching past the edge is moved inwards: from 12.8 to 16.
    bool found = false;
    for (const auto& q : Points(surface_bend_profile(16, Bends({95, 20, 30}), VarType(0.0), VarType(32.0))))
        found = found || std::abs(q[0] - 12.8) < 1e-9;
    EXPECT_TRUE(found);
    // Inverted: the far edge stays at (16, 0), level; the near edge rises.
    const auto inv = Points(surface_bend_profile(16, Bends({50, 20, 90}), VarType(1.0), VarType(32.0)));
    EXPECT_NEAR(inv.back()[1], 16, 1e-9);
    EXPECT_NEAR(inv.back()[2], 0, 1e-9);
    EXPECT_NEAR(inv.back()[3], 0, 1e-5);
    EXPECT_GT(inv.front()[2], 0);
    // A negative or missing detail is 3, not an endless walk.
    EXPECT_EQ(Points(surface_bend_profile(16, Bends({50, 100, 360}), VarType(-7.0), VarType())).size(),
              Points(surface_bend_profile(16, Bends({50, 100, 360}), VarType(0.0), VarType(3.0))).size());
}

TEST_F(BendTest, TextureCoordinatesFollowTheSurfaceWhicheverAxisBends) {
    const VecType start(0.25, 0.5), end(0.75, 1);
    for (bool axis : {false, true}) {
        const VecType uv = surface_bend_texcoord(0, -8, VarType(axis), 8, start, end);
        EXPECT_DOUBLE_EQ(uv.v[0], 0.25) << axis;
        EXPECT_DOUBLE_EQ(uv.v[1], 1) << axis;
    }
}

TEST_F(BendTest, TheBendsOfASurfaceTimeline) {
    auto* tl = NewTimeline();
    tl->type = VarType(int64_t(14));
    ArrType values;
    for (int i = 0; i < 500; i++) values.Push(VarType(0.0));
    values.data[493] = VarType(45.0);  // second angle, second bend off
    tl->value = VarType(values);
    EXPECT_EQ(surface_bend_get(VarType(tl->id)).length, 0);
    EXPECT_EQ(surface_bend_bounds(VarType(tl->id)), VarType(int64_t(-4)));
    values.data[492] = VarType(1.0);
    values.data[494] = VarType(30.0);
    tl->value = VarType(values);
    const ArrType second = surface_bend_get(VarType(tl->id));
    ASSERT_EQ(second.length, 3);
    EXPECT_EQ(second.data[0].ToReal(), 30);
    EXPECT_EQ(second.data[2].ToReal(), 45);
    values.data[487] = VarType(90.0);
    tl->value = VarType(values);
    EXPECT_EQ(surface_bend_get(VarType(tl->id)).length, 6);
    tl->type = VarType(int64_t(4));
    EXPECT_EQ(surface_bend_get(VarType(tl->id)).length, 0);
    EXPECT_EQ(surface_bend_get(VarType(int64_t(-4))).length, 0);
}

}  // namespace
}  // namespace CppProject::Testing
