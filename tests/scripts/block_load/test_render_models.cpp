// Render models built from model files the tests write: the variant
// rotation's face permutation and uvlock angles, face corners, texture
// references and sheet slots, and the side summaries.
#include "tests/scripts/block_load/block_folder.h"

#include "runtime/builtins/json_builtins.h"

#include <algorithm>
#include <thread>

namespace CppProject {
namespace {

using namespace Testing;
using McKit::InstanceOf;

QString Text(const VarType& v) { return v.ToStr().ToQString(); }

class RenderModels : public BlockFolder {
  protected:
    // A render model of a model file's text under a variant rotation (x, y).
    obj_block_render_model* Build(const QByteArray& json, double x = 0, double y = 0, bool uvlock = false, bool opaque = false) {
        const QString path = Write(QString("models/block/m%1.json").arg(++files), json);
        const int64_t file = block_load_model_file(StringType::FromQString(path), -4, 0);
        EXPECT_GT(file, 0);
        const int64_t id = block_load_render_model(ScriptScope(), VarType(file), VecType(x, 0, y), VarType(uvlock), opaque,
                                                   VarType(int64_t(1)), -4);
        return InstanceOf<obj_block_render_model>(VarType(id));
    }
    static obj_block_render_element* Element(obj_block_render_model* m, int64_t i) {
        return InstanceOf<obj_block_render_element>(m->elements[i]);
    }
    static bool Exists(obj_block_render_element* e, const char* direction) {
        static const char* const names[] = {"east", "west", "south", "north", "up", "down"};
        static VarType obj_block_render_element::*const members[] = {
            &obj_block_render_element::face0_cull, &obj_block_render_element::face1_cull,
            &obj_block_render_element::face2_cull, &obj_block_render_element::face3_cull,
            &obj_block_render_element::face4_cull, &obj_block_render_element::face5_cull};
        for (int d = 0; d < 6; ++d)
            if (QLatin1String(names[d]) == QLatin1String(direction)) return (e->*members[d]).ToBool();
        return false;
    }

    int files = 0;
};

TEST_F(RenderModels, VariantRotationsPermuteFaces) {
    const VecType cube(16, 16, 16);
    const struct {
        double x, y;
        std::array<int, 6> direction;
        std::array<double, 6> uvlock;
    } cases[] = {
        {0, 90, {2, 3, 1, 0, 4, 5}, {0, 0, 0, 0, 90, -90}},
        {90, 0, {0, 1, 4, 5, 3, 2}, {90, -90, 0, 180, 0, 180}},
        {0, 180, {1, 0, 3, 2, 4, 5}, {0, 0, 0, 0, 180, -180}},
    };
    for (const auto& c : cases) {
        const BlockVariantTurn turn = block_variant_turn(VecType(c.x, 0, c.y), cube);
        EXPECT_EQ(turn.direction, c.direction) << c.x << " " << c.y;
        EXPECT_EQ(turn.uvlock, c.uvlock) << c.x << " " << c.y;
    }
    // An element inverted along X with a positive height turns the other way.
    EXPECT_EQ(block_variant_turn(VecType(0, 0, 90), VecType(-16, 16, 16)).direction,
              (std::array<int, 6>{3, 2, 0, 1, 4, 5}));

    // The east face of the file faces south after y 90, and the box turns.
    obj_block_render_model* m = Build(R"({"textures": {"s": "block/stone"}, "elements": [
        {"from": [0, 0, 0], "to": [16, 8, 4], "faces": {"east": {"texture": "#s"}, "up": {"texture": "#s"}}}]})", 0, 90);
    obj_block_render_element* e = Element(m, 0);
    EXPECT_FALSE(Exists(e, "east"));
    EXPECT_TRUE(Exists(e, "south"));
    EXPECT_TRUE(Exists(e, "up"));
    const double box[] = {e->from_x_value.ToReal(), e->from_y_value.ToReal(), e->from_z_value.ToReal(),
                          e->to_x_value.ToReal(),   e->to_y_value.ToReal(),   e->to_z_value.ToReal()};
    const double turned[] = {12, 0, 0, 16, 16, 8};
    for (int i = 0; i < 6; ++i) EXPECT_NEAR(box[i], turned[i], 1e-9) << i;
}

TEST_F(RenderModels, CornersAreCappedAndPlacedOnTheSheet) {
    // Slot 0 of a 2 x 2 sheet: a corner c is c / 32.
    obj_block_render_model* m = Build(R"({"textures": {"s": "block/stone"}, "elements": [
        {"from": [0, 0, 0], "to": [16, 16, 16], "faces": {"up": {"texture": "#s"},
         "north": {"texture": "#s", "uv": [0, 0, 16, 8], "rotation": 90}}}]})");
    obj_block_render_element* e = Element(m, 0);
    const double up[] = {e->face4_uv0, e->face4_uv1, e->face4_uv2, e->face4_uv3, e->face4_uv4, e->face4_uv5};
    const double want[] = {0, 0, 15.99609375, 0, 15.99609375, 15.99609375};
    for (int i = 0; i < 6; ++i) EXPECT_DOUBLE_EQ(up[i] * 32, want[i]) << i;
    // Own uv with rotation 90: the corner order moves one place.
    const double north[] = {e->face3_uv0 * 32, e->face3_uv1 * 32, e->face3_uv2 * 32, e->face3_uv3 * 32};
    const double moved[] = {0, 8, 0, 0};
    for (int i = 0; i < 4; ++i) EXPECT_DOUBLE_EQ(north[i], moved[i]) << i;
    EXPECT_EQ(e->face4_color_index, 0);
    EXPECT_EQ(e->face4_texture.ToInt(), 0x123456) << "the colour table's number is the face's fixed tint";
}

TEST_F(RenderModels, TextureReferencesAndSheetSlots) {
    obj_block_render_model* m = Build(R"({"textures": {"a": "#b", "b": "block/leaves", "w": "block/water_still",
        "loop": "#loop2", "loop2": "#loop", "g": "block/glass"}, "elements": [
        {"from": [0, 0, 0], "to": [16, 16, 16], "faces": {
            "east": {"texture": "#a"}, "west": {"texture": "#w"}, "south": {"texture": "#nope"},
            "north": {"texture": "#loop"}, "up": {"texture": "#g"}, "down": {"texture": "block/missing"}}}]})");
    obj_block_render_element* e = Element(m, 0);
    EXPECT_TRUE(Exists(e, "east"));
    EXPECT_EQ(e->face0_color_index, 5) << "oak leaves colour kind";
    EXPECT_EQ(e->face0_color_key, 1) << "depth of slot 1";
    EXPECT_DOUBLE_EQ(e->face0_uv0, (16 - 16 + 16) / 32.0) << "slot 1 is one sheet column to the right";
    EXPECT_TRUE(Exists(e, "west"));
    EXPECT_EQ(e->face1_color_index, 12) << "animated water";
    EXPECT_EQ(e->face1_color_key, 2);
    EXPECT_FALSE(Exists(e, "south"));
    EXPECT_FALSE(Exists(e, "north")) << "references that loop end as unknown";
    EXPECT_TRUE(Exists(e, "up")) << "a marked entry is another name of the texture";
    EXPECT_EQ(e->face4_color_key, 2);
    EXPECT_FALSE(Exists(e, "down"));
    EXPECT_EQ(LogCount("Could not find block texture: nope"), 1);

    // The unknown reference is reported once; the opaque twin takes the
    // " opaque" slot.
    obj_block_render_model* twin = Build(R"({"textures": {"l": "block/leaves"}, "elements": [
        {"from": [0, 0, 0], "to": [16, 16, 16], "faces": {"east": {"texture": "#l"}, "west": {"texture": "#nope"}}}]})",
                                         0, 0, false, true);
    EXPECT_EQ(LogCount("Could not find block texture: nope"), 1);
    EXPECT_DOUBLE_EQ(Element(twin, 0)->face0_uv1 * 32, 16) << "slot 2 is on the second sheet row";
}

TEST_F(RenderModels, SideSummaries) {
    const struct {
        const char* elements;
        bool fullSouth;
        double from, to;
    } cases[] = {
        // JSON points: the height is the second number, south the third.
        {R"([{"from": [0, 0, 0], "to": [16, 8, 16]}, {"from": [0, 8, 0], "to": [16, 16, 16]}])", true, 0, 16},
        {R"([{"from": [0, 0, 0], "to": [16, 4, 16]}, {"from": [0, 12, 0], "to": [16, 16, 16]}])", true, 0, 16},
        {R"([{"from": [0, 0, 0], "to": [8, 16, 16]}])", false, -4, -4},
        {R"([{"from": [0, 0, 0], "to": [16, 16, 12]}])", false, -4, -4},
        {R"([{"from": [0, 0, 0], "to": [16, 6, 16]}])", false, 0, 6},
    };
    for (const auto& c : cases) {
        QByteArray json = R"({"textures": {"s": "block/stone"}, "elements": )" + QByteArray(c.elements) + "}";
        json.replace("}]", R"(, "faces": {"north": {"texture": "#s"}, "south": {"texture": "#s"}}}])");
        json.replace("}, {", R"(, "faces": {"north": {"texture": "#s"}, "south": {"texture": "#s"}}}, {)");
        obj_block_render_model* m = Build(json);
        EXPECT_EQ(m->dir2_full, c.fullSouth) << c.elements;
        EXPECT_EQ(m->dir2_cover_start.ToReal(), c.from) << c.elements;
        EXPECT_EQ(m->dir2_cover_end.ToReal(), c.to) << c.elements;
    }
    obj_block_render_model* half = Build(R"({"textures": {"g": "block/glass"}, "elements": [
        {"from": [0, 0, 0], "to": [8, 16, 16], "faces": {"south": {"texture": "#g"}}}]})");
    EXPECT_EQ(half->dir2_side_slot, 2) << "a face that spans half the side still counts for its depth";
}

VarType NoEvent(int64_t, int64_t, const VarArgs&) { return VarType(); }

// The worker's summary of a neighbour model's facing side, as the builder
// makes it; null: no neighbour.
void SetNeighbour(obj_builder_thread* t, int d, obj_block_render_model* n) {
    const int side = d ^ 1;
    int64_t* depth[] = {&t->neighbour_depth_xp, &t->neighbour_depth_xn, &t->neighbour_depth_yp,
                        &t->neighbour_depth_yn, &t->neighbour_depth_zp, &t->neighbour_depth_zn};
    bool* full[] = {&t->neighbour_full_xp, &t->neighbour_full_xn, &t->neighbour_full_yp,
                    &t->neighbour_full_yn, &t->neighbour_full_zp, &t->neighbour_full_zn};
    VarType* from[] = {&t->neighbour_model_xp, &t->neighbour_model_xn, &t->neighbour_model_yp,
                       &t->neighbour_model_yn, &t->neighbour_model_zp, &t->neighbour_model_zn};
    VarType* to[] = {&t->neighbour_face_xp, &t->neighbour_face_xn, &t->neighbour_face_yp,
                     &t->neighbour_face_yn, &t->neighbour_face_zp, &t->neighbour_face_zn};
    *depth[d] = n ? n->face_side_slot[side].ToInt() : -4;
    *full[d] = n && n->face_full[side].ToBool();
    *from[d] = n ? n->face_cover_start[side] : VarType(int64_t(-4));
    *to[d] = n ? n->face_cover_end[side] : VarType(int64_t(-4));
}

TEST_F(RenderModels, NeighboursHideFaces) {
    ObjectEvents::Bind(QStringLiteral("builder_thread_event_create"), ScriptCallable{&NoEvent, nullptr});
    auto* t = new obj_builder_thread();
    const ScriptScope scope(t, NoInstance);
    const char* six = R"({"east": {"texture": "#t"}, "west": {"texture": "#t"}, "south": {"texture": "#t"},
                         "north": {"texture": "#t"}, "up": {"texture": "#t"}, "down": {"texture": "#t"}})";
    auto cube = [&](const char* texture, const char* from = "[0, 0, 0]", const char* to = "[16, 16, 16]") {
        return Build(QString(R"({"textures": {"t": "%1"}, "elements": [{"from": %2, "to": %3, "faces": %4}]})")
                         .arg(texture, from, to, six).toUtf8());
    };
    obj_block_render_model* stone = cube("block/stone");
    obj_block_render_model* leaves = cube("block/leaves");
    auto written = [&](obj_block_render_model* m) {
        QString dirs;
        obj_block_render_element* e = Element(m, 0);
        for (int d = 0; d < 6; ++d)
            if (!block_render_model_generate_face_cull(scope, m->id, e->id, d)) dirs += QString::number(d);
        return dirs;
    };

    // The middle of three opaque cubes in a row keeps four faces.
    for (int d = 0; d < 6; ++d) SetNeighbour(t, d, d < 2 ? stone : nullptr);
    EXPECT_EQ(written(stone), "2345");

    // Leaves keep their faces towards leaves and lose those towards stone.
    const int64_t kinds = ds_int_map_create();
    const int64_t entry = json_decode(StringType::FromCStr(R"({"name": "oak_leaves", "type": "leaves"})"));
    t->block_current = VarType(block_load(VarType(entry), VarType(kinds)));
    ds_map_destroy(entry);
    ds_map_destroy(kinds);
    SetNeighbour(t, 0, leaves);
    SetNeighbour(t, 1, stone);
    EXPECT_EQ(written(leaves), "02345");
    t->block_current = VarType(int64_t(-4));
    EXPECT_EQ(written(stone), "02345") << "stone keeps its face towards cut-out leaves";

    // Range test along Z: a face inside the neighbour's covered range is hidden.
    obj_block_render_model* slab = cube("block/stone", "[0, 0, 0]", "[16, 8, 16]");
    obj_block_render_model* middle = cube("block/stone", "[0, 4, 0]", "[16, 12, 16]");
    for (int d = 0; d < 6; ++d) SetNeighbour(t, d, nullptr);
    t->neighbour_depth_xp = 0;
    t->neighbour_model_xp = VarType(int64_t(0));
    t->neighbour_face_xp = VarType(int64_t(16));
    EXPECT_TRUE(block_render_model_generate_face_cull(scope, middle->id, Element(middle, 0)->id, 0));
    t->neighbour_model_xp = VarType(int64_t(4));
    EXPECT_FALSE(block_render_model_generate_face_cull(scope, stone->id, Element(stone, 0)->id, 0));
    SetNeighbour(t, 0, slab);
    EXPECT_FALSE(block_render_model_generate_face_cull(scope, stone->id, Element(stone, 0)->id, 0))
        << "half a side covered";
    Object::Destroy(t);
}

// The quads the writer hands to the builder: buffer, colour, emissive and
// the first corner of each.
struct Quad {
    int64_t buffer, color;
    double emissive, x, y, z;
    bool matrix;
};
std::vector<Quad> quads;
void AddQuad(obj_builder_thread& t, const double corners[12], const double*, const VarType& matrix) {
    quads.push_back({t.vbuffer_current.ToInt(), t.block_color, t.block_emissive.ToReal(), corners[0], corners[1],
                     corners[2], matrix.type == VarType::TMatrix});
}

TEST_F(RenderModels, VisibleFacesBecomeQuads) {
    BlockQuadWriter() = &AddQuad;
    quads.clear();
    ObjectEvents::Bind(QStringLiteral("builder_thread_event_create"), ScriptCallable{&NoEvent, nullptr});
    auto* builder = new obj_builder();
    scenery_builder = builder->id;
    ArrType grid;
    for (int64_t i = 0; i < 3; ++i) {
        ArrType row;
        for (int64_t j = 0; j < 13; ++j) row.Push(VarType(100 * i + j));
        grid.Push(VarType(row));
    }
    builder->vbuffer_current = grid;
    auto* t = new obj_builder_thread();
    const ScriptScope scope(t, NoInstance);
    obj_block_render_model* stone = Build(R"({"textures": {"t": "block/stone", "g": "block/glass"}, "elements": [
        {"from": [0, 0, 0], "to": [16, 16, 16], "light_emission": 15, "faces": {
            "east": {"texture": "#t"}, "west": {"texture": "#t"}, "south": {"texture": "#g"},
            "north": {"texture": "#t"}, "up": {"texture": "#t"}, "down": {"texture": "#t"}}}]})");
    for (int d = 0; d < 6; ++d) SetNeighbour(t, d, d < 2 ? stone : nullptr);
    t->block_pos_a = 32;
    t->block_current = VarType(int64_t(-4));
    block_render_model_generate(scope, stone->id);
    ASSERT_EQ(quads.size(), 4u) << "the middle of three opaque cubes";
    EXPECT_EQ(quads[0].buffer, 200) << "the glass face: translucent, static sheet";
    EXPECT_EQ(quads[1].buffer, 0);
    EXPECT_EQ(quads[1].color, 0x123456) << "the texture's fixed tint";
    EXPECT_EQ(quads[0].color, -1) << "no tint: white";
    EXPECT_EQ(quads[1].emissive, 1) << "light emission 15";
    EXPECT_DOUBLE_EQ(quads[0].x, 32) << "south p1 is (from.x, to.y, to.z) at the block";
    EXPECT_DOUBLE_EQ(quads[0].y, 16);
    EXPECT_DOUBLE_EQ(quads[0].z, 16);
    EXPECT_FALSE(quads[0].matrix);

    quads.clear();
    for (int d = 0; d < 6; ++d) SetNeighbour(t, d, nullptr);
    t->block_color_override = 0xABCDEF;
    block_render_model_generate(scope, stone->id);
    ASSERT_EQ(quads.size(), 6u);
    for (const Quad& q : quads) EXPECT_EQ(q.color, 0xABCDEF);

    quads.clear();
    block_render_model_generate(scope, Build(R"({"elements": []})")->id);
    EXPECT_TRUE(quads.empty());
    Object::Destroy(t);
    BlockQuadWriter() = nullptr;
}

// Quads per worker number, recorded by the threaded build.
std::vector<std::vector<std::array<double, 21>>> workerQuads(4);
void RecordQuad(obj_builder_thread& t, const double corners[12], const double uv[8], const VarType&) {
    std::array<double, 21> q{};
    for (int k = 0; k < 12; ++k) q[k] = corners[k];
    for (int k = 0; k < 8; ++k) q[12 + k] = uv[k];
    q[20] = t.vbuffer_current.ToReal();
    workerQuads[t.thread_index].push_back(q);
}

TEST_F(RenderModels, ThreadedBuildWritesWhatOneThreadWrites) {
    BlockQuadWriter() = &RecordQuad;
    ObjectEvents::Bind(QStringLiteral("builder_thread_event_create"), ScriptCallable{&NoEvent, nullptr});
    auto* builder = new obj_builder();
    scenery_builder = builder->id;
    ArrType grid;
    for (int64_t i = 0; i < 3; ++i) {
        ArrType row;
        for (int64_t j = 0; j < 13; ++j) row.Push(VarType(100 * i + j));
        grid.Push(VarType(row));
    }
    builder->vbuffer_current = grid;
    const char* faces = R"({"east": {"texture": "#t"}, "west": {"texture": "#t"}, "south": {"texture": "#t"},
                            "north": {"texture": "#t"}, "up": {"texture": "#t"}, "down": {"texture": "#t"}})";
    std::vector<obj_block_render_model*> models;
    for (const char* tex : {"block/stone", "block/leaves", "block/glass", "block/water_still"})
        models.push_back(Build(QString(R"({"textures": {"t": "%1"}, "elements": [
            {"from": [0, 0, 0], "to": [16, 16, 16], "faces": %2},
            {"from": [4, 0, 4], "to": [12, 20, 12], "rotation": {"axis": "y", "angle": 45}, "faces": %2}]})")
                                   .arg(tex, faces).toUtf8(), 0, 90));
    std::vector<obj_builder_thread*> workers;
    for (int w = 0; w < 4; ++w) {
        workers.push_back(new obj_builder_thread());
        workers.back()->thread_index = w;
    }
    // A row of 64 blocks; each block's neighbours are its row neighbours.
    const int blocks = 64;
    auto build = [&](obj_builder_thread* t, int first, int step) {
        const ScriptScope scope(t, NoInstance);
        for (int b = first; b < blocks; b += step) {
            t->block_pos_a = 16 * b;
            t->block_current = VarType(int64_t(-4));
            t->block_emissive = VarType(int64_t(-4));
            for (int d = 0; d < 6; ++d) SetNeighbour(t, d, nullptr);
            if (b + 1 < blocks) SetNeighbour(t, 0, models[(b + 1) % 4]);
            if (b > 0) SetNeighbour(t, 1, models[(b - 1) % 4]);
            block_render_model_generate(scope, models[b % 4]->id);
        }
    };
    for (auto& q : workerQuads) q.clear();
    build(workers[0], 0, 1);
    std::vector<std::array<double, 21>> serial = workerQuads[0];
    for (auto& q : workerQuads) q.clear();
    std::vector<std::thread> threads;
    for (int w = 0; w < 4; ++w) threads.emplace_back(build, workers[w], w, 4);
    for (std::thread& th : threads) th.join();
    std::vector<std::array<double, 21>> threaded;
    for (const auto& q : workerQuads) threaded.insert(threaded.end(), q.begin(), q.end());
    ASSERT_GT(serial.size(), size_t(blocks * 4));
    std::sort(serial.begin(), serial.end());
    std::sort(threaded.begin(), threaded.end());
    EXPECT_EQ(threaded, serial);
    for (obj_builder_thread* t : workers) Object::Destroy(t);
    BlockQuadWriter() = nullptr;
}

}  // namespace
}  // namespace CppProject
