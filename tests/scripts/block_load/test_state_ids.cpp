// Block definitions and their state ids: the mixed-radix numbering, the
// state-variable list scripts, the worker queries of the neighbour rules,
// and the refusals of block_load (state counts, foreign ids).
#include "tests/scripts/minecraft_assets/synthetic_set.h"

#include "project/objects/object_events.h"
#include "runtime/builtins/ds_builtins.h"
#include "runtime/builtins/json_builtins.h"
#include "runtime/core/asset.h"
#include "scripts/block/load/block_load.h"
#include "scripts/minecraft/common/mc_assets_state.h"
#include "scripts/minecraft/common/mc_kit.h"

#include <gtest/gtest.h>

namespace CppProject {
namespace {

using namespace Testing;
using McKit::InstanceOf;
using McKit::MapGet;

VarType S(const char* text) { return VarType(text); }
VarType Vars(std::initializer_list<VarType> values) {
    ArrType a;
    for (const VarType& v : values) a.Push(v);
    return VarType(a);
}
QString Text(const VarType& v) { return v.ToStr().ToQString(); }
VarType NoEvent(int64_t, int64_t, const VarArgs&) { return VarType(); }

// A builder worker without the builder's own set-up (its create event
// belongs to the world builder).
obj_builder_thread* Worker() {
    ObjectEvents::Bind(QStringLiteral("builder_thread_event_create"), ScriptCallable{&NoEvent, nullptr});
    return new obj_builder_thread();
}

class BlockStates : public ::testing::Test {
  protected:
    void SetUp() override {
        auto* set = new obj_minecraft_assets();
        set->block_id_map = ds_map_create();
        minecraft_assets = set->id;
    }
    // A block from the JSON text of its index entry.
    int64_t Load(const char* json) {
        const int64_t kinds = ds_int_map_create();
        const int64_t entry = json_load_from_string(StringType::FromCStr(json), VarType(kinds));
        EXPECT_TRUE(McKit::IsMap(VarType(entry))) << json;
        const int64_t b = block_load(VarType(entry), VarType(kinds));
        ds_map_destroy(entry);
        ds_map_destroy(kinds);
        return b;
    }
    // The block of the worked example: a (x, y) then b (p, q, r).
    int64_t Ab() { return Load(R"({"name": "ab", "states": {"a": ["x", "y"], "b": ["p", "q", "r"]}})"); }
    VarType IdMap(const char* key) { return MapGet(VarType(Set().block_id_map), key); }
    obj_minecraft_assets& Set() { return *InstanceOf<obj_minecraft_assets>(VarType(minecraft_assets)); }
    bool Logged(const QString& text) const {
        for (const QString& line : tree.LogLines())
            if (line.contains(text)) return true;
        return false;
    }

    SyntheticTree tree;
    AssetsState s;
};

TEST_F(BlockStates, MixedRadixNumberingOfTwoVariables) {
    const int64_t id = Ab();
    auto* b = InstanceOf<obj_block>(VarType(id));
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->state_id_amount, 6);
    auto* a = InstanceOf<obj_block_state>(MapGet(VarType(b->state_map), "a"));
    auto* bv = InstanceOf<obj_block_state>(MapGet(VarType(b->state_map), "b"));
    ASSERT_TRUE(a && bv);
    EXPECT_EQ(a->id_mul, 1);
    EXPECT_EQ(bv->id_mul, 2);

    const struct {
        VarType vars;
        double id;
    } cases[] = {
        {Vars({S("a"), S("y"), S("b"), S("r")}), 5},
        {Vars({S("b"), S("r")}), 4},
        {Vars({S("a"), S("nope")}), 0},
        {Vars({S("id"), VarType(int64_t(7)), S("a"), S("y")}), 1},
        {Vars({S("c"), S("x"), S("b"), S("q")}), 2},
        {Vars({}), 0},
    };
    for (const auto& c : cases) EXPECT_EQ(block_get_state_id(VarType(id), c.vars), c.id) << Text(c.vars).toStdString();

    // Every id lists its own variables back, and id 6 wraps to id 0.
    for (int64_t s = 0; s < 6; ++s) {
        const VarType vars = VarType(block_get_state_id_state_vars(VarType(id), double(s)));
        ASSERT_EQ(vars.Arr()->length, 4);
        EXPECT_EQ(block_get_state_id(VarType(id), vars), double(s));
    }
    EXPECT_EQ(Text(block_get_state_id_value(VarType(id), 5, S("a"))), "y");
    EXPECT_EQ(Text(block_get_state_id_value(VarType(id), 5, S("b"))), "r");
    EXPECT_EQ(Text(block_get_state_id_value(VarType(id), 6, S("a"))), "x");
    EXPECT_EQ(Text(block_get_state_id_value(VarType(id), 6, S("b"))), "p");
    EXPECT_EQ(block_get_state_id_value(VarType(id), -1, S("a")).type, VarType::TUndefined);
    EXPECT_EQ(block_get_state_id_value(VarType(id), 0, S("c")).type, VarType::TUndefined);
    EXPECT_EQ(block_get_state_id_value(VarType(int64_t(-4)), 0, S("a")).type, VarType::TUndefined);
    EXPECT_EQ(block_get_state_id_state_vars(VarType(int64_t(-4)), 0).length, 0);
}

TEST_F(BlockStates, ABlockWithoutStatesHasTheOneIdZero) {
    const int64_t id = Load(R"({"name": "stone"})");
    auto* b = InstanceOf<obj_block>(VarType(id));
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->state_map, -4);
    EXPECT_EQ(b->state_id_amount, 1);
    EXPECT_EQ(Text(b->type), "");
    EXPECT_EQ(b->set_script, -4);
    EXPECT_EQ(b->generate_script, -4);
    EXPECT_TRUE(b->multithreaded.ToBool());
    EXPECT_EQ(b->wind_axis_y, 0);
    EXPECT_EQ(b->state_id_models.Arr()->length, 1);
    EXPECT_EQ(block_get_state_id(VarType(id), Vars({S("a"), S("y")})), 0);
    EXPECT_EQ(block_get_state_id_state_vars(VarType(id), 0).length, 0);
    EXPECT_EQ(block_get_state_id_value(VarType(id), 0, S("a")).type, VarType::TUndefined);
    EXPECT_EQ(b->list_index, 1) << "place 0 of the registry stands for no block";
    EXPECT_EQ(block_list.Value(0).ToInt(), -4);
}

TEST_F(BlockStates, StateVariableListsAreEditedInPlace) {
    VarType vars = Vars({S("a"), S("x")});
    state_vars_add(vars, Vars({S("b"), S("p"), S("a"), S("y")}));
    EXPECT_EQ(Text(vars), Text(Vars({S("a"), S("y"), S("b"), S("p")})));

    vars = Vars({S("a"), S("x")});
    EXPECT_EQ(state_vars_set_value(vars, S("c"), VarType(int64_t(1))), 0);
    EXPECT_EQ(Text(vars), Text(Vars({S("a"), S("x"), S("c"), VarType(int64_t(1))})));
    state_vars_set_value(vars, S("a"), S("z"));
    EXPECT_EQ(Text(vars), Text(Vars({S("a"), S("z"), S("c"), VarType(int64_t(1))})));

    const VarType numbered = Vars({VarType(int64_t(1)), S("x")});
    EXPECT_EQ(state_vars_get_value(Vars({S("a"), S("x")}), S("b")).ToInt(), -4);
    EXPECT_EQ(Text(state_vars_get_value(numbered, VarType(int64_t(1)))), "x");
    EXPECT_EQ(Text(state_vars_get_value(numbered, VarType(1.0))), "x") << "numbers compare numerically";
    EXPECT_EQ(state_vars_get_value(numbered, S("1")).ToInt(), -4) << "a text never equals a number";
}

TEST_F(BlockStates, ConditionsSelectStateIds) {
    const int64_t id = Ab();
    auto matching = [&](const VarType& vars) {
        QString ids;
        for (int64_t s = 0; s < 6; ++s)
            if (state_vars_match_state_id(vars, id, s)) ids += QString::number(s);
        return ids;
    };
    EXPECT_EQ(matching(Vars({})), "012345");
    EXPECT_EQ(matching(Vars({S("a"), Vars({S("x"), S("y")})})), "012345");
    EXPECT_EQ(matching(Vars({S("a"), S("y")})), "135");
    EXPECT_EQ(matching(Vars({S("a"), S("x"), S("b"), Vars({S("q"), S("r")})})), "24");
    EXPECT_EQ(matching(Vars({S("c"), S("x")})), "");
}

TEST_F(BlockStates, WorkerQueriesOfTheNeighbourRules) {
    const int64_t fence = Load(R"({"name": "fence", "states": {"north": ["none", "low", "true"], "south": ["false", "true"]}})");
    const int64_t post = Load(R"({"name": "post", "states": {"north": ["none", "true"]}})");
    auto* t = Worker();
    const ScriptScope scope(t, NoInstance);
    const VarType names = Vars({S("north"), S("south")});
    const struct {
        int64_t block;
        const char* state;
        bool unconnected;
    } cases[] = {
        {fence, "north=none,south=false", true},
        {fence, "north=low,south=false", false},
        {fence, "north=none,south=true", false},
        {post, "north=none", false},  // lacks "south"
    };
    for (const auto& c : cases) {
        t->block_current = VarType(c.block);
        t->block_state_id =
            block_get_state_id(VarType(c.block), CallScriptNamed("string_get_state_vars", {S(c.state)}, "test"));
        EXPECT_EQ(block_state_unconnected(scope, names), c.unconnected) << c.state;
    }
    EXPECT_TRUE(block_state_unconnected(scope, Vars({})));
    Object::Destroy(t);
}

// The stairs rule's look-up at a neighbour, with the builder's section
// answered by the test: one stairs block at (1, 0).
int64_t stairsBlock = -4;
double stairsState = 0;
int64_t builderReads = 0;
VarType GetBlock(int64_t, int64_t, const VarArgs& args) {
    ++builderReads;
    return VarType(args[0].ToInt() == 1 && args[1].ToInt() == 0 ? stairsBlock : int64_t(-4));
}
VarType GetState(int64_t, int64_t, const VarArgs&) { return VarType(stairsState); }

TEST_F(BlockStates, StairsFacingOfANeighbour) {
    RowDouble blocks{"builder_get_block", &GetBlock};
    RowDouble states{"builder_get_state_id", &GetState};
    stairsBlock = Load(R"({"name": "oak_stairs", "type": "stairs",
                           "states": {"facing": ["north", "east"], "half": ["bottom", "top"]}})");
    stairsState = block_get_state_id(VarType(stairsBlock), Vars({S("facing"), S("east"), S("half"), S("top")}));
    builderReads = 0;
    auto* t = Worker();
    t->build_size_x = 2;
    t->build_size_y = 2;
    const ScriptScope scope(t, NoInstance);
    EXPECT_EQ(Text(block_stairs_facing_at(scope, -1, 0, S("top"))), "");
    EXPECT_EQ(builderReads, 0) << "outside the area nothing is read";
    EXPECT_EQ(Text(block_stairs_facing_at(scope, 1, 0, S("top"))), "east");
    EXPECT_EQ(Text(block_stairs_facing_at(scope, 1, 0, S("bottom"))), "");
    EXPECT_EQ(Text(block_stairs_facing_at(scope, 0, 1, S("top"))), "") << "no block there";
    EXPECT_EQ(Text(block_stairs_facing_at(scope, 2, 0, S("top"))), "");
    Object::Destroy(t);
}

TEST_F(BlockStates, DefinitionsRefusedOrTrimmed) {
    // No state id, or more than the builder's 16 bits hold.
    EXPECT_EQ(Load(R"({"name": "empty", "states": {"a": []}})"), -4);
    EXPECT_TRUE(Logged("Invalid block states: empty"));
    QByteArray many = R"({"name": "many", "states": {)";
    for (int i = 0; i < 17; ++i) many += QByteArray(i ? "," : "") + "\"v" + QByteArray::number(i) + "\": [\"0\", \"1\"]";
    EXPECT_EQ(Load(many + "}}"), -4);
    QByteArray most = R"({"name": "most", "states": {)";
    for (int i = 0; i < 16; ++i) most += QByteArray(i ? "," : "") + "\"v" + QByteArray::number(i) + "\": [\"0\", \"1\"]";
    EXPECT_GT(Load(most + "}}"), 0) << "65,536 state ids still fit";

    // A mod block may not take a game block's id; its own namespace is fine.
    const int64_t stone = Load(R"({"name": "stone", "id": "minecraft:stone"})");
    const int64_t mod = Load(R"({"name": "mymod:rock", "id": {"minecraft:stone": "", "mymod:rock": "", "stone": ""},
                                 "states": {"lit": ["true", "false"]}, "default_state": "lit=true,colour=red"})");
    ASSERT_GT(mod, 0);
    EXPECT_EQ(IdMap("minecraft:stone").ToInt(), stone);
    EXPECT_EQ(IdMap("mymod:rock").ToInt(), mod);
    EXPECT_EQ(IdMap("stone").type, VarType::TUndefined);
    EXPECT_TRUE(Logged("Block id of another namespace refused: mymod:rock, minecraft:stone"));
    EXPECT_EQ(Text(InstanceOf<obj_block>(VarType(mod))->default_state), Text(Vars({S("lit"), S("true")})));
}

TEST_F(BlockStates, HooksAndFormerIds) {
    const int64_t fence = Load(R"({"name": "oak_fence", "type": "fence"})");
    auto* f = InstanceOf<obj_block>(VarType(fence));
    EXPECT_EQ(f->set_script, Asset::IndexByName("block_set_fence"));
    EXPECT_EQ(f->generate_script, -1);
    EXPECT_EQ(InstanceOf<obj_block>(VarType(Load(R"({"name": "water", "type": "liquid"})")))->generate_script,
              Asset::IndexByName("block_generate_liquid"));

    const int64_t grass = Load(R"({"name": "short_grass", "id": {"minecraft:short_grass": "a=b"}})");
    EXPECT_EQ(IdMap("minecraft:grass").ToInt(), grass);
    auto* g = InstanceOf<obj_block>(VarType(grass));
    ASSERT_EQ(g->mc_ids.length, 2);
    EXPECT_EQ(Text(g->mc_ids[0]), "short_grass");
    EXPECT_EQ(Text(g->mc_ids[1]), "grass");
    EXPECT_EQ(Text(MapGet(VarType(g->mc_id_state_map), "minecraft:grass")), Text(Vars({S("a"), S("b")})));

    // An earlier holder of the old id keeps it.
    const int64_t chain = Load(R"({"name": "old_chain", "id": "minecraft:chain"})");
    Load(R"({"name": "iron_chain", "id": "minecraft:iron_chain"})");
    EXPECT_EQ(IdMap("minecraft:chain").ToInt(), chain);
}

}  // namespace
}  // namespace CppProject
