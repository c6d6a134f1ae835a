// Body parts by name, the outline that applies, the scatter generator and
// the scatter tool's sources.
#include "tree_fixture.h"

#include "runtime/builtins/ds_builtins.h"
#include "runtime/core/ds_entry.h"
#include "runtime/core/list.h"

namespace CppProject {
namespace {

TEST_F(TreeTest, BodyPartsAreFoundByTheirModelPartName) {
    obj_timeline* character = Timeline();
    EXPECT_EQ(tl_part_find(ScriptScope(character, -4), VarType("head")), VarType(int64_t(-4)));
    obj_timeline* head = Timeline(character->id);
    head->model_part_name = VarType("head");
    head->part_of = VarType(character->id);
    character->part_list = ds_list_create();
    DsFindList(VarType(character->part_list))->Append(VarType(head->id));

    EXPECT_EQ(tl_part_find(ScriptScope(character, -4), VarType("head")), VarType(head->id));
    EXPECT_EQ(tl_part_find(ScriptScope(character, -4), VarType("tail")), VarType(int64_t(-4)));
    EXPECT_EQ(tl_find_part(character->save_id, VarType("head")), VarType(head->id));
    EXPECT_EQ(tl_find_part(VarType("NOSUCHSAVEID0000"), VarType("head")), VarType(int64_t(-4)));
    EXPECT_EQ(tl_find_part(VarType(""), VarType("head")), VarType(int64_t(-4)));
}

TEST_F(TreeTest, TheOutlineComesFromTheNearestOutlinedAncestorUnlessExcluded) {
    obj_timeline* folder = Timeline();
    obj_timeline* middle = Timeline(folder->id);
    obj_timeline* leaf = Timeline(middle->id);
    folder->outline[0] = VarType(true);
    folder->outline[1] = VarType(int64_t(255));

    const VarType got = tl_outline_get(VarType(leaf->id));
    ASSERT_EQ(got.type, VarType::TArray);
    EXPECT_EQ(got.Arr()->Get(1), VarType(int64_t(255)));
    middle->outline[4] = VarType(true);
    EXPECT_EQ(tl_outline_get(VarType(leaf->id)), VarType(int64_t(-4))) << "excluded below the outlined folder";
    EXPECT_EQ(tl_outline_get(VarType(theApp->id)), VarType(int64_t(-4)));
}

TEST_F(TreeTest, TheScatterGeneratorRepeatsForASeedAndSourcesShareOneParent) {
    std::vector<double> first, again, fractional;
    for (auto* out : {&first, &again, &fractional}) {
        tl_scatter_rand(out == &fractional ? 5.7 : 5);
        for (int i = 0; i < 3; ++i) out->push_back(tl_scatter_rand(-1));
    }
    EXPECT_EQ(first, again);
    EXPECT_EQ(first, fractional) << "the seed's whole part counts";
    for (double v : first) {
        EXPECT_GE(v, 0);
        EXPECT_LT(v, 1);
    }
    EXPECT_NE(first[0], first[1]);

    obj_timeline* folder = Timeline();
    obj_timeline* inside = Timeline(folder->id);
    obj_timeline* other = Timeline();
    obj_timeline* elsewhere = Timeline(other->id);
    for (obj_timeline* t : {folder, inside, elsewhere}) {
        t->value_type[1] = VarType(true);
        tl_select(ScriptScope(t, -4));
    }
    const ArrType sources = tl_scatter_sources();
    // Newest first: `elsewhere` is found first and fixes the parent.
    ASSERT_EQ(sources.length, 1);
    EXPECT_EQ(sources.Get(0), VarType(elsewhere->id));
    tl_deselect(ScriptScope(elsewhere, -4));
    const ArrType top = tl_scatter_sources();
    ASSERT_EQ(top.length, 1);
    EXPECT_EQ(top.Get(0), VarType(folder->id)) << "a child of a selected folder goes with it";
}

}  // namespace
}  // namespace CppProject
