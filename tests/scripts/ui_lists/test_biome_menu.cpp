// The biome drop-down's rows: the tree with expand buttons and indents, the
// current biome's group opened when the menu opens, and the flat list used
// while searching.
#include "tests/scripts/ui_lists/lists_fixture.h"

namespace CppProject {
extern int64_t biome_list;
int64_t menu_biome_init(const VarType& menu);
}  // namespace CppProject

namespace CppProject::Testing {
namespace {

class BiomeMenu : public ListsTest {
  protected:
    void SetUp() override {
        ListsTest::SetUp();
        saved = biome_list;
        biome_list = ds_list_create();
        StandIn("minecraft_asset_get_name", [](int64_t, int64_t, const VarArgs& args) { return args[1]; });
        StandIn("find_biome", [](int64_t, int64_t, const VarArgs& args) {
            for (int64_t id : InstanceList::Ids(InstanceList::Find(obj_biome::TypeNumber, false)))
                if (auto* b = static_cast<obj_biome*>(Asset::Find(id, AssetKey(AssetKind::Object, obj_biome::TypeNumber)));
                    b && b->name == args[0])
                    return VarType(id);
            return VarType(int64_t(-4));
        });
        plains = Biome("plains");
        forest = Biome("forest");
        forest->group = VarType(int64_t(1));  // stands only for its variants
        forest->variant_list = ds_list_create();
        for (const char* n : {"normal", "birch_forest", "dark_forest"}) {
            obj_biome* v = Make<obj_biome>();
            v->name = VarType(n);
            v->parent_biome = forest->id;
            DsFindList(VarType(forest->variant_list))->Append(VarType(v->id));
        }
        menu = Make<obj_menu>();
        menu->menu_value = VarType("dark_forest");
        menu->menu_ani = VarType(int64_t(0));
        a->menu_flat = false;
    }
    void TearDown() override {
        ds_list_destroy(forest->variant_list);
        ds_list_destroy(biome_list);
        biome_list = saved;
        ListsTest::TearDown();
    }
    obj_biome* Biome(const char* name) {
        obj_biome* b = Make<obj_biome>();
        b->name = VarType(name);
        DsFindList(VarType(biome_list))->Append(VarType(b->id));
        return b;
    }
    int64_t Open() { return Keep(menu_biome_init(VarType(menu->id))); }

    int64_t saved = -4;
    obj_biome *plains = nullptr, *forest = nullptr;
    obj_menu* menu = nullptr;
};

TEST_F(BiomeMenu, OpeningOnAVariantExpandsItsGroup) {
    const int64_t l = Open();
    EXPECT_GT(forest->extend, 0);
    EXPECT_EQ(ValuesOf(l), (std::vector<VarType>{VarType("plains"), VarType("forest"), VarType("birch_forest"),
                                                 VarType("dark_forest")}))
        << "the normal variant is left out of the tree";
    const auto rows = RowsOf(l);
    EXPECT_EQ(rows[0]->indent, 20) << "a biome without variants lines up with the group rows' text";
    EXPECT_NE(rows[1]->actions_left, -4) << "the group has its expand button";
    EXPECT_EQ(rows[2]->indent, 32);

    // Collapsed by hand and rebuilt while open: it stays collapsed.
    forest->extend = 0;
    menu->menu_ani = VarType(int64_t(1));
    EXPECT_EQ(ValuesOf(Open()).size(), 2u);
}

TEST_F(BiomeMenu, SearchingListsEverySelectableBiomeFlat) {
    a->menu_flat = true;
    const int64_t l = Open();
    EXPECT_EQ(ValuesOf(l), (std::vector<VarType>{VarType("plains"), VarType("normal"), VarType("birch_forest"),
                                                 VarType("dark_forest")}));
    for (obj_list_item* r : RowsOf(l)) {
        EXPECT_EQ(r->indent, 0);
        EXPECT_EQ(r->actions_left, -4);
    }
}

}  // namespace
}  // namespace CppProject::Testing
