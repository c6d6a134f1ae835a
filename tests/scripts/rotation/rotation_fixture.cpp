// The rotation tests' scene.
#include "tests/scripts/rotation/rotation_fixture.h"

#include "project/objects/object_catalogue.h"
#include "project/objects/object_events.h"
#include "runtime/builtins/ds_builtins.h"
#include "runtime/core/ds_entry.h"
#include "runtime/core/list.h"
#include "scripts/timeline/channels/channels.h"
#include "scripts/timeline/history/history_data.h"

#include "runtime/core/script.h"

#include <QFile>
#include <QString>
#include <QTextStream>

namespace CppProject::RotationTest {

QStringList logCalls;

namespace {

VarType RecordLog(int64_t, int64_t, const VarArgs& args) {
    QStringList texts;
    for (int64_t i = 0; i < args.Count(); ++i) texts << *args[i].ToStr().QStrPtr();
    logCalls << texts.join(u'|');
    return VarType(1.0);
}

VarType NoOp(int64_t, int64_t, const VarArgs&) { return VarType(); }

// Slot names as the start-up vocabulary gives them where these tests use
// them; the others only need to be distinct.
QString NameOf(int64_t slot) {
    static const char* named[] = {"POS_X", "POS_Y", "POS_Z", "ROT_X", "ROT_Y", "ROT_Z", "SCA_X", "SCA_Y", "SCA_Z"};
    if (slot < 9) return QString::fromLatin1(named[slot]);
    if (slot == SlotKeyChannels) return QStringLiteral("KEY_CHANNELS");
    if (slot == SlotRotInterp) return QStringLiteral("ROT_INTERP");
    return QStringLiteral("VALUE_%1").arg(slot);
}

// The rows of the asset table that the scripts under test reach by name or
// index, registered once with their fixed indexes; apart from the log script
// none of them is built into this test, so calling one is the "Script not
// implemented" error.
void RegisterScriptRows() {
    static const bool registered = [] {
        static const char* names[] = {"tl_value_set",         "action_tl_frame_rot",      "action_tl_frame_rot_xyz",
                                      "action_tl_frame_rot_interp", "action_project_rot_quat_convert",
                                      "tl_update_values",     "tl_update_matrix",         "app_update_tl_edit",
                                      "tl_channels_value_at", "tl_curve_cache_set",       "tl_curve_value_ok",
                                      "rot_quat_slerp_native", "rot_blend_native"};
        QFile file(QStringLiteral(ZB_ASSET_TABLE_TEXT));
        if (!file.open(QIODevice::ReadOnly)) return false;
        QTextStream in(&file);
        while (!in.atEnd()) {
            const QStringList fields = in.readLine().split(u' ');
            if (fields.size() != 3 || fields[0] != QLatin1String("script")) continue;
            for (const char* name : names)
                if (fields[2] == QLatin1String(name))
                    new Script(fields[2], fields[1].toLongLong(), ScriptCallable{nullptr, name});
            // The log script of the program stands apart; here it records its calls.
            if (fields[2] == QLatin1String("log"))
                new Script(fields[2], fields[1].toLongLong(), ScriptCallable{&RecordLog, "log"});
        }
        return true;
    }();
    ASSERT_TRUE(registered) << "the asset table text was not found";
}

}  // namespace

void Scene::SetUp() {
    RegisterScriptRows();
    const TypeInfo* types = TypeTable();
    for (int64_t i = 0; i < TypeTableSize(); i++) {
        // Toasts are made by the scripts under test, with their own events.
        for (const char* event : {types[i].createEvent, types[i].destroyEvent})
            if (event && QLatin1String(event) != QLatin1String("toast_event_create") &&
                QLatin1String(event) != QLatin1String("toast_event_destroy"))
                ObjectEvents::Bind(QString::fromLatin1(event), ScriptCallable{&NoOp, nullptr});
    }
    SetUndeclaredMembersFatal(true);
    ASSERT_EQ(AppInstance, nullptr) << "an app from an earlier test is still alive";
    theApp = new app();
    theApp->save_id = Str("root");
    theApp->timeline_marker = VarType(int64_t(0));
    value_name_list = ds_list_create();
    List* names = DsFindList(VarType(value_name_list));
    for (int64_t slot = 0; slot < ValueSlotCount; ++slot)
        names->Append(VarType(StringType::FromQString(NameOf(slot))));
    history_data = -4;
    logCalls.clear();
}

void Scene::TearDown() {
    for (auto it = made.rbegin(); it != made.rend(); ++it)
        if ((*it)->IsLive()) Object::Destroy(*it);
    for (int64_t list : lists) ds_list_destroy(list);
    ds_list_destroy(value_name_list);
    value_name_list = -4;
    history_data = -4;
    if (theApp) Object::Destroy(theApp);
    Object::FreeDestroyed();
}

obj_timeline* Scene::Timeline(const char* saveId, VarType quatMode, const std::vector<Key>& keys) {
    obj_timeline* t = Track(new obj_timeline());
    t->save_id = Str(saveId);
    t->rotation_quaternion = quatMode;
    t->value_type = ArrType();
    for (int i = 0; i < 3; ++i) t->value_type.Push(VarType(i == 2));
    ArrType values;
    for (int64_t slot = 0; slot < ValueSlotCount; ++slot) values.Push(VarType(0.0));
    values[SlotKeyChannels] = Str("");
    t->value = VarType(values);
    t->keyframe_list = ds_list_create();
    lists.push_back(t->keyframe_list);
    List* list = DsFindList(VarType(t->keyframe_list));
    for (const Key& key : keys) {
        obj_keyframe* kf = Track(new obj_keyframe());
        ArrType v = values;
        v[SlotRotX] = VarType(key.x);
        v[SlotRotX + 1] = VarType(key.y);
        v[SlotRotX + 2] = VarType(key.z);
        v[SlotKeyChannels] = Str(key.channels);
        v[SlotRotInterp] = VarType(key.interp);
        kf->value = VarType(v);
        kf->position = VarType(key.position);
        kf->selected = key.selected ? 1 : 0;
        list->Append(VarType(kf->id));
    }
    return t;
}

obj_keyframe* Scene::KeyAt(obj_timeline* t, int64_t index) {
    return KeyframeOf(ds_list_find_value(t->keyframe_list, index));
}

VecType Scene::Rotation(const obj_keyframe* kf) {
    return VecType(SlotValue(kf->value, SlotRotX).ToReal(), SlotValue(kf->value, SlotRotX + 1).ToReal(),
                   SlotValue(kf->value, SlotRotX + 2).ToReal());
}

VarType Scene::Channels(const obj_keyframe* kf) { return SlotValue(kf->value, SlotKeyChannels); }

obj_history* Scene::History() { return Track(new obj_history()); }

}  // namespace CppProject::RotationTest
