// The shortcut bar's list: the entries of each context in order, rebuilt
// only when the context changes, following the keybinds as bound now.
#include "scripts/ui/shortcut_bar/shortcut_bar.h"

#include "generated/project/objects/object_types.h"
#include "project/objects/object_catalogue.h"
#include "project/objects/object_events.h"
#include "runtime/builtins/ds_builtins.h"
#include "runtime/builtins/core/value_builtins.h"
#include "runtime/core/ds_entry.h"
#include "runtime/core/list.h"

#include <gtest/gtest.h>

#include <QStringList>

namespace CppProject {
namespace {

VarType NoEvent(int64_t, int64_t, const VarArgs&) { return VarType(); }

class ShortcutBar : public ::testing::Test {
  protected:
    void SetUp() override {
        for (int64_t type : {app::TypeNumber, obj_keybind::TypeNumber}) {
            const TypeInfo* info = FindTypeInfo(type);
            if (info->createEvent) ObjectEvents::Bind(QString::fromUtf8(info->createEvent), ScriptCallable{&NoEvent, nullptr});
            if (info->destroyEvent) ObjectEvents::Bind(QString::fromUtf8(info->destroyEvent), ScriptCallable{&NoEvent, nullptr});
        }
        a = new app();
        a->shortcut_bar_list = ds_list_create();
        a->interface_busy = VarType("");
        for (const char* name : {"camviewtimeline", "camforward", "camleft", "camback", "camright", "camascend",
                                 "camdescend", "camfast", "camslow", "camrollforward", "camrollback", "camrollreset",
                                 "camreset", "keyframesstretch"})
            Bind(name, 70);
    }
    void TearDown() override {
        for (Object* o : made) Object::Destroy(o);
        ds_list_destroy(a->shortcut_bar_list);
        Object::Destroy(a);
        Object::FreeDestroyed();
    }
    obj_keybind* Bind(const char* name, int64_t key) {
        auto* k = new obj_keybind();
        k->name = VarType(name);
        ArrType keys;
        for (int64_t v : {key, int64_t(0), int64_t(0), int64_t(0)}) keys.Push(VarType(v));
        k->keybind = VarType(keys);
        made.push_back(k);
        return k;
    }
    // The names of the entries shown (the text ids after "shortcut"; no
    // language is loaded, so each text names its id).
    QStringList Entries(const char* context) {
        a->shortcut_bar_context = StringType::FromCStr(context);
        shortcut_bar_update();
        QStringList names;
        const List* list = DsFindList(VarType(a->shortcut_bar_list));
        for (int64_t i = 0; i < list->Size(); ++i) {
            QString text = string(ArrayElement(list->Get(i).value, 2)).ToQString();
            const int at = text.indexOf(QStringLiteral("\"shortcut"));
            names << text.mid(at + 9, text.lastIndexOf(QLatin1Char('"')) - at - 9);
        }
        return names;
    }

    app* a = nullptr;
    std::vector<Object*> made;
};

TEST_F(ShortcutBar, StartUpShowsNothingUntilAContextIsNamed) {
    ds_list_destroy(a->shortcut_bar_list);
    a->shortcut_bar_context = StringType::FromCStr("viewport");
    a->shortcut_bar_context_shown = StringType::FromCStr("cameramove");
    app_startup_shortcut_bar();
    ASSERT_NE(DsFindList(VarType(a->shortcut_bar_list)), nullptr);
    EXPECT_EQ(ds_list_size(a->shortcut_bar_list), 0);
    EXPECT_EQ(a->shortcut_bar_context.Length(), 0);
    EXPECT_EQ(a->shortcut_bar_context_shown.Length(), 0);
    shortcut_bar_update();
    EXPECT_EQ(ds_list_size(a->shortcut_bar_list), 0) << "a frame that names no context builds nothing";
    EXPECT_FALSE(Entries("viewport").isEmpty());
}

TEST_F(ShortcutBar, EachContextShowsItsEntriesInOrder) {
    struct Case {
        const char* context;
        QStringList names;
    };
    const Case cases[] = {
        {"viewport", {"select", "viewtimeline", "orbit", "pan", "zoom", "walk"}},
        {"viewportcam", {"select", "orbit", "pan", "zoom", "walk"}},
        {"cameramove", {"forward", "left", "back", "right", "ascend", "descend", "faster", "slower", "reset"}},
        {"tlcameramove",
         {"forward", "left", "back", "right", "ascend", "descend", "faster", "slower", "rollforward", "rollback",
          "rollreset", "reset"}},
        {"timelinebar", {"tlsettime", "tlsetregion", "scrollvertical", "scrollhorizontal", "zoom"}},
        {"timeline", {}},
        {"worldimportselection", {"worldfinishselection", "worldclearselection"}},
        {"", {}},
    };
    for (const Case& c : cases) EXPECT_EQ(Entries(c.context), c.names) << c.context;
}

TEST_F(ShortcutBar, TheListFollowsTheKeybindsAtTheNextContextChange) {
    EXPECT_TRUE(Entries("cameramove").contains("faster"));
    // Unbinding camfast: the entry goes at the next change of context, not before.
    for (Object* o : made) {
        auto* k = static_cast<obj_keybind*>(o);
        if (k->name == StringType::FromCStr("camfast")) {
            ArrType unbound;
            for (int64_t v : {int64_t(-1), int64_t(0), int64_t(0), int64_t(0)}) unbound.Push(VarType(v));
            k->keybind = VarType(unbound);
        }
    }
    EXPECT_TRUE(Entries("cameramove").contains("faster")) << "same context: not rebuilt";
    Entries("viewport");
    EXPECT_FALSE(Entries("cameramove").contains("faster"));
    EXPECT_TRUE(string(a->shortcut_bar_context).ToQString().isEmpty()) << "the context is emptied every frame";
}

TEST_F(ShortcutBar, WorldImportAndTheStretchTool) {
    a->current_screen = StringType::FromCStr("world_import");
    EXPECT_FALSE(Entries("cameramove").contains("reset"));
    a->interface_busy = VarType("timelinestretchkeyframes");
    EXPECT_EQ(Entries("viewport"), (QStringList{"tlstretchapply", "tlstretchcancel", "tlstretchsnap"}));
}

TEST_F(ShortcutBar, AnEntryNeedsABoundKeyOrAMouseCode) {
    ArrType unbound;
    for (int64_t v : {int64_t(-1), int64_t(0), int64_t(0), int64_t(0)}) unbound.Push(VarType(v));
    shortcut_bar_add(VarType(unbound), VarType(int64_t(-4)), VarType("gone"));
    EXPECT_EQ(ds_list_size(a->shortcut_bar_list), 0);
    shortcut_bar_add(VarType(unbound), VarType(int64_t(2)), VarType("mouseonly"));
    shortcut_bar_add(VarType(int64_t(-4)), VarType(int64_t(-4)), VarType("plain"));
    ASSERT_EQ(ds_list_size(a->shortcut_bar_list), 2);
    const VarType first = ds_list_find_value(a->shortcut_bar_list, 0);
    EXPECT_EQ(ArrayElement(first, 0), VarType(int64_t(-4))) << "the unbound key is not shown";
    EXPECT_EQ(ArrayElement(first, 1), VarType(int64_t(2)));
}

}  // namespace
}  // namespace CppProject
