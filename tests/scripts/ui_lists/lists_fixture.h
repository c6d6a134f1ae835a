// A program state for building lists and menus by name: the asset table
// (so that rows name their actions by index and other areas' scripts are
// found by name), an `app` object, English texts for the ids a test names,
// and stand-ins for scripts of other areas that a test replaces.
#pragma once

#include "generated/project/objects/object_types.h"
#include "project/objects/object_catalogue.h"
#include "project/objects/object_events.h"
#include "project/tables/asset_table.h"
#include "runtime/builtins/ds_builtins.h"
#include "runtime/builtins/interface_text.h"
#include "runtime/builtins/core/value_builtins.h"
#include "runtime/builtins/core/system_builtins.h"
#include "runtime/core/instance_list.h"
#include "runtime/core/list.h"
#include "runtime/core/script.h"
#include "scripts/ui/lists/list_model.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <functional>
#include <utility>
#include <vector>

namespace CppProject {

void app_startup_interface_lists();
extern VarType list_edit;
extern VarType list_item_last;
extern VarType list_item_script;
extern VarType list_item_value;
int64_t list_init(const VarType& name);
int64_t list_init_context_menu(const VarType& name);
bool toon_list_init(const VarType& name);
bool menu_include_tl_edit_get(const VarType& name);

namespace Testing {

inline VarType NoEvent(int64_t, int64_t, const VarArgs&) { return VarType(); }

class ListsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        static const bool table = CreateAssetTable();
        ASSERT_TRUE(table);
        const TypeInfo* types = TypeTable();
        for (int64_t i = 0; i < TypeTableSize(); i++)
            for (const char* event : {types[i].createEvent, types[i].destroyEvent})
                if (event && QLatin1String(event) != QLatin1String("list_event_destroy") &&
                    QLatin1String(event) != QLatin1String("list_item_event_destroy"))
                    ObjectEvents::Bind(QString::fromLatin1(event), ScriptCallable{&NoEvent, nullptr});
        a = new app();
        a->list_priority = a->list_priority_replace = a->list_filter = VarType(StringType());
        a->menu_model = a->menu_block = a->menu_current = VarType(int64_t(-4));
        a->context_menu_field = StringType();
        a->context_menu_group = -4;
        a->context_menu_value = a->context_menu_value_type = VarType(int64_t(0));
        a->font_regular = a->font_regular_small = -4;
        languageMaps.english = ds_map_create();
        text_cache_clear();
        app_startup_interface_lists();
        ASSERT_TRUE(dir.isValid());
        SetProgramFolder(dir.path() + "/");
    }
    void TearDown() override {
        for (auto& [script, callable] : replaced) script->callable = callable;
        replaced.clear();
        for (Object* o : made)
            if (o->IsLive()) Object::Destroy(o);
        for (int64_t l : lists) list_destroy(VarType(l));
        Object::Destroy(a);
        Object::FreeDestroyed();
        ds_map_destroy(languageMaps.english);
        languageMaps.english = -1;
        text_cache_clear();
        SetProgramFolder(QString());
        list_edit = VarType(int64_t(-4));
    }

    void Text(const char* id, const char* text) {
        ds_map_add(languageMaps.english, VarType(id), VarType(text));
        text_cache_clear();
    }
    // Replaces the script of that name for this test.
    void StandIn(const char* name, ScriptCallable::Function f) {
        auto& s = const_cast<Script&>(ScriptNamed(name, "test"));
        replaced.emplace_back(&s, s.callable);
        s.callable = ScriptCallable{f, name};
    }
    static int64_t Index(const char* name) { return ScriptNamed(name, "test").index; }

    // The list built by name, kept for destruction.
    int64_t Build(const char* name) { return Keep(list_init(VarType(name))); }
    int64_t Menu(const char* name) { return Keep(list_init_context_menu(VarType(name))); }
    int64_t Keep(int64_t list) {
        lists.push_back(list);
        return list;
    }

    static obj_list& ListOf(int64_t id) {
        return *static_cast<obj_list*>(Asset::Find(id, AssetKey(AssetKind::Object, obj_list::TypeNumber)));
    }
    static std::vector<obj_list_item*> RowsOf(int64_t list) {
        std::vector<obj_list_item*> rows;
        const List* items = DsFindList(VarType(ListOf(list).item));
        for (int64_t i = 0; items && i < items->Size(); ++i)
            rows.push_back(static_cast<obj_list_item*>(
                Asset::Find(items->Get(i).value.ToInt(), AssetKey(AssetKind::Object, obj_list_item::TypeNumber))));
        return rows;
    }
    static std::vector<VarType> ValuesOf(int64_t list) {
        std::vector<VarType> v;
        for (obj_list_item* r : RowsOf(list)) v.push_back(r->value);
        return v;
    }
    static std::vector<QString> NamesOf(int64_t list) {
        std::vector<QString> v;
        for (obj_list_item* r : RowsOf(list)) v.push_back(string(r->name).ToQString());
        return v;
    }
    // The row whose name is the text of that id.
    static obj_list_item* RowNamed(int64_t list, const char* id) {
        const QString text = string(TextOf(VarType(id))).ToQString();
        for (obj_list_item* r : RowsOf(list))
            if (string(r->name).ToQString() == text) return r;
        return nullptr;
    }

    template <class T>
    T* Make() {
        T* o = new T();
        made.push_back(o);
        return o;
    }

    app* a = nullptr;
    QTemporaryDir dir;
    std::vector<int64_t> lists;
    std::vector<Object*> made;  // objects a test made, destroyed after it
    std::vector<std::pair<Script*, ScriptCallable>> replaced;
};

}  // namespace Testing
}  // namespace CppProject
