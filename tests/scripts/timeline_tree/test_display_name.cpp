// The shown name: the user's, else the type's text, the model part's asset
// name, the template's name; refreshed down a character's body parts.
#include "tree_fixture.h"

#include "runtime/builtins/ds_builtins.h"
#include "runtime/core/ds_entry.h"
#include "runtime/core/list.h"
#include "scripts/app/startup/startup.h"

namespace CppProject {
namespace {

class DisplayName : public TreeTest {
  protected:
    void SetUp() override {
        TreeTest::SetUp();
        saved = tl_type_list;
        tl_type_list = ds_list_create();
        for (const char* n : {"char", "spblock", "scenery", "item", "block", "bodypart"})
            DsFindList(VarType(tl_type_list))->Append(VarType(n));
    }
    void TearDown() override {
        ds_list_destroy(tl_type_list);
        tl_type_list = saved;
        TreeTest::TearDown();
    }
    static QString Shown(const obj_timeline& t) { return t.display_name.ToStr().ToQString(); }
    int64_t saved = -4;
};

TEST_F(DisplayName, NamesComeFromTheUserTheTypeThePartAndTheTemplate) {
    obj_timeline* character = Timeline();
    character->type = VarType(int64_t(0));
    auto* part = new obj_model_part();
    part->name = VarType("left_arm");
    obj_timeline* arm = TimelineTree::Find(tl_new_part(ScriptScope(character, -4), VarType(part->id)));
    obj_timeline* lost = TimelineTree::Find(tl_new_part(ScriptScope(character, -4), VarType(part->id)));
    lost->model_part = VarType(int64_t(-4));
    character->part_list = ds_list_create();
    for (obj_timeline* p : {arm, lost}) DsFindList(VarType(character->part_list))->Append(VarType(p->id));

    tl_update_display_name(ScriptScope(character, -4));
    const QString typeText = Shown(*character);
    EXPECT_TRUE(typeText.contains(QLatin1String("typechar"))) << typeText.toStdString()
        << ": the text of \"typechar\" (the marker text while no language is loaded)";
    EXPECT_EQ(Shown(*arm), QStringLiteral("modelpart:left_arm")) << "refreshed with its owner";
    EXPECT_TRUE(Shown(*lost).contains(QLatin1String("timelineunusedbodypart")));
    EXPECT_EQ(Calls("tl_update_type_name"), 2);

    arm->name = VarType("Hand");
    tl_update_display_name(ScriptScope(arm, -4));
    EXPECT_EQ(Shown(*arm), QStringLiteral("Hand")) << "a named body part shows its own name";

    auto* temp = new obj_template();
    temp->display_name = VarType("Steve");
    character->temp = VarType(temp->id);
    tl_update_display_name(ScriptScope(character, -4));
    EXPECT_EQ(Shown(*character), QStringLiteral("Steve"));
    character->name = VarType("Hero");
    tl_update_display_name(ScriptScope(character, -4));
    EXPECT_EQ(Shown(*character), QStringLiteral("Hero"));
    character->name = VarType("");
    temp->display_name = VarType("Alex");
    tl_update_display_name(ScriptScope(character, -4));
    EXPECT_EQ(Shown(*character), QStringLiteral("Alex")) << "renamed to nothing: the template's new name";
}

}  // namespace
}  // namespace CppProject
