// The armour and pattern queues: drained once a frame, waiting while the
// loading popup is shown, skipping gone templates; and the compositions'
// refusals when a source lacks a piece's or a cloth's base texture.
#include "tests/scripts/minecraft_assets/synthetic_set.h"

#include "project/objects/object_events.h"
#include "runtime/builtins/ds_builtins.h"
#include "runtime/builtins/core/collection_builtins.h"
#include "runtime/core/instance_list.h"
#include "runtime/core/object.h"
#include "scripts/minecraft/common/mc_assets_state.h"
#include "scripts/minecraft/content/content.h"

#include <gtest/gtest.h>

namespace CppProject {
namespace {

using namespace Testing;

VarType NoEvent(int64_t, int64_t, const VarArgs&) { return VarType(); }

int64_t texobj = -4;
VarType ModelTexobj(int64_t, int64_t, const VarArgs&) { return VarType(texobj); }
VarType Ready(int64_t, int64_t, const VarArgs&) { return VarType(true); }

class Compositions : public ::testing::Test {
  protected:
    void SetUp() override {
        for (const char* e : {"temp_event_create", "temp_event_destroy"})
            ObjectEvents::Bind(QLatin1String(e), ScriptCallable{&NoEvent, nullptr});
        // The built-in pack, with a texture map that holds nothing.
        auto* pack = new obj_resource();
        pack->type = VarType(int64_t(0));
        pack->model_texture_map = ds_map_create();
        minecraft_resource = pack->id;
        banner_pattern_names = ds_list_create();
        texobj = -4;
    }
    void TearDown() override {
        for (int64_t id : InstanceList::Ids(InstanceList::Find(obj_template::TypeNumber, false)))
            Object::Destroy(static_cast<Object*>(Asset::FindOfKind(id, AssetKind::Object, obj_template::TypeNumber)));
    }
    obj_template* Template() {
        auto* t = new obj_template();
        t->model_name = VarType("banner");
        return t;
    }

    SyntheticTree tree;
    AssetsState s;
    RowDouble texobjRow{"temp_get_model_texobj", &ModelTexobj};
    RowDouble readyRow{"res_is_ready", &Ready};
};

TEST_F(Compositions, PatternQueueWaitsForTheLoadingPopupThenTakesASingleId) {
    obj_template* t = Template();
    t->pattern_sprite = 12345;  // no such sprite: nothing to delete
    pattern_update_queue = VarType(t->id);
    auto* popup = new obj_popup();
    popup->name = VarType("loading");
    s.state->popup_loading = popup->id;
    s.state->interface_busy = VarType("popuploading");
    minecraft_update_patterns();
    EXPECT_EQ(pattern_update_queue.ToInt(), t->id) << "the queue waits";

    s.state->interface_busy = VarType("");
    minecraft_update_patterns();
    EXPECT_EQ(pattern_update_queue.type, VarType::TArray);
    EXPECT_EQ(pattern_update_queue.Arr()->length, 0);
    EXPECT_EQ(t->pattern_sprite, -4) << "no base texture anywhere: no sprite, and no -1 x -1 surface";
    Object::Destroy(popup);
}

TEST_F(Compositions, ArmourQueueSkipsGoneTemplatesAndTemplatesWithoutTextureSource) {
    obj_template* t = Template();
    for (int i = 0; i < 4; ++i) t->armor_sprites.Push(VarType(int64_t(777)));
    ArrType queue;
    queue.Push(VarType(int64_t(0)));
    queue.Push(VarType(int64_t(987654)));
    queue.Push(VarType(t->id));
    armor_update_queue = VarType(queue);
    minecraft_update_armor();
    EXPECT_EQ(armor_update_queue.Arr()->length, 0);
    EXPECT_EQ(t->armor_sprites.length, 4) << "no texture source: the old entries stay, no new ones";

    texobj = minecraft_resource;
    ArrType data;
    for (const char* v : {"leather", "0", "none", "none", "none", "0", "none", "none", "iron", "0", "coast", "gold",
                          "none", "0", "none", "none"})
        data.Push(VarType(v));
    t->armor = data;
    armor_update_queue = VarType(t->id);
    minecraft_update_armor();
    ASSERT_EQ(t->armor_sprites.length, 4);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(t->armor_sprites.Get(i).ToInt(), -4) << "no piece, or no base texture for it: " << i;
}

}  // namespace
}  // namespace CppProject
