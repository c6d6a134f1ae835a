// What parts and block shapes give: the bend matrix with its limits, the
// block's box unwrap and triangle counts, its rings in a bend, and the human
// character posed with a bent elbow.
#include "tests/scripts/model_files/model_fixture.h"

#include "runtime/core/matrix_scripts.h"
#include "runtime/core/script.h"
#include "project/objects/object_catalogue.h"
#include "project/objects/object_events.h"
#include "scripts/render/textures/textures.h"
#include "runtime/builtins/ds_builtins.h"
#include "runtime/builtins/json_builtins.h"
#include "scripts/render/vbuffer/vbuffer.h"
#include "scripts/math/math.h"
#include "scripts/model/file/model_file.h"
#include "scripts/model/file/model_file_kit.h"

#include <QFile>
#include <QImage>
#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>

namespace CppProject::Testing {
namespace {

using Geometry = ModelTest;

void ExpectMatrix(const MatrixType& a, const MatrixType& b) {
    for (int i = 0; i < 16; ++i) EXPECT_NEAR(a.m.m[i], b.m.m[i], 1e-9) << "element " << i;
}

obj_model_part* BendingPart(double min, double max, double invert) {
    auto* p = new obj_model_part();
    p->bend_part = 4;
    p->bend_offset = VarType(6.0);
    p->bend_axis = VecType(1, 0, 0);
    p->bend_direction_min = VecType(min, min, min);
    p->bend_direction_max = VecType(max, max, max);
    p->bend_invert = VecType(invert, 0, 0);
    return p;
}

TEST_F(Geometry, BendMatrixAppliesPivotAxesLimitsAndInversion) {
    obj_model_part* free = BendingPart(-180, 180, 0);
    ExpectMatrix(ModelBendMatrix(free->id, -4, VecType(45, 10, 0), VecType(0, 0, 0), VecType(1, 1, 1)),
                 *matrix_build(0, 0, 6, 45, 0, 0, 1, 1, 1).Mat());
    obj_model_part* limited = BendingPart(-45, 90, 1);
    ExpectMatrix(ModelBendMatrix(limited->id, -4, VecType(120, 0, 0), VecType(0, 0, 0), VecType(1, 1, 1)),
                 *matrix_build(0, 0, 6, -90, 0, 0, 1, 1, 1).Mat());
    limited->bend_part = -4;
    ExpectMatrix(ModelBendMatrix(limited->id, -4, VecType(120, 0, 0), VecType(3, 3, 3), VecType(2, 2, 2)),
                 *matrix_build(0, 0, 0, 0, 0, 0, 1, 1, 1).Mat());
    Object::Destroy(free);
    Object::Destroy(limited);
}

QByteArray OneBlock(const QByteArray& bend) {
    return R"({"name": "m", "texture": "skin.png", "texture_size": [64, 64], "parts": [
        {"name": "limb", "position": [0, 0, 0], )" + bend + R"(
         "shapes": [{"type": "block", "from": [0, 0, 0], "to": [4, 12, 4], "uv": [4, 20]}]}]})";
}

obj_model_shape* FirstShape(obj_model_part* p) {
    return p ? ModelKit::Instance<obj_model_shape>(ModelKit::At(VarType(p->shape_list), 0)) : nullptr;
}

TEST_F(Geometry, UnbentBlockHasTwelveTrianglesWithTheBoxUnwrap) {
    ASSERT_GT(Load(OneBlock("")), 0);
    obj_model_shape* s = FirstShape(Part("limb"));
    ASSERT_NE(s, nullptr);
    const std::vector<Vertex> v = Vertices(s->vbuffer);
    ASSERT_EQ(v.size(), 36u);
    // Every vertex on the plane y = 4 belongs to the +y face (no other face
    // lies in it), and x = 0 to the -x face.
    auto faceOrigin = [&](int axis, float at, uint32_t packedNormal) {
        float u = 1e9f, w = 1e9f;
        for (const Vertex& x : v)
            if ((&x.x)[axis] == at && x.normal == packedNormal) {
                u = std::min(u, x.u);
                w = std::min(w, x.v);
            }
        return std::pair<float, float>(u, w);
    };
    const uint32_t plusY = 127u | 255u << 8 | 127u << 16, minusX = 0u | 127u << 8 | 127u << 16;
    EXPECT_FLOAT_EQ(faceOrigin(1, 4, plusY).first, 0.0625f);
    EXPECT_FLOAT_EQ(faceOrigin(1, 4, plusY).second, 0.3125f);
    EXPECT_FLOAT_EQ(faceOrigin(0, 0, minusX).first, 0.0f);
    EXPECT_FLOAT_EQ(faceOrigin(0, 0, minusX).second, 0.3125f);
    EXPECT_EQ(vattr_wind, VarType(int64_t(0)));
    EXPECT_EQ(vattr_wind_zmin, VarType(int64_t(-4)));
}

// The bend of a moment as the shape builders ask for it: angles reached at
// a fraction of the bend, the first two eased.
VarType GetBend(int64_t, int64_t, const VarArgs& args) {
    VecType bend;
    args[0].ToVec(bend);
    const double t = args[1].ToReal();
    const double e = ease(VarType("easeinoutquint"), VarType(t)).ToReal();
    return VarType(VecType(bend.v[0] * e, bend.v[1] * e, bend.v[2] * t));
}

struct BendDouble {
    BendDouble() : script(const_cast<Script*>(&ScriptNamed("model_shape_get_bend", "test"))), saved(script->callable) {
        script->callable = ScriptCallable{&GetBend, "model_shape_get_bend"};
    }
    ~BendDouble() { script->callable = saved; }
    Script* script;
    ScriptCallable saved;
};

VarType Build(obj_model_shape* s, const VecType& bend) {
    return CallScriptNamedOn("model_shape_generate_block", s->id, {VarType(bend), VarType(int64_t(-4))}, "test");
}

TEST_F(Geometry, RealisticBendCutsTheBlockIntoRingsAndTurnsItsEnd) {
    BendDouble bendDouble;
    ASSERT_GT(Load(OneBlock(R"("bend": {"offset": 6, "part": "lower", "axis": "x"},)")), 0);
    obj_model_shape* s = FirstShape(Part("limb"));
    ASSERT_NE(s, nullptr);
    const VarType bent = Build(s, VecType(45, 0, 0));
    const std::vector<Vertex> v = Vertices(bent);
    // Rings at 0, 4, 5, 6, 7, 8 and 12: six segments, 8 per segment + 4.
    EXPECT_EQ(v.size(), (8u * 6 + 4) * 3);
    // The lower end turns about x through the pivot at z = 6 by 45 degrees:
    // its corners leave the box's y range; the upper end stays.
    float lowMaxY = 0, topMaxY = 0;
    for (const Vertex& x : v) {
        if (x.z < 3) lowMaxY = std::max(lowMaxY, std::fabs(x.y));
        if (x.z > 11.9f) topMaxY = std::max(topMaxY, std::fabs(x.y));
    }
    EXPECT_GT(lowMaxY, 4.2f);
    EXPECT_LE(topMaxY, 4.0001f);
    vbuffer_destroy(bent.ToInt());

    // Unbent, the same shape is a single segment again.
    const VarType flat = Build(s, VecType(0, 0, 0));
    EXPECT_EQ(Vertices(flat).size(), 36u);
    vbuffer_destroy(flat.ToInt());
}

TEST_F(Geometry, AHugeBendSizeMakesABoundedNumberOfRings) {
    BendDouble bendDouble;
    ASSERT_GT(Load(R"({"name": "m", "texture": "skin.png", "texture_size": [64, 64], "parts": [
        {"name": "limb", "position": [0, 0, 0], "bend": {"offset": 0, "part": "upper", "axis": "x", "size": 1000000},
         "shapes": [{"type": "block", "from": [0, -500000, 0], "to": [4, 500000, 4], "uv": [0, 0]}]}]})"),
              0);
    obj_model_shape* s = FirstShape(Part("limb"));
    ASSERT_NE(s, nullptr);
    const VarType bent = Build(s, VecType(30, 0, 0));
    const size_t triangles = Vertices(bent).size() / 3;
    EXPECT_GT(triangles, 12u);
    EXPECT_LE(triangles, 8u * 66 + 4);
    vbuffer_destroy(bent.ToInt());
}

TEST_F(Geometry, TheHumanCharacterLoadsWithItsStatesAndBendsItsElbow) {
    BendDouble bendDouble;
    QFile source(QStringLiteral(ZB_TEST_HUMAN_MODEL));
    ASSERT_TRUE(source.open(QIODevice::ReadOnly));
    Write("human.zbmodel", source.readAll());
    // The character list entry that names it, the first of the studio's list.
    QFile list(QStringLiteral(ZB_TEST_CHARACTER_LIST));
    ASSERT_TRUE(list.open(QIODevice::ReadOnly));
    const int64_t entries =
        json_decode(StringType::FromQString(QStringLiteral(R"({"list": )") + QString::fromUtf8(list.readAll()) + "}"));
    const VarType entry = ModelKit::At(ModelKit::Get(VarType(entries), "list"), 0);
    const VarType model =
        CallScriptNamed("model_load", {entry, VarType(StringType::FromQString(dir.path() + "/"))}, "test");
    ds_map_destroy(entries);
    auto* m = ModelKit::Instance<obj_model>(model);
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(log->Lines().size(), 0) << log->Lines().join("\n").toStdString();
    auto* file = ModelKit::Instance<obj_model_file>(VarType(m->loaded_file));
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(ds_list_size(file->all_part_list), 8);
    const VarType arms = ds_map_find_value(m->state_map, VarType("arms"));
    auto* state = ModelKit::Instance<obj_model_state>(arms);
    ASSERT_NE(state, nullptr);
    EXPECT_DOUBLE_EQ(state->value_amount, 2);
    EXPECT_EQ(ModelKit::Size(state->value_hide.data[0]), 2);
    EXPECT_EQ(m->default_state.Arr()->length, 2);

    // Every block of the character is a plain box at rest.
    for (const char* name : {"head", "body", "right_arm", "left_arm_slim", "left_leg"}) {
        SCOPED_TRACE(name);
        obj_model_part* p = Part(name);
        ASSERT_NE(p, nullptr);
        for (int64_t i = 0; i < ds_list_size(p->shape_list); ++i)
            EXPECT_EQ(Vertices(ModelKit::Instance<obj_model_shape>(ModelKit::At(VarType(p->shape_list), i))->vbuffer).size(),
                      36u);
    }
    // The elbow bends the lower arm: six segments in the realistic style.
    obj_model_shape* arm = FirstShape(Part("right_arm"));
    ASSERT_NE(arm, nullptr);
    const VarType bent = Build(arm, VecType(45, 0, 0));
    EXPECT_EQ(Vertices(bent).size(), (8u * 6 + 4) * 3);
    vbuffer_destroy(bent.ToInt());
    // The arm's bone points down its length, and its block has a joint.
    EXPECT_EQ(Part("right_arm")->joint_axis.v[2], -1);
    EXPECT_TRUE(arm->has_joint_ring);
    EXPECT_EQ(arm->joint_ring_axis, 2);
}

TEST_F(Geometry, ShapeBufferMapsKeepOwnBuffersUnlessThePoseChangesThem) {
    BendDouble bendDouble;
    ASSERT_GT(Load(R"({"name": "m", "texture": "skin.png", "texture_size": [64, 64], "parts": [
        {"name": "limb", "position": [0, 0, 0],
         "bend": {"offset": 6, "part": "lower", "axis": "x", "direction_min": -90, "direction_max": 90},
         "shapes": [{"type": "block", "from": [0, 0, 0], "to": [4, 12, 4], "uv": [0, 0]},
                    {"type": "block", "from": [0, 0, 0], "to": [4, 12, 4], "uv": [0, 0], "bend": false}]}]})"),
              0);
    obj_model_part* p = Part("limb");
    ASSERT_NE(p, nullptr);
    auto* follows = ModelKit::Instance<obj_model_shape>(ModelKit::At(VarType(p->shape_list), 0));
    auto* stays = ModelKit::Instance<obj_model_shape>(ModelKit::At(VarType(p->shape_list), 1));
    const int64_t map = ds_map_create(), cache = ds_map_create();
    auto entry = [&](obj_model_shape* s) { return ds_map_find_value(map, VarType(s->id)); };
    const VarType noAlpha(int64_t(-4));

    // Limits (-90, 0, 0) to (90, 0, 0): (0, 30, 0) is clamped to (0, 0, 0), unbent.
    p->bend_direction_min = VecType(-90, 0, 0);
    p->bend_direction_max = VecType(90, 0, 0);
    model_part_fill_shape_vbuffer_map(VarType(p->id), VarType(map), noAlpha, VecType(0, 30, 0));
    EXPECT_EQ(entry(follows), follows->vbuffer);
    EXPECT_EQ(entry(stays), stays->vbuffer);

    model_part_fill_shape_vbuffer_map(VarType(p->id), VarType(map), noAlpha, VecType(120, 30, 0));
    EXPECT_FALSE(entry(follows) == follows->vbuffer);
    EXPECT_EQ(Vertices(entry(follows)).size(), (8u * 6 + 4) * 3) << "built in the clamped bend (90, 0, 0)";
    EXPECT_EQ(entry(stays), stays->vbuffer) << "a shape that does not follow the bend keeps its buffer";
    vbuffer_destroy(entry(follows).ToInt());

    // Low detail: bends within a quarter degree share one cached buffer.
    model_part_fill_shape_vbuffer_map_low(VarType(p->id), VarType(map), noAlpha, VecType(30.1, 0, 0), VarType(cache));
    const VarType first = entry(follows);
    EXPECT_EQ(ds_map_size(cache), 1) << "the shape keeping its own buffer adds nothing";
    EXPECT_EQ(ds_map_find_value(cache, VarType("30_0_0_0")), first);
    model_part_fill_shape_vbuffer_map_low(VarType(p->id), VarType(map), noAlpha, VecType(30.12, 0.1, 0),
                                          VarType(cache));
    EXPECT_EQ(entry(follows), first);
    vbuffer_destroy(first.ToInt());
    ds_map_destroy(map);
    ds_map_destroy(cache);
}

int64_t planeTexture = -4;
VarType Nothing(int64_t, int64_t, const VarArgs&) { return VarType(); }
VarType PlaneTexture(int64_t, int64_t, const VarArgs&) { return VarType(planeTexture); }

TEST_F(Geometry, AlphaMapsOfThreeDimensionalPlanesComeFromTheirTextureRegion) {
    // The resource's texture: 64 by 64 pixels.
    QImage image(64, 64, QImage::Format_ARGB32);
    image.fill(Qt::red);
    const QString png = dir.path() + "/plane.png";
    ASSERT_TRUE(image.save(png));
    planeTexture = texture_create_square(StringType::FromQString(png));
    Script* row = const_cast<Script*>(&ScriptNamed("res_get_model_texture", "test"));
    const ScriptCallable saved = row->callable;
    row->callable = ScriptCallable{&PlaneTexture, "res_get_model_texture"};

    // A part holding one 3D plane, 8 wide and 16 high, at uv (4, 8) of a 32 by 32 texture size.
    auto* part = new obj_model_part();
    part->name = VarType("sheet");
    part->texture_name = VarType("plane.png");
    part->texture_inherit = part->id;
    auto* plane = new obj_model_shape();
    plane->type = VarType("plane");
    plane->plane_3d = VarType(true);
    plane->texture_name = VarType("");
    plane->from = VarType(VecType(0, 0, 0));
    plane->to = VarType(VecType(8, 0, 16));
    plane->uv = VarType(VecType(4, 8));
    plane->texture_size = VarType(VecType(32, 32));
    part->shape_list = ds_list_create();
    ds_list_insert(part->shape_list, 0, VarType(plane->id));
    const int64_t alpha = ds_map_create(), names = ds_map_create();
    model_part_fill_shape_alpha_map(VarType(part->id), VarType(alpha), VarType(int64_t(-4)), VarType(names),
                                    VarType(int64_t(-4)));
    EXPECT_EQ(ds_map_size(alpha), 0) << "no resource, no texture";

    const TypeInfo* info = FindTypeInfo(obj_resource::TypeNumber);
    for (const char* e : {info->createEvent, info->destroyEvent})
        if (e) ObjectEvents::Bind(QString::fromUtf8(e), ScriptCallable{&Nothing, nullptr});
    auto* resource = new obj_resource();
    // Binding the texture for the draw belongs to the render frame, which is
    // not part of this test: the region's size is checked, not its pixels.
    Script* bind = const_cast<Script*>(&ScriptNamed("render_set_texture", "test"));
    const ScriptCallable bindSaved = bind->callable;
    bind->callable = ScriptCallable{&Nothing, "render_set_texture"};
    model_part_fill_shape_alpha_map(VarType(part->id), VarType(alpha), VarType(resource->id), VarType(names),
                                    VarType(int64_t(-4)));
    // The region starts at (8, 16) of the 64-pixel texture and is 16 by 32.
    const VarType columns = ds_map_find_value(alpha, VarType(plane->id));
    ASSERT_EQ(columns.type, VarType::TArray);
    ASSERT_EQ(columns.Arr()->length, 16);
    ASSERT_EQ(columns.Arr()->data[0].Arr()->length, 32);
    bind->callable = bindSaved;
    Object::Destroy(resource);
    row->callable = saved;
    ds_map_destroy(alpha);
    ds_map_destroy(names);
}

TEST_F(Geometry, BendCacheKeysAreQuarterDegreesWrittenWithAPoint) {
    EXPECT_EQ(ModelBendCacheKey(VecType(30.1, 0, -7.4), 2), "30_0_-7.5_2");
    EXPECT_EQ(ModelBendCacheKey(VecType(30.12, 0.1, -7.45), 2), "30_0_-7.5_2");
    EXPECT_EQ(ModelBendCacheKey(VecType(0.125, -0.05, 12.3), 0), "0.25_0_12.25_0");
}

}  // namespace
}  // namespace CppProject::Testing
