// The program state the settings tests run against: a temporary program
// folder with its "Data/" folder, the themes and keybinds made as start-up
// makes them, and stand-ins for scripts of other areas that a test names.
#pragma once

#include "generated/project/objects/object_types.h"
#include "project/objects/object_catalogue.h"
#include "project/objects/object_events.h"
#include "project/tables/asset_table.h"
#include "runtime/app/app_scripts.h"
#include "runtime/app/shell_globals.h"
#include "runtime/builtins/ds_builtins.h"
#include "runtime/builtins/interface_text.h"
#include "runtime/builtins/core/system_builtins.h"
#include "runtime/core/instance_list.h"
#include "runtime/core/script.h"
#include "scripts/ui/tab/layout_cursor.h"
#include "scripts/app/settings/settings.h"
#include "scripts/app/settings/settings_actions.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <vector>

namespace CppProject::Testing {

inline VarType NoEvent(int64_t, int64_t, const VarArgs&) { return VarType(); }

class SettingsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        CreateAssetTable();
        ASSERT_TRUE(dir.isValid());
        SetProgramFolder(dir.path() + "/");
        working_directory = StringType::FromQString(dir.path() + "/");
        ASSERT_TRUE(QDir(dir.path()).mkpath("Data/Languages"));
        Touch(Data("Languages/english.zblanguage"), "{}");
        for (int64_t type : {app::TypeNumber, obj_theme::TypeNumber}) {
            const TypeInfo* info = FindTypeInfo(type);
            if (info->createEvent)
                ObjectEvents::Bind(QString::fromUtf8(info->createEvent), ScriptCallable{&NoEvent, nullptr});
        }
        state = new app();
        app_startup_themes();
        app_startup_keybinds();
        collapse_map = ds_map_create();
        for (const char* key : {"backup", "file", "watermark"})
            ds_map_add(collapse_map, VarType(key), VarType(false));
    }
    void TearDown() override {
        for (auto& [script, callable] : replaced) script->callable = callable;
        for (int64_t type : {obj_keybind::TypeNumber, obj_theme::TypeNumber})
            for (int64_t id : InstanceList::Ids(InstanceList::Find(type, false)))
                Object::Destroy(static_cast<Object*>(Asset::Find(id, AssetKey(AssetKind::Object, type))));
        ds_map_destroy(collapse_map);
        Object::Destroy(state);
        Object::FreeDestroyed();
        keybinds = VarType();
        SetProgramFolder(QString());
        working_directory = StringType();
        interface_scale_set(1.0);
    }

    QString Data(const QString& name) const { return dir.path() + "/Data/" + name; }
    static void Touch(const QString& path, const QByteArray& bytes) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    QByteArray SettingsFile() const {
        QFile f(Data("settings.zbdata"));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    void WriteSettings(const QByteArray& json) { Touch(Data("settings.zbdata"), json); }
    // The defaults, then the given settings file read over them.
    void StartWith(const QByteArray& json) {
        WriteSettings(json);
        settings_startup();
    }
    // Runs `f` in place of the named script until the test ends.
    void Replace(const char* name, ScriptCallable::Function f) {
        Script* script = ScriptNamed(name);
        ASSERT_NE(script, nullptr) << name;
        replaced.push_back({script, script->callable});
        script->callable.function = f;
    }
    obj_keybind& Keybind(const char* name) {
        for (int64_t slot = 0; slot < KeybindSlots; ++slot)
            if (obj_keybind* k = KeybindAt(slot); k && k->name == VarType(name)) return *k;
        ADD_FAILURE() << "no keybind " << name;
        return *KeybindAt(0);
    }

    QTemporaryDir dir;
    app* state = nullptr;
    std::vector<std::pair<Script*, ScriptCallable>> replaced;
};

// The interface text of an id (the marker text while no language is loaded).
inline QString TextOf(const char* id) {
    VarType arg(id);
    return text_get(VarArgs(&arg, &arg + 1)).ToStr().ToQString();
}

// [key, control, shift, alt] as the settings file and the keybind rows hold it.
inline VarType Combination(int64_t key, bool control, bool shift, bool alt) {
    ArrType a;
    a.Push(VarType(key));
    a.Push(VarType(control));
    a.Push(VarType(shift));
    a.Push(VarType(alt));
    return VarType(std::move(a));
}

}  // namespace CppProject::Testing
