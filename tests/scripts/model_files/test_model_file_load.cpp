// Reading .zbmodel files: the root, parts and shapes with their values,
// the bend and bone settings, the failures with their one log line, and
// files that try to reach outside their folder or nest without end.
#include "tests/scripts/model_files/model_fixture.h"

#include "runtime/builtins/ds_builtins.h"
#include "runtime/builtins/json_builtins.h"
#include "runtime/core/list.h"
#include "scripts/model/file/model_file.h"
#include "scripts/model/file/model_file_kit.h"

#include <QString>
#include <gtest/gtest.h>

namespace CppProject::Testing {
namespace {

using Files = ModelTest;

QByteArray Model(const QByteArray& parts, const QByteArray& extra = "") {
    return R"({"name": "m", "texture": "skin.png", "texture_size": [64, 32], )" + extra + R"("parts": )" + parts + "}";
}

void ExpectVec(const VecType& v, double x, double y, double z) {
    EXPECT_DOUBLE_EQ(v.v[0], x);
    EXPECT_DOUBLE_EQ(v.v[1], y);
    EXPECT_DOUBLE_EQ(v.v[2], z);
}

TEST_F(Files, RootPartsAndShapesReadTheirValuesWithAxesSwapped) {
    const int64_t id = Load(Model(R"([
        {"name": "body", "position": [1, 2, 3], "scale": [2, 2, 2], "color_alpha": 0.5,
         "shapes": [{"type": "block", "from": [0, 0, 0], "to": [4, 4, 12], "uv": [4, 20], "color_emissive": 0.8,
                     "texture": "a.png", "texture_size": [16, 32]}],
         "parts": [{"name": "arm", "position": [1, 0, 0], "color_alpha": 0.5, "color_emissive": 0.7}]},
        {"name": "hidden", "visible": false}])"));
    ASSERT_GT(id, 0);
    auto* f = ModelKit::Instance<obj_model_file>(VarType(id));
    ASSERT_NE(f, nullptr);
    ExpectVec(ModelKit::Vec(f->texture_size_declared), 64, 32, 0);
    ExpectVec(ModelKit::Vec(f->texture_size), 64, 64, 0);
    EXPECT_EQ(ds_list_size(f->part_list), 1) << "the invisible part is left out";
    EXPECT_EQ(ds_list_size(f->all_part_list), 2);
    obj_model_part* body = Part("body");
    obj_model_part* arm = Part("arm");
    ASSERT_TRUE(body && arm);
    ExpectVec(ModelKit::Vec(body->position_unscaled), 1, 3, 2);
    ExpectVec(ModelKit::Vec(arm->position), 2, 0, 0);  // scaled by the parent's scale
    EXPECT_DOUBLE_EQ(arm->color_alpha.ToReal(), 0.25);
    EXPECT_DOUBLE_EQ(arm->color_emissive.ToReal(), 0.7);
    EXPECT_EQ(arm->texture_inherit, id) << "no texture: the model file's";
    auto* shape = ModelKit::Instance<obj_model_shape>(ModelKit::At(VarType(body->shape_list), 0));
    ASSERT_NE(shape, nullptr);
    ExpectVec(ModelKit::Vec(shape->to_scaled), 8, 24, 8);
    ExpectVec(ModelKit::Vec(shape->texture_size), 32, 32, 0);
    EXPECT_DOUBLE_EQ(shape->color_emissive.ToReal(), 0.8);
    EXPECT_EQ(shape->texture_inherit, shape->id);
    EXPECT_GT(shape->vbuffer.ToReal(), 0) << "built at load";
    // The body's box reaches the model file's bounds through its transform.
    ExpectVec(f->bounds_start, 1, 3, 2);
    ExpectVec(f->bounds_end, 9, 27, 10);
}

TEST_F(Files, FailuresLogOneLineAndLeaveNoObjects) {
    struct Case {
        const char* name;
        QByteArray json;
        const char* message;
    };
    const Case cases[] = {
        {"root array", "[1, 2]", "Could not parse model file"},
        {"no texture", R"({"name": "m", "texture_size": [1, 1], "parts": []})", "Missing parameter \"texture\""},
        {"no parts", R"({"name": "m", "texture": "a.png", "texture_size": [1, 1]})", "Missing array \"parts\""},
        {"duplicate names", Model(R"([{"name": "a", "position": [0, 0, 0],
                                       "parts": [{"name": "b", "position": [0, 0, 0]}]},
                                      {"name": "b", "position": [0, 0, 0]}])"),
         "Duplicate part name found: b"},
        {"part without position", Model(R"([{"name": "a"}])"), "Missing array \"position\""},
        {"bend without part", Model(R"([{"name": "a", "position": [0, 0, 0], "bend": {"offset": 1, "axis": "x"}}])"),
         "Missing parameter \"part\""},
        {"bad axis", Model(R"([{"name": "a", "position": [0, 0, 0],
                                "bend": {"offset": 1, "part": "upper", "axis": "w"}}])"),
         "Invalid parameter \"axis\""},
        {"shape without uv", Model(R"([{"name": "a", "position": [0, 0, 0],
                                        "shapes": [{"type": "block", "from": [0, 0, 0], "to": [1, 1, 1]}]}])"),
         "Missing array \"uv\""},
        {"shape type", Model(R"([{"name": "a", "position": [0, 0, 0],
                                  "shapes": [{"type": "cube", "from": [0, 0, 0], "to": [1, 1, 1], "uv": [0, 0]}]}])"),
         "Invalid shape type: cube"},
        {"mesh outside the folder", Model(R"([{"name": "a", "position": [0, 0, 0],
                                              "shapes": [{"type": "mesh", "file": "../../.profile"}]}])"),
         "Could not read mesh file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        log->Clear();
        EXPECT_EQ(Load(c.json), -4);
        EXPECT_EQ(Logged(c.message), 1);
        EXPECT_EQ(LiveOf(obj_model_file::TypeNumber), 0);
        EXPECT_EQ(LiveOf(obj_model_part::TypeNumber), 0);
        EXPECT_EQ(LiveOf(obj_model_shape::TypeNumber), 0);
    }
}

TEST_F(Files, NestingBeyondTheCapIsRefusedWithoutRecursingFurther) {
    QByteArray parts = R"({"name": "leaf", "position": [0, 0, 0]})";
    for (int i = 0; i < 400; ++i)
        parts = R"({"name": "p)" + QByteArray::number(i) + R"(", "position": [0, 0, 0], "parts": [)" + parts + "]}";
    EXPECT_EQ(Load(Model("[" + parts + "]")), -4);
    EXPECT_EQ(Logged("Model parts are nested too deeply"), 1);
    EXPECT_EQ(LiveOf(obj_model_part::TypeNumber), 0) << "the partial tree is destroyed";
}

TEST_F(Files, BendAndBoneSettingsFollowTheListedAxes) {
    ASSERT_GT(Load(Model(R"([
        {"name": "a", "position": [0, 0, 0], "scale": [1, 2, 1],
         "bend": {"offset": 4, "part": "upper", "axis": ["z", "x"], "angle": [10, 20]},
         "bone": {"ik_range": [-30, 200], "limits": [90, "a"], "joint": 2}},
        {"name": "b", "position": [0, 0, 0],
         "bend": {"offset": 0, "part": "right", "axis": "x", "direction": "forward", "angle": 45},
         "bone": {"ik_range": [120, 60], "tail": [0, 5]}}])")),
              0);
    obj_model_part* a = Part("a");
    obj_model_part* b = Part("b");
    ASSERT_TRUE(a && b);
    ExpectVec(a->bend_axis, 1, 1, 0);
    ExpectVec(a->bend_angle, 20, 10, 0);
    EXPECT_DOUBLE_EQ(a->bend_offset.ToReal(), 8) << "times the scale on the bend's axis";
    ExpectVec(a->bend_offset_point, 0, 0, 8);
    EXPECT_DOUBLE_EQ(a->ik_range_min, 0);
    EXPECT_DOUBLE_EQ(a->ik_range_max, 180);
    ASSERT_EQ(a->bone_limits.type, VarType::TArray);
    EXPECT_DOUBLE_EQ(a->bone_limits.Arr()->data[0].ToReal(), 90);
    EXPECT_DOUBLE_EQ(a->bone_limits.Arr()->data[1].ToReal(), 180);
    EXPECT_DOUBLE_EQ(a->bone_limits.Arr()->data[2].ToReal(), 180);
    EXPECT_EQ(Logged("Invalid bone limit: 1"), 1);
    EXPECT_DOUBLE_EQ(a->joint_size.ToReal(), 4) << "times the largest scale";
    ExpectVec(b->bend_angle, 45, 45, 45);
    ExpectVec(b->bend_direction_min, 0, 0, 0);
    ExpectVec(b->bend_invert, 1, 1, 1);  // forward toggles the inversion
    EXPECT_DOUBLE_EQ(b->ik_range_min, 120);
    EXPECT_DOUBLE_EQ(b->ik_range_max, 120);
    EXPECT_EQ(Logged("Invalid bone tail: b"), 1);
}

TEST_F(Files, NamesJoinedToTheFolderStayInsideIt) {
    Write("skin.zbskin", "{}");
    struct Case {
        const char* file;
        bool taken;
    };
    const Case cases[] = {{"skin.zbskin", true}, {"../skin.zbskin", false}, {"/etc/passwd", false},
                          {"a\\\\b.zbskin", false}, {"sub/../../skin.zbskin", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const int64_t id = Load(Model("[]", R"("skin": {"file": ")" + QByteArray(c.file) + R"("}, )"));
        auto* f = ModelKit::Instance<obj_model_file>(VarType(id));
        ASSERT_NE(f, nullptr);
        EXPECT_EQ(!f->skin_path.ToQString().isEmpty(), c.taken);
    }
    EXPECT_FALSE(ModelKit::SafeRelative("../a.png", true));
    EXPECT_FALSE(ModelKit::SafeRelative("sub/a.png", true)) << "textures are bare names";
    EXPECT_TRUE(ModelKit::SafeRelative("a.png", true));
}

TEST_F(Files, PelkworkCornerFilesAreMarkedAndReadAsMoves) {
    // A 16 cube whose corners are written as positions from its centre.
    const QByteArray corner = R"({"name": "a", "position": [0, 0, 0], "shapes": [{"type": "block",
        "from": [0, 0, 0], "to": [16, 16, 16], "uv": [0, 0],
        "vert1": [8, 8, -8], "vert2": [-8, 8, -8], "vert3": [-8, 8, 8], "vert4": [8, 8, 8],
        "vert5": [8, -8, -8], "vert6": [-8, -8, -8], "vert7": [-8, -8, 8], "vert8": [8, -8, 8]}]})";
    const int64_t root = json_decode(StringType::FromQString(QString::fromUtf8(Model("[" + corner + "]"))));
    EXPECT_EQ(model_vert_order_mark(VarType(root)), 1);
    const VarType shape = ModelKit::At(ModelKit::Get(ModelKit::At(ModelKit::Get(VarType(root), "parts"), 0), "shapes"), 0);
    EXPECT_EQ(ModelKit::Get(shape, "vertex_order").ToStr().ToQString(), "pelkwork");
    const VarType moves = model_vert_pelkwork_moves(shape);
    ASSERT_EQ(moves.Arr()->length, 8);
    for (int k = 0; k < 8; ++k) ExpectVec(ModelKit::Vec(moves.Arr()->data[k]), 0, 0, 0);
    ds_map_destroy(root);

    // The same cube with every vertex at 0 is an offsets file.
    QByteArray zero = corner;
    zero.replace("8", "0").replace("16", "16");
    const int64_t second = json_decode(StringType::FromQString(QString::fromUtf8(Model("[" + zero + "]"))));
    EXPECT_EQ(model_vert_order_mark(VarType(second)), 0);
    ds_map_destroy(second);
}

TEST_F(Files, ConversionToTheOwnConventionScalesMovesMadeBeforeTheScale) {
    auto model = [](const char* scale) {
        return Model(R"([{"name": "a", "position": [0, 0, 0], "scale": )" + QByteArray(scale) + R"(, "shapes": [
            {"type": "block", "from": [0, 0, 0], "to": [4, 4, 4], "uv": [0, 0],
             "vertex_order": "pelkwork_moves_before_scale",
             "vert1": [1, 0, 0], "vert2": [0, 0, 0], "vert3": [0, 0, 0], "vert4": [0, 0, 0],
             "vert5": [0, 0, 0], "vert6": [0, 0, 0], "vert7": [0, 0, 0], "vert8": [0, 0, 0]},
            {"type": "block", "from": [0, 0, 0], "to": [4, 4, 4], "uv": [0, 0], "vertex_normals": true,
             "vert1": [1, 0, 0]}]}])");
    };
    auto shape = [](int64_t root, int i) {
        return ModelKit::At(ModelKit::Get(ModelKit::At(ModelKit::Get(VarType(root), "parts"), 0), "shapes"), i);
    };
    const int64_t unit = json_decode(StringType::FromQString(QString::fromUtf8(model("[1, 1, 1]"))));
    EXPECT_EQ(model_vert_order_tav(VarType(unit)), 0) << "unit scale: nothing to convert";
    ds_map_destroy(unit);

    const int64_t doubled = json_decode(StringType::FromQString(QString::fromUtf8(model("[2, 1, 1]"))));
    EXPECT_EQ(model_vert_order_tav(VarType(doubled)), 1) << "the shape with its own normals is left alone";
    const VarType converted = shape(doubled, 0);
    EXPECT_EQ(ModelKit::Get(converted, "vertex_order").ToStr().ToQString(), "tav");
    EXPECT_DOUBLE_EQ(ModelKit::At(ModelKit::Get(converted, "vert1"), 0).ToReal(), 2);
    EXPECT_EQ(model_vert_order_tav(VarType(doubled)), 0) << "its own output converts nothing";
    EXPECT_FALSE(ModelKit::Has(shape(doubled, 1), "vertex_order"));
    ds_map_destroy(doubled);
}

TEST_F(Files, TextureNamesComeFromOverridesOwnNamesAndOwners) {
    const int64_t id = Load(Model(R"([{"name": "body", "position": [0, 0, 0], "texture": "body.png",
                                        "texture_size": [8, 8], "parts": [{"name": "arm", "position": [0, 0, 0]}]},
                                       {"name": "leg", "position": [0, 0, 0]}])"));
    ASSERT_GT(id, 0);
    const int64_t map = ds_map_create();
    auto name = [&](const VarType& part) { return model_part_get_texture_name(part, VarType(map)).ToStr().ToQString(); };
    const VarType body(Part("body")->id), arm(Part("arm")->id), leg(Part("leg")->id);
    EXPECT_EQ(name(body), "body.png");
    EXPECT_EQ(name(arm), "body.png") << "inherited from its owner";
    EXPECT_EQ(name(leg), "skin.png") << "the model file's";
    ds_map_add(map, VarType(""), VarType("whole.png"));
    EXPECT_EQ(name(leg), "whole.png") << "the whole-model override comes before the file's texture";
    ds_map_add(map, VarType("arm"), VarType(""));
    EXPECT_EQ(name(arm), "") << "an empty override wins";
    ds_map_clear(map);
    // A model file that names no texture owns itself: the walk ends there.
    ModelKit::Instance<obj_model_file>(VarType(id))->texture_name = VarType("");
    EXPECT_EQ(name(leg), "");
    ds_map_destroy(map);
}

}  // namespace
}  // namespace CppProject::Testing
