// Reloading the set's models: the index read again, the model collections
// emptied and filled again, and the templates and timelines refreshed.
#include "tests/scripts/minecraft_assets/synthetic_set.h"

#include "project/objects/object_events.h"
#include "runtime/builtins/ds_builtins.h"
#include "runtime/core/instance_list.h"
#include "runtime/core/object.h"
#include "scripts/minecraft/common/mc_assets_state.h"
#include "scripts/minecraft/common/mc_kit.h"
#include "scripts/minecraft/content/content.h"

#include <QJsonDocument>
#include <gtest/gtest.h>

namespace CppProject {
namespace {

using namespace Testing;

VarType NoEvent(int64_t, int64_t, const VarArgs&) { return VarType(); }
int refreshed = 0;
VarType Refresh(int64_t, int64_t, const VarArgs&) {
    ++refreshed;
    return VarType();
}

TEST(ModelsReload, ReadsTheIndexAgainAndRefreshesTemplates) {
    SyntheticTree tree;
    AssetsState s;
    RowDouble update("temp_update_model", &Refresh);
    for (const char* e : {"temp_event_create", "temp_event_destroy"})
        ObjectEvents::Bind(QLatin1String(e), ScriptCallable{&NoEvent, nullptr});
    auto* set = new obj_minecraft_assets();
    minecraft_assets = set->id;
    ds_map_add(set->model_name_map, VarType("old"), VarType(int64_t(1)));
    auto* character = new obj_template();
    character->type = VarType(int64_t(0));
    auto* item = new obj_template();
    item->type = VarType(int64_t(5));

    const QString index = tree.root.path() + "/index.zbdata";
    ArrType record;
    for (const QString& v : {QString("26.3"), index}) record.Push(VarType(StringType::FromQString(v)));
    assets_current_set = VarType(record);

    SyntheticTree::Write(index, "][");
    refreshed = 0;
    EXPECT_FALSE(minecraft_assets_reload());
    EXPECT_EQ(refreshed, 0) << "an unreadable index changes nothing";
    EXPECT_TRUE(ds_map_exists(set->model_name_map, VarType("old")));

    QJsonObject noCharacters = SyntheticIndex(0);
    noCharacters.remove("characters");
    SyntheticTree::Write(index, QJsonDocument(noCharacters).toJson());
    EXPECT_FALSE(minecraft_assets_reload());
    EXPECT_FALSE(ds_map_exists(set->model_name_map, VarType("old"))) << "emptied in place";
    EXPECT_EQ(refreshed, 1) << "the character template only";
    bool logged = false;
    for (const QString& line : tree.LogLines()) logged |= line.contains("No character list found");
    EXPECT_TRUE(logged);
    Object::Destroy(character);
    Object::Destroy(item);
}

}  // namespace
}  // namespace CppProject
