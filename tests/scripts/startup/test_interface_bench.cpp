// The creation bench: its 19 object types in order, and the settings
// object's lists filled from the loaded asset set.
#include "project/objects/member_by_name.h"
#include "runtime/builtins/ds_builtins.h"
#include "runtime/core/ds_entry.h"
#include "runtime/core/list.h"
#include "scripts/app/startup/startup.h"
#include "scripts/ui/widgets/widgets.h"
#include "tests/scripts/startup/startup_fixture.h"

namespace CppProject::Testing {
namespace {

class Bench : public StartupTest {
  protected:
    void SetUp() override {
        StartupTest::SetUp();
        WidgetEventsBind();
        Replace({"list_new", "list_item_add", "temp_event_create", "temp_update_model", "temp_update_model_part",
                 "temp_update_model_shape", "temp_particles_init"});
        Record().answers["list_new"] = [](const VarArgs&) { return VarType((new obj_list())->id); };
        Record().answers["list_item_add"] = [this](const VarArgs& args) {
            added.emplace_back(args[0].ToStr().ToQString(), args[1].ToInt(), args[6].ToInt());
            return VarType();
        };
        assets = new obj_minecraft_assets();
        assets->char_list = ds_list_create();
        assets->special_block_list = ds_list_create();
        assets->block_list = ds_list_create();
        for (const char* name : {"human", "zombie"}) Model(assets->char_list, name);
        Model(assets->special_block_list, "chest");
        // timeline, timeline_state, builder_model -> listed by the bench
        Block("stone", VarType(int64_t(0)), "facing", 0);
        Block("door", VarType(int64_t(1)), "", 0);
        Block("bed", VarType(int64_t(1)), "part", 0);
        Block("sign", VarType("sign"), "rotation", 1);
    }
    void TearDown() override {
        Object::Destroy(assets);
        StartupTest::TearDown();
    }
    void Model(int64_t list, const char* name) {
        auto* m = new obj_model();
        m->name = VarType(name);
        DsFindList(VarType(list))->Append(VarType(m->id));
    }
    void Block(const char* name, const VarType& timeline, const char* state, int builder) {
        auto* b = new obj_block();
        b->name = VarType(name);
        b->timeline = timeline;
        MemberSet(*b, "timeline_state", VarType(state));
        MemberSet(*b, "builder_model", VarType(int64_t(builder)));
        DsFindList(VarType(assets->block_list))->Append(VarType(b->id));
    }
    std::vector<QString> Names(const char* member) {
        auto* bench = static_cast<obj_bench_settings*>(
            Asset::Find(state->bench_settings, AssetKey(AssetKind::Object, obj_bench_settings::TypeNumber)));
        auto* list = static_cast<obj_sortlist*>(
            Asset::Find(MemberGet(*bench, member).ToInt(), AssetKey(AssetKind::Object, obj_sortlist::TypeNumber)));
        std::vector<QString> out;
        for (int64_t i = 0; list && i < ds_list_size(list->list); ++i)
            out.push_back(ds_list_find_value(list->list, i).ToStr().ToQString());
        return out;
    }

    obj_minecraft_assets* assets = nullptr;
    std::vector<std::tuple<QString, int64_t, int64_t>> added;
};

TEST_F(Bench, NineteenTypesInOrderAndOnlyRenderSettingsPickedByItsOwnScript) {
    Fatal([] { app_startup_interface_bench(); });
    ASSERT_EQ(added.size(), 19u);
    const char* order[] = {"typemodel", "typeshape", "typetext", "typepath", "typedrawing", "typecamera", "typeparticles",
                           "typelightsource", "typearealight", "typevolume", "typeaudio", "typebackground",
                           "typerendersettings", "typechar", "typebodypart", "typeitem", "typescenery", "typeblock",
                           "typespblock"};
    const int64_t own = Asset::IndexByName(QStringLiteral("render_keys_bench_click"));
    for (size_t i = 0; i < added.size(); ++i) {
        EXPECT_EQ(std::get<0>(added[i]), QLatin1String(order[i]));
        EXPECT_EQ(std::get<2>(added[i]) == own, i == 12) << order[i];
    }
    EXPECT_EQ(std::get<1>(added[7]), 28) << "the light source";
    EXPECT_EQ(std::get<1>(added[1]), 29) << "the shape";
}

TEST_F(Bench, TheSettingsListsComeFromTheAssetSet) {
    Fatal([] { app_startup_interface_bench(); });
    EXPECT_EQ(Names("char_list"), (std::vector<QString>{"human", "zombie"}));
    EXPECT_EQ(Names("special_block_list"), (std::vector<QString>{"chest"}));
    EXPECT_EQ(Names("bodypart_model_list"), (std::vector<QString>{"human", "zombie", "chest"}));
    EXPECT_EQ(Names("block_list"), (std::vector<QString>{"stone", "door", "sign"}));
    EXPECT_TRUE(Names("particle_preset_list").empty());
    EXPECT_EQ(state->bench_ani.ToQString(), QString());
    EXPECT_EQ(state->bench_width, 325);
}

}  // namespace
}  // namespace CppProject::Testing
