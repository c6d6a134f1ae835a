// Blockstates files read for blocks loaded from index entries: variant keys
// and multipart conditions to state ids, model entries and their weights,
// the failures, and the per-state-id tables of block_load.
#include "tests/scripts/block_load/block_folder.h"

#include "runtime/builtins/json_builtins.h"

namespace CppProject {
namespace {

using namespace Testing;
using McKit::InstanceOf;
using McKit::MapGet;

QString Text(const VarType& v) { return v.ToStr().ToQString(); }

VarType Vars(std::initializer_list<const char*> values) {
    ArrType a;
    for (const char* v : values) a.Push(VarType(v));
    return VarType(a);
}

class StateFiles : public BlockFolder {
  protected:
    void SetUp() override {
        BlockFolder::SetUp();
        Write("models/block/cube.json", R"({"textures": {"all": "block/stone"}, "elements": [
            {"from": [0, 0, 0], "to": [16, 16, 16], "faces": {"up": {"texture": "#all"}}}]})");
    }
    obj_block* Block(const char* json) {
        const int64_t kinds = ds_int_map_create();
        const int64_t entry = json_load_from_string(StringType::FromCStr(json), VarType(kinds));
        const int64_t b = block_load(VarType(entry), VarType(kinds));
        ds_map_destroy(entry);
        ds_map_destroy(kinds);
        return InstanceOf<obj_block>(VarType(b));
    }
    obj_block_load_state_file* Read(obj_block* b, const QByteArray& json, const VarType& vars = Vars({})) {
        const QString path = Write(QString("blockstates/s%1.json").arg(++files), json);
        const int64_t f = block_load_state_file(StringType::FromQString(path), b->id, vars);
        return f > 0 ? InstanceOf<obj_block_load_state_file>(VarType(f)) : nullptr;
    }
    // The state ids whose entry in the file's state map is set.
    static QString Ids(obj_block_load_state_file* f, int64_t amount) {
        QString ids;
        for (int64_t i = 0; i < amount; ++i)
            if (MapGet(VarType(f->state_id_map), VarType(double(i))).type != VarType::TUndefined) ids += QString::number(i);
        return ids;
    }
    // How often a multipart case is listed for a state id.
    static int Listed(obj_block_load_state_file* f, double id, int64_t caseId) {
        const VarType cases = MapGet(VarType(f->state_id_map), VarType(id));
        int n = 0;
        for (int64_t i = 0; cases.type == VarType::TArray && i < cases.Arr()->length; ++i) n += cases.Value(i).ToInt() == caseId;
        return n;
    }
    obj_block* Door() {
        return Block(R"({"name": "door", "states": {"facing": ["north", "south"], "half": ["lower", "upper"]}})");
    }

    int files = 0;
};

TEST_F(StateFiles, VariantKeysAndModelEntries) {
    obj_block* door = Door();  // facing multiplier 1, half 2
    obj_block_load_state_file* f = Read(door, R"({"variants": {"facing=north": {"model": "block/cube"}}})");
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(Ids(f, 4), "0");
    EXPECT_EQ(Ids(Read(door, R"({"variants": {"facing=north": {"model": "block/cube"}}})", Vars({"half", "upper"})), 4), "2");
    EXPECT_EQ(Ids(Read(door, R"({"variants": {"": {"model": "block/cube"}}})"), 4), "0");

    obj_block_load_state_file* weighted = Read(door, R"({"variants": {"facing=south": [
        {"model": "block/cube"}, {"model": "block/cube", "y": 90}, {"model": "minecraft:block/cube", "weight": 2}]}})");
    auto* v = InstanceOf<obj_block_load_variant>(MapGet(VarType(weighted->state_id_map), VarType(1.0)));
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(v->model_amount, 3);
    EXPECT_EQ(v->weight_total.ToReal(), 4);
    EXPECT_EQ(v->block_render_model, weighted->id);
    EXPECT_EQ(weighted->first_state_id, 1);

    // One bad entry drops its own variant only.
    obj_block_load_state_file* partly = Read(door, R"({"variants": {
        "facing=north": [{"model": "block/cube"}, {"nomodel": 1}], "facing=south": {"model": "block/cube"},
        "broken": {"model": "block/cube"}}})");
    ASSERT_NE(partly, nullptr);
    EXPECT_EQ(Ids(partly, 4), "1") << "the bad variant and the key without '=' are left out";
    EXPECT_GE(LogCount("Missing parameter \"model\""), 1);

    // Leaves get an opaque twin of each model.
    obj_block* leaves = Block(R"({"name": "oak_leaves", "type": "leaves"})");
    obj_block_load_state_file* lf = Read(leaves, R"({"variants": {"": {"model": "block/cube"}}})");
    auto* lv = InstanceOf<obj_block_load_variant>(MapGet(VarType(lf->state_id_map), VarType(0.0)));
    auto* m = InstanceOf<obj_block_render_model>(lv->model.Value(0));
    ASSERT_NE(m, nullptr);
    EXPECT_NE(InstanceOf<obj_block_render_model>(VarType(m->opaque_model)), nullptr);
    auto* dv = InstanceOf<obj_block_load_variant>(MapGet(VarType(f->state_id_map), VarType(0.0)));
    EXPECT_EQ(InstanceOf<obj_block_render_model>(dv->model.Value(0))->opaque_model, 0);
}

TEST_F(StateFiles, MultipartConditions) {
    obj_block* wall = Block(R"({"name": "wall", "states": {"a": ["x", "y"], "b": ["y", "z"],
                                 "north": ["none", "side", "up"], "lit": ["true", "false"]}})");
    const int64_t amount = int64_t(wall->state_id_amount);
    obj_block_load_state_file* f = Read(wall, R"({"multipart": [
        {"apply": {"model": "block/cube"}},
        {"when": {"north": "side|up"}, "apply": {"model": "block/cube"}},
        {"when": {"OR": [{"a": "x"}, {"b": "y"}]}, "apply": {"model": "block/cube"}},
        {"when": {"AND": [{"a": "y"}, {"lit": true}]}, "apply": {"model": "block/cube"}}]})");
    ASSERT_NE(f, nullptr);
    // The case ids in file order: every state lists the first.
    const VarType first = MapGet(VarType(f->state_id_map), VarType(0.0));
    const int64_t always = first.Value(0).ToInt();
    const auto id = [&](std::initializer_list<const char*> vars) { return block_get_state_id(VarType(wall->id), Vars(vars)); };
    for (int64_t i = 0; i < amount; ++i) EXPECT_EQ(Listed(f, double(i), always), 1) << i;

    // The case objects are the ones after `always` in the full state's list.
    const VarType all = MapGet(VarType(f->state_id_map),
                               VarType(id({"a", "x", "b", "y", "north", "up", "lit", "true"})));
    ASSERT_EQ(all.Arr()->length, 4) << "first, north, OR twice";
    const int64_t northCase = all.Value(1).ToInt(), orCase = all.Value(2).ToInt();
    EXPECT_EQ(all.Value(3).ToInt(), orCase);
    EXPECT_EQ(Listed(f, id({"north", "none"}), northCase), 0);
    EXPECT_EQ(Listed(f, id({"north", "side"}), northCase), 1);
    EXPECT_EQ(Listed(f, id({"a", "y", "b", "z"}), orCase), 0);
    EXPECT_EQ(Listed(f, id({"a", "y", "b", "y"}), orCase), 1);
    const VarType andState = MapGet(VarType(f->state_id_map), VarType(id({"a", "y", "b", "z", "lit", "true"})));
    ASSERT_EQ(andState.Arr()->length, 2) << "first and the AND case; a JSON true matches \"true\"";
    EXPECT_EQ(MapGet(VarType(f->state_id_map), VarType(id({"a", "y", "b", "z", "lit", "false"}))).Arr()->length, 1);
}

TEST_F(StateFiles, FailuresAndTheTablesOfBlockLoad) {
    obj_block* door = Door();
    const QString missing = block_files_dir.ToQString() + "assets/minecraft/blockstates/none.json";
    for (int i = 0; i < 2; ++i) EXPECT_EQ(block_load_state_file(StringType::FromQString(missing), door->id, Vars({})), -4);
    EXPECT_EQ(LogCount("Could not find state file: none.json"), 1);
    EXPECT_EQ(Read(door, R"({"nothing": 1})"), nullptr);
    EXPECT_EQ(LogCount("No models in the states file"), 1);

    // A block with its own file and a per-value file for half=upper, and an
    // emissive value for facing=south.
    Write("blockstates/tall.json", R"({"variants": {"facing=north": {"model": "block/cube"},
                                                     "facing=south": {"model": "block/cube", "x": 450}}})");
    Write("blockstates/tall_top.json", R"({"variants": {"": {"model": "block/cube"}}})");
    obj_block* tall = Block(R"({"name": "tall", "file": "tall.json", "emissive": 1, "states": {
        "facing": ["north", {"value": "south", "emissive": 15}],
        "half": ["lower", {"value": "upper", "file": "tall_top.json"}, {"value": "gone", "file": "gone.json"}]}})");
    ASSERT_NE(tall, nullptr);
    auto* own = InstanceOf<obj_block_load_state_file>(tall->loaded_file);
    ASSERT_NE(own, nullptr);
    const VarType& models = tall->state_id_models;
    ASSERT_EQ(models.Arr()->length, 6);
    EXPECT_EQ(models.Value(0).ToInt(), MapGet(VarType(own->state_id_map), VarType(0.0)).ToInt());
    EXPECT_EQ(models.Value(1).ToInt(), MapGet(VarType(own->state_id_map), VarType(1.0)).ToInt());
    auto* top = InstanceOf<obj_block_load_state_file>(
        InstanceOf<obj_block_state>(MapGet(VarType(tall->state_map), "half"))->value_file[1]);
    ASSERT_NE(top, nullptr) << "the per-value file is read once and kept";
    EXPECT_EQ(Text(top->name), "tall_top.json");
    EXPECT_EQ(models.Value(2).ToInt(), models.Value(3).ToInt()) << "both upper states use the top file's one variant";
    EXPECT_EQ(models.Value(4).ToInt(), -4) << "the missing per-value file gives no model";
    EXPECT_EQ(InstanceOf<obj_block_state>(MapGet(VarType(tall->state_map), "half"))->value_file[2].ToInt(), -1);
    EXPECT_EQ(LogCount("Could not find state file: gone.json"), 1) << "a failed read is not repeated";
    EXPECT_EQ(tall->state_id_emissive.Value(0).ToReal(), 1);
    EXPECT_EQ(tall->state_id_emissive.Value(1).ToReal(), 15);
    EXPECT_EQ(tall->state_id_emissive.Value(3).ToReal(), 15);

    // A file reference that could leave the asset folders is not followed.
    obj_block* sly = Block(R"({"name": "sly", "file": "../../../../etc/passwd",
                                "states": {"a": [{"value": "x", "file": "/abs.json"}]}})");
    EXPECT_EQ(sly->loaded_file.ToInt(), -4);
    EXPECT_EQ(LogCount("Invalid state file reference: sly"), 2);
}

TEST_F(StateFiles, TimelineObjectsOfBlocks) {
    obj_block* chest = Block(R"({"name": "chest", "states": {"facing": ["north", "south", "east"]},
        "timeline": {"model": "chest", "model_double": true,
                     "model_state": {"facing=north": "facing=north,type=single", "facing=south": "lid=open"},
                     "text": {"front": {"position": [1, 2, 3], "scale": 0.5}},
                     "pattern_type": "banner", "position": [0, 8, 0],
                     "rotation": {"facing=south": [0, 180, 0], "facing=east": [0, 90, 0]}}})");
    ASSERT_NE(chest, nullptr);
    EXPECT_TRUE(chest->timeline.ToBool());
    EXPECT_TRUE(chest->model_double.ToBool());
    EXPECT_EQ(Text(chest->tl_model), "chest");
    EXPECT_TRUE(chest->tl_model_state_per_state);
    ASSERT_EQ(chest->tl_model_state_amount, 2);
    auto* north = InstanceOf<obj_block_tl_state>(chest->tl_model_state.Value(0));
    ASSERT_NE(north, nullptr);
    EXPECT_EQ(Text(north->value), Text(Vars({"facing", "north", "type", "single"})));
    EXPECT_EQ(north->state_ids.length, 1);
    EXPECT_EQ(north->state_ids[0].ToInt(), 0);
    EXPECT_EQ(InstanceOf<obj_block_tl_state>(chest->tl_model_state.Value(1))->state_ids[0].ToInt(), 1) << "south";

    EXPECT_TRUE(chest->tl_has_text);
    const VecType front = [&] { VecType v; chest->tl_text_front_position.ToVec(v); return v; }();
    EXPECT_EQ(front.v[1], 3) << "a JSON point's second and third numbers trade places";
    EXPECT_EQ(chest->tl_text_front_scale.ToReal(), 0.5);
    EXPECT_EQ(chest->tl_text_back_scale.ToReal(), 1);
    EXPECT_EQ(Text(chest->tl_pattern_type), "banner");
    VecType position;
    chest->tl_position.ToVec(position);
    EXPECT_EQ(position.v[2], 8);
    EXPECT_EQ(chest->tl_position_amount, 0);
    ASSERT_EQ(chest->tl_rotation_amount, 2);
    auto* east = InstanceOf<obj_block_tl_state>(chest->tl_rotation_list[0]);
    VecType turn;
    east->value.ToVec(turn);
    EXPECT_EQ(turn.v[2], 90) << "keys in the reader's order: east before south";
    EXPECT_EQ(east->state_ids[0].ToInt(), 2);

    obj_block* plain = Block(R"({"name": "sign", "timeline": {"model_state": "a=b"}})");
    EXPECT_TRUE(plain->timeline.ToBool());
    EXPECT_EQ(Text(plain->tl_model), "");
    EXPECT_FALSE(plain->tl_model_state_per_state);
    EXPECT_FALSE(Block(R"({"name": "stone"})")->timeline.ToBool());
}

}  // namespace
}  // namespace CppProject
