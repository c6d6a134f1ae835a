// Block model files read from a block folder the tests write: elements and
// their faces, rotations, textures, the parent chain with its cache and its
// guards, and the file paths.
#include "tests/scripts/minecraft_assets/synthetic_set.h"

#include "project/objects/object_events.h"
#include "runtime/builtins/core/point_scripts.h"
#include "runtime/builtins/ds_builtins.h"
#include "runtime/builtins/json_builtins.h"
#include "runtime/core/object.h"
#include "scripts/block/load/block_load.h"
#include "scripts/minecraft/common/mc_assets_state.h"
#include "scripts/minecraft/common/mc_kit.h"

#include <QDir>
#include <cmath>
#include <gtest/gtest.h>

namespace CppProject {
namespace {

using namespace Testing;
using McKit::InstanceOf;
using McKit::MapGet;

QString Text(const VarType& v) { return v.ToStr().ToQString(); }
VecType Vec(const VarType& v) {
    VecType out;
    v.ToVec(out);
    return out;
}
void ExpectVec(const VarType& v, std::initializer_list<double> want, const char* what) {
    const VecType got = Vec(v);
    int i = 0;
    for (double w : want) EXPECT_NEAR(got.v[i++], w, 1e-4) << what << " component " << i - 1;
}

class ModelFiles : public ::testing::Test {
  protected:
    void SetUp() override {
        saved = block_files_dir;
        block_files_dir = StringType::FromCStr((tree.root.path() + "/set/").toUtf8().constData());
        block_model_file_cache = ds_map_create();
        const char* destroy = "block_load_model_file_event_destroy";
        ObjectEvents::Bind(QLatin1String(destroy), ScriptNamed(destroy, "ModelFiles").callable);
    }
    void TearDown() override {
        ds_map_destroy(block_model_file_cache);
        block_model_file_cache = -4;
        block_files_dir = saved;
    }
    // Writes models/<ref>.json of the game assets; the file's path.
    QString Model(const QString& ref, const QByteArray& json) {
        const QString path = block_files_dir.ToQString() + "assets/minecraft/models/" + ref + ".json";
        SyntheticTree::Write(path, json);
        return path;
    }
    obj_block_load_model_file* Load(const QString& path) {
        const int64_t id = block_load_model_file(StringType::FromCStr(path.toUtf8().constData()), -4, 0);
        return id > 0 ? InstanceOf<obj_block_load_model_file>(VarType(id)) : nullptr;
    }
    obj_block_load_element* Element(obj_block_load_model_file* m, int64_t i) {
        return InstanceOf<obj_block_load_element>(m->elements[i]);
    }
    bool Logged(const QString& text) const {
        for (const QString& line : tree.LogLines())
            if (line.contains(text)) return true;
        return false;
    }

    SyntheticTree tree;
    AssetsState s;
    StringType saved;
};

TEST_F(ModelFiles, ElementsFacesAndTheirOrder) {
    obj_block_load_model_file* m = Load(Model("block/parts", R"({"elements": [
        {"from": [0, 0, 0], "to": [2, 2, 2], "light_emission": 7,
         "faces": {"north": {"uv": [16, 0, 0, 16], "texture": "#a", "rotation": 90},
                   "up": {"uv": [-1, 0, 17, 16]}, "down": {"uv": [1, 2, 3]}, "east": 5}},
        {"from": [0, 0, 0], "to": [1, 1, 1]},
        {"from": [0, 0], "to": [1, 1, 1]},
        {"from": [8, 0, 0], "to": [10, 2, 2]},
        "not an element",
        {"from": [0, 0, 0], "to": [4, 0, 4]}]})"));
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(Text(m->name), "parts");
    ASSERT_EQ(m->element_amount, 4) << "the two-number corner and the text are skipped";
    const double volumes[] = {0, 1, 8, 8};
    for (int i = 0; i < 4; ++i) EXPECT_EQ(Element(m, i)->element_order, volumes[i]);
    EXPECT_EQ(Vec(Element(m, 2)->from_scaled).v[0], 0) << "equal volumes keep file order";
    ExpectVec(Element(m, 0)->to_scaled, {4, 4, 0}, "a JSON point [x, y, z] is (x, z, y)");

    obj_block_load_element* e = Element(m, 2);
    EXPECT_EQ(e->light_emission.ToReal(), 7);
    EXPECT_FALSE(e->has_rotation);
    const bool present[] = {false, false, false, true, true, true};
    for (int d = 0; d < 6; ++d) EXPECT_EQ(e->face_present[d].ToBool(), present[d]) << "direction " << d;
    EXPECT_TRUE(e->face_uv_given[3].ToBool());
    ExpectVec(e->face_uv_from[3], {16, 0}, "uv 16 stays 16");
    ExpectVec(e->face_uv_to[3], {0, 16}, "north uv to");
    ExpectVec(e->face_uv_from[4], {15.1, 0}, "uv -1 wraps");
    ExpectVec(e->face_uv_to[4], {0.9, 16}, "uv 17 wraps");
    EXPECT_FALSE(e->face_uv_given[5].ToBool()) << "three uv numbers are no uv";
    EXPECT_EQ(Text(e->face_texture[3]), "#a");
    EXPECT_EQ(Text(e->face_texture[4]), "");
    EXPECT_EQ(e->face_rotation[3].ToReal(), 90);
    EXPECT_EQ(e->face_rotation[4].ToReal(), 0);

    const VarType first = m->elements[0];
    Object::Destroy(m);
    EXPECT_EQ(InstanceOf<obj_block_load_element>(first), nullptr) << "elements die with their file";
}

TEST_F(ModelFiles, ElementRotations) {
    const double r2 = std::sqrt(2.0);
    const struct {
        const char* json;
        std::initializer_list<double> rot, scale;
    } cases[] = {
        {R"({"axis": "y", "angle": 45, "rescale": true})", {0, 0, 45}, {r2, r2, 1}},
        {R"({"axis": "x", "angle": 45, "rescale": true})", {45, 0, 0}, {1, r2, r2}},
        {R"({"axis": "z", "angle": -45, "rescale": true})", {0, -45, 0}, {r2, 1, r2}},
        {R"({"axis": "y", "angle": 45})", {0, 0, 45}, {1, 1, 1}},
        {R"({"axis": "w", "angle": 45, "rescale": true})", {0, 0, 0}, {1, 1, 1}},
        {R"({"x": 45, "y": 45, "rescale": true})", {45, 0, 45}, {r2, 2, r2}},
    };
    for (const auto& c : cases) {
        const int64_t map = json_decode(StringType::FromCStr(c.json));
        const BlockElementRotation r = block_element_rotation(VarType(map));
        ExpectVec(VarType(r.rot), c.rot, c.json);
        ExpectVec(VarType(r.scale), c.scale, c.json);
        ExpectVec(VarType(r.origin), {8, 8, 8}, c.json);
        ds_map_destroy(map);
    }

    // Scaled first, then turned about the pivot: the east middle of the
    // block (8 from the pivot) ends at x 16 and 8 off along y.
    obj_block_load_model_file* m = Load(Model("block/turned", R"({"elements": [{"from": [0, 0, 0], "to": [16, 16, 16],
        "rotation": {"origin": [8, 8, 8], "axis": "y", "angle": 45, "rescale": true}}]})"));
    ASSERT_NE(m, nullptr);
    obj_block_load_element* e = Element(m, 0);
    ASSERT_TRUE(e->has_rotation);
    MatrixType mat;
    e->matrix.ToMat(mat);
    const VecType p = point3D_mul_matrix(VecType(16, 8, 8), mat);
    EXPECT_NEAR(p.v[0], 16, 1e-3);
    EXPECT_NEAR(std::abs(p.v[1] - 8), 8, 1e-3);
    EXPECT_NEAR(p.v[2], 8, 1e-6);
}

TEST_F(ModelFiles, TexturesAreNormalisedAndChecked) {
    obj_block_load_model_file* list = Load(Model("block/listed", R"({"textures": ["block/a", {"sprite": "minecraft:block/b"}]})"));
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(Text(MapGet(VarType(list->texture_var_map), "0")), "block/a");
    EXPECT_EQ(Text(MapGet(VarType(list->texture_var_map), "1")), "block/b");

    obj_block_load_model_file* m = Load(Model("block/named", R"({"textures": {
        "all": "minecraft:block/Stone", "side": "#All", "pack": "assets/minecraft_grass",
        "escape": "../../../secret", "odd": "block/a b", "mod": "mymod:block/x"}})"));
    ASSERT_NE(m, nullptr);
    const struct {
        const char* key;
        const char* name;  // null: refused
    } cases[] = {{"all", "block/stone"}, {"side", "#all"}, {"pack", "block/grass"},
                 {"escape", nullptr},    {"odd", nullptr}, {"mod", "mymod:block/x"}};
    for (const auto& c : cases) {
        const VarType v = MapGet(VarType(m->texture_var_map), c.key);
        if (c.name)
            EXPECT_EQ(Text(v), c.name) << c.key;
        else
            EXPECT_EQ(v.type, VarType::TUndefined) << c.key;
    }
    EXPECT_TRUE(Logged("Invalid texture name: named, ../../../secret"));
    EXPECT_EQ(Load(Model("block/bare", "{}"))->texture_var_map, -4);
}

TEST_F(ModelFiles, ParentChainsCacheAndGuards) {
    // A chain of 40 files stops after depth 32.
    for (int i = 0; i < 40; ++i)
        Model(QString("block/c%1").arg(i), QString(R"({"parent": "block/c%1"})").arg(i + 1).toUtf8());
    obj_block_load_model_file* m = Load(block_files_dir.ToQString() + "assets/minecraft/models/block/c0.json");
    int files = 1;
    while (m->parent.ToInt() != -4) {
        m = InstanceOf<obj_block_load_model_file>(m->parent);
        ASSERT_NE(m, nullptr);
        ++files;
    }
    EXPECT_EQ(files, 33);
    EXPECT_EQ(Text(m->name), "c32");

    // Two files naming each other: the cycle is refused where it closes.
    const QString a = Model("block/a", R"({"parent": "minecraft:block/b"})");
    Model("block/b", R"({"parent": "block/a"})");
    obj_block_load_model_file* fa = Load(a);
    ASSERT_NE(fa, nullptr);
    auto* fb = InstanceOf<obj_block_load_model_file>(fa->parent);
    ASSERT_NE(fb, nullptr);
    EXPECT_EQ(Text(fb->name), "b");
    EXPECT_EQ(fb->parent.ToInt(), -4);
    EXPECT_TRUE(Logged("Model parent cycle: " + a));
    EXPECT_EQ(Load(a), fa) << "a game file is read once";
    EXPECT_EQ(Load(Model("block/self", R"({"parent": "block/self"})"))->parent.ToInt(), -4);

    // Same bare name in two folders: two models.
    obj_block_load_model_file* one = Load(Model("block/twin", R"({"elements": [{"from": [0,0,0], "to": [1,1,1]}]})"));
    obj_block_load_model_file* two = Load(Model("item/twin", "{}"));
    ASSERT_TRUE(one && two);
    EXPECT_NE(one, two);
    EXPECT_EQ(two->element_amount, 0);

    // Bad references are refused; a missing parent leaves none.
    EXPECT_EQ(Load(Model("block/up", R"({"parent": "../../../../etc/x"})"))->parent.ToInt(), -4);
    EXPECT_TRUE(Logged("Invalid model reference"));
    EXPECT_EQ(Load(Model("block/orphan", R"({"parent": "block/nowhere"})"))->parent.ToInt(), -4);
    EXPECT_TRUE(Logged("Could not find model file"));
}

TEST_F(ModelFiles, UnreadableFilesAndPaths) {
    const QString missing = block_files_dir.ToQString() + "assets/minecraft/models/block/none.json";
    EXPECT_EQ(Load(missing), nullptr);
    EXPECT_TRUE(Logged("Could not find model file: " + missing));
    EXPECT_EQ(Load(Model("block/garbled", "\x01\x02 not a document")), nullptr);
    EXPECT_TRUE(Logged("Could not parse model file"));

    const QString root = block_files_dir.ToQString();
    const struct {
        StringType got;
        QString want;
    } paths[] = {
        {block_state_file_path(VarType("stone.json")), root + "assets/minecraft/blockstates/stone.json"},
        {block_state_file_path(VarType("minecraft:stone")), root + "assets/minecraft/blockstates/stone.json"},
        {block_state_file_path(VarType("minecraft:stone.json")), root + "assets/minecraft/blockstates/stone.json"},
        {block_model_file_path(VarType("block/cube")), root + "assets/minecraft/models/block/cube.json"},
        {block_texture_file_path(VarType("block/dirt"), VarType("_n"), false), root + "assets/minecraft/textures/block/dirt_n.png"},
        {block_texture_file_path(VarType("ns:block/x"), VarType(""), false), root + "assets/ns/textures/block/x.png"},
        {block_texture_file_path(VarType("nobody:block/x"), VarType("_s"), true), root + "assets/minecraft/textures/missing_s.png"},
    };
    for (const auto& p : paths) EXPECT_EQ(p.got.ToQString(), p.want);
}

}  // namespace
}  // namespace CppProject
