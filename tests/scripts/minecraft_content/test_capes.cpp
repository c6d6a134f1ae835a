// Model states whose textures are missing: the value menu hides them, and
// after a project load the templates that use them are named once.
#include "tests/scripts/minecraft_assets/synthetic_set.h"

#include "project/objects/object_events.h"
#include "runtime/builtins/ds_builtins.h"
#include "runtime/builtins/core/collection_builtins.h"
#include "runtime/core/instance_list.h"
#include "runtime/core/list.h"
#include "runtime/core/object.h"
#include "scripts/minecraft/common/mc_assets_state.h"
#include "scripts/minecraft/common/mc_kit.h"
#include "scripts/minecraft/content/content.h"
#include "scripts/ui/toast/toast.h"

#include <gtest/gtest.h>

namespace CppProject {
namespace {

using namespace Testing;

VarType NoEvent(int64_t, int64_t, const VarArgs&) { return VarType(); }

std::vector<QString> menu;
VarType MenuAdd(int64_t, int64_t, const VarArgs& args) {
    menu.push_back(args[0].ToStr().ToQString() + "=" + args[1].ToStr().ToQString());
    return VarType();
}
VarType Readable(int64_t, int64_t, const VarArgs& args) { return args[0]; }

class Capes : public ::testing::Test {
  protected:
    void SetUp() override {
        for (const char* e : {"temp_event_create", "temp_event_destroy", "toast_event_create", "toast_event_destroy"})
            if (!ObjectEvents::IsBound(QLatin1String(e)))
                ObjectEvents::Bind(QLatin1String(e), ScriptCallable{&NoEvent, nullptr});
        mc_capes_startup(ScriptScope(s.state, NoInstance));
        toasts_startup();
        // A character model "human" with a state "cape" of three values: no
        // texture, a cape the set lacks and a cape it has.
        set = new obj_minecraft_assets();
        minecraft_assets = set->id;
        auto* model = new obj_model();
        model->name = VarType("human");
        model->state_map = ds_map_create();
        state = new obj_model_state();
        state->name = VarType("cape");
        state->value_amount = 3;
        ArrType names;
        for (const char* v : {"none", "red", "blue"}) names.Push(VarType(v));
        state->value_name = VarType(names);
        state->value_texture.Push(VarType(int64_t(-4)));
        for (const char* t : {"entity/zorbite/cape_red", "entity/zorbite/cape_blue"}) {
            const int64_t m = ds_map_create();
            ds_map_add(m, VarType(StringType()), VarType(t));
            state->value_texture.Push(VarType(m));
        }
        ds_map_add(model->state_map, VarType("cape"), VarType(state->id));
        ds_map_add(set->model_name_map, VarType("human"), VarType(model->id));
        ds_map_add(s.state->model_textures_missing, VarType("entity/zorbite/cape_red"), VarType(true));
        menu.clear();
    }
    void TearDown() override {
        for (int64_t type : {obj_template::TypeNumber, obj_model::TypeNumber, obj_model_state::TypeNumber,
                             obj_toast::TypeNumber})
            for (int64_t id : InstanceList::Ids(InstanceList::Find(type, false)))
                Object::Destroy(static_cast<Object*>(Asset::FindOfKind(id, AssetKind::Object, type)));
    }
    void Template(const char* shown, const char* cape) {
        auto* t = new obj_template();
        t->display_name = VarType(shown);
        t->model_name = VarType("human");
        ArrType ms;
        ms.Push(VarType("cape"));
        ms.Push(VarType(cape));
        ms.Push(VarType("hat"));
        ms.Push(VarType("red"));
        t->model_state = VarType(ms);
    }

    SyntheticTree tree;
    AssetsState s;
    RowDouble menuRow{"menu_add_item", &MenuAdd};
    RowDouble readableRow{"string_format_snakecase", &Readable};
    obj_minecraft_assets* set = nullptr;
    obj_model_state* state = nullptr;
};

TEST_F(Capes, TheValueMenuLeavesMissingTexturesOut) {
    EXPECT_EQ(mc_capes_menu_add(VarType(state->id)), 2);
    ASSERT_EQ(menu.size(), 2u);
    EXPECT_TRUE(menu[0].startsWith("none="));
    EXPECT_TRUE(menu[1].startsWith("blue="));

    menu.clear();
    ds_map_add(s.state->model_textures_missing, VarType("entity/zorbite/cape_blue"), VarType(true));
    state->value_amount = 2;
    state->value_texture[0] = VarType(state->value_texture.Get(1));
    EXPECT_EQ(mc_capes_menu_add(VarType(state->id)), 0);
    ASSERT_EQ(menu.size(), 1u) << "an all-missing state still offers its first value";
    EXPECT_TRUE(menu[0].startsWith("none=")) << menu[0].toStdString();
}

TEST_F(Capes, AfterAProjectLoadTheFirstThreeTemplatesAreNamedInOneToast) {
    for (const char* shown : {"Alex", "Bo", "Cy", "Di"}) Template(shown, "red");
    Template("Fine", "blue");
    EXPECT_EQ(mc_texture_missing_note(), 4);
    EXPECT_EQ(s.state->cape_alert_count.ToInt(), 1);
    int lines = 0;
    for (const QString& line : tree.LogLines())
        lines += line.contains("Model texture not in the Minecraft assets: human, cape, red");
    EXPECT_EQ(lines, 4);
    ASSERT_EQ(McKit::ListSize(VarType(s.state->toast_list)), 1);
    auto* toast = McKit::InstanceOf<obj_toast>(McKit::ListAt(VarType(s.state->toast_list), 0));
    ASSERT_NE(toast, nullptr);

    s.state->cape_alert_count = VarType(int64_t(0));
    ds_map_clear(s.state->model_textures_missing);
    EXPECT_EQ(mc_texture_missing_note(), 0);
    EXPECT_EQ(s.state->cape_alert_count.ToInt(), 0) << "nothing missing: no toast";
}

}  // namespace
}  // namespace CppProject
