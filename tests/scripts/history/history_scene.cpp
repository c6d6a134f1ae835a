// The history tests' scene.
#include "tests/scripts/history/history_scene.h"

#include "project/objects/instance_of.h"
#include "project/objects/object_catalogue.h"
#include "project/objects/object_events.h"
#include "runtime/builtins/ds_builtins.h"
#include "scripts/app/save_id/save_id.h"
#include "scripts/history/core/history.h"
#include "scripts/project/save/edit_state.h"
#include "scripts/timeline/history/history_data.h"
#include "scripts/timeline/selection/selection.h"
#include "scripts/ui/value_inputs/value_inputs.h"

#include <QByteArray>
#include <QFile>
#include <QHash>
#include <QTextStream>

#include <list>

#define ZB_ROW(name) extern "C" const ::CppProject::ScriptCallable zb_script_callable_##name;
#define ZB_ROWS(X)                                                                                                     \
    X(history_startup) X(history_clear) X(history_push) X(history_pop) X(new_history) X(history_set)                   \
    X(history_set_var) X(history_save_var_start) X(history_save_var) X(history_script_selection_only)                  \
    X(history_script_keeps_live) X(history_keeps_live) X(history_tl_choice_save) X(history_tl_choice_restore)          \
    X(action_toolbar_undo) X(action_toolbar_redo) X(phys_live_invalidate) X(action_tl_play_break) X(tl_edit_validate)
ZB_ROWS(ZB_ROW)

namespace CppProject::HistoryTest {

QStringList& LogLines() {
    static QStringList lines;
    return lines;
}

namespace {

constexpr int64_t ValueSlots = 507;

VarType NoEvent(int64_t, int64_t, const VarArgs&) { return VarType(); }

VarType RecordLog(int64_t, int64_t, const VarArgs& args) {
    QStringList parts;
    for (int64_t i = 0; i < args.Count(); ++i) parts << args[i].ToStr().ToQString();
    LogLines() << parts.join(u'|');
    return VarType(int64_t(1));
}

QHash<QString, Script*>& Rows() {
    static QHash<QString, Script*> rows = [] {
        QHash<QString, ScriptCallable> bound;
#define ZB_BIND(name) bound.insert(QStringLiteral(#name), zb_script_callable_##name);
        ZB_ROWS(ZB_BIND)
        bound.insert(QStringLiteral("log"), ScriptCallable{&RecordLog, "log"});
        static std::list<QByteArray> names;  // the callables keep pointers to them
        QHash<QString, Script*> out;
        QFile file(QStringLiteral(ZB_ASSET_TABLE_TEXT));
        if (!file.open(QIODevice::ReadOnly)) return out;
        QTextStream in(&file);
        while (!in.atEnd()) {
            const QStringList fields = in.readLine().split(u' ');
            if (fields.size() != 3 || fields[0] != QLatin1String("script")) continue;
            names.push_back(fields[2].toLatin1());
            const ScriptCallable callable = bound.value(fields[2], ScriptCallable{nullptr, names.back().constData()});
            out.insert(fields[2], new Script(fields[2], fields[1].toLongLong(), callable));
        }
        return out;
    }();
    return rows;
}

ArrType Values() {
    ArrType v;
    v.Reserve(ValueSlots);
    for (int64_t s = 0; s < ValueSlots; ++s) v.Push(VarType(0.0));
    v[350] = VarType(int64_t(-4));
    v[337] = VarType("");
    return v;
}

// The keyframe-add path: a new keyframe with the timeline's values, inserted
// in frame order after the keyframes at the same frame.
VarType AddKeyframe(int64_t self, int64_t, const VarArgs& args) {
    auto* t = InstanceOf<obj_timeline>(VarType(self));
    auto* k = new obj_keyframe();
    k->timeline = VarType(t->id);
    k->position = args[0];
    k->value = VarType(Values());
    int64_t at = 0;
    const int64_t n = ds_list_size(t->keyframe_list);
    while (at < n &&
           InstanceOf<obj_keyframe>(ds_list_find_value(t->keyframe_list, at))->position.ToReal() <= args[0].ToReal())
        ++at;
    ds_list_insert(t->keyframe_list, at, VarType(k->id));
    return VarType(k->id);
}

VarType NoOp(int64_t, int64_t, const VarArgs&) { return VarType(); }
VarType Yes(int64_t, int64_t, const VarArgs&) { return VarType(true); }

VarType DeselectAll(int64_t, int64_t, const VarArgs&) {
    for (obj_timeline* t : InstancesOf<obj_timeline>()) t->selected = 0;
    for (obj_keyframe* k : InstancesOf<obj_keyframe>()) k->selected = 0;
    return VarType();
}
VarType Select(int64_t self, int64_t, const VarArgs&) {
    if (auto* t = InstanceOf<obj_timeline>(VarType(self))) t->selected = 1;
    return VarType();
}
VarType SelectKeyframe(int64_t, int64_t, const VarArgs& args) {
    if (auto* k = InstanceOf<obj_keyframe>(args[0])) k->selected = 1;
    return VarType();
}

void DestroyWithKeys(obj_timeline* t) {
    if (ds_exists(VarType(t->keyframe_list), 2)) {
        for (int64_t i = 0; i < ds_list_size(t->keyframe_list); ++i)
            Object::Destroy(InstanceOf<obj_keyframe>(ds_list_find_value(t->keyframe_list, i)));
        ds_list_destroy(t->keyframe_list);
    }
    if (ds_exists(VarType(t->tree_list), 2)) ds_list_destroy(t->tree_list);
    if (t->part_list != -4 && ds_exists(VarType(t->part_list), 2)) ds_list_destroy(t->part_list);
    Object::Destroy(t);
}

// A timeline's create event as the timeline code gives it: its lists.
VarType TimelineCreated(int64_t self, int64_t, const VarArgs&) {
    auto* t = InstanceOf<obj_timeline>(VarType(self));
    if (!t) return VarType();
    t->keyframe_list = ds_list_create();
    t->tree_list = ds_list_create();
    t->value = VarType(Values());
    ArrType defaults = Values();
    t->value_default = defaults;
    return VarType();
}

}  // namespace

bool RegisterRows() { return !Rows().isEmpty(); }

Script* Row(const char* name) { return Rows().value(QLatin1String(name)); }

app* MakeScene() {
    const TypeInfo* types = TypeTable();
    for (int64_t i = 0; i < TypeTableSize(); i++)
        for (const char* event : {types[i].createEvent, types[i].destroyEvent})
            if (event) ObjectEvents::Bind(QString::fromLatin1(event), ScriptCallable{&NoEvent, nullptr});
    if (const char* event = FindTypeInfo(obj_timeline::TypeNumber)->createEvent)
        ObjectEvents::Bind(QString::fromLatin1(event), ScriptCallable{&TimelineCreated, nullptr});
    SetUndeclaredMembersFatal(true);
    auto* a = new app();
    a->save_id = VarType("root");
    a->tree_list = ds_list_create();
    temp_edit = ptype_edit = res_edit = tl_edit = -4;
    axis_edit = VarType();
    save_id_seed = 1000;
    LogLines().clear();
    history_startup();
    return a;
}

void DestroyScene(app* a) {
    for (obj_history_save* s : InstancesOf<obj_history_save>()) Object::Destroy(s);
    for (obj_history* e : InstancesOf<obj_history>()) Object::Destroy(e);
    for (obj_timeline* t : InstancesOf<obj_timeline>()) DestroyWithKeys(t);
    for (obj_keyframe* k : InstancesOf<obj_keyframe>()) Object::Destroy(k);
    for (obj_resource* r : InstancesOf<obj_resource>()) Object::Destroy(r);
    for (obj_template* t : InstancesOf<obj_template>()) Object::Destroy(t);
    if (a) {
        ds_list_destroy(a->tree_list);
        Object::Destroy(a);
    }
    history_data = -4;
    Object::FreeDestroyed();
}

std::vector<std::pair<Script*, ScriptCallable>> BindTimelineStandIns() {
    const std::pair<const char*, ScriptCallable::Function> standIns[] = {
        {"tl_keyframe_add", &AddKeyframe},     {"tl_update_values", &NoOp},
        {"tl_update_matrix", &NoOp},           {"tl_update", &NoOp},
        {"tl_update_scenery_part", &NoOp},     {"rig_history_save_usage", &NoOp},
        {"rig_history_restore_usage", &NoOp},  {"tl_deselect_all", &DeselectAll},
        {"tl_select", &Select},                {"tl_keyframe_select", &SelectKeyframe},
        {"tl_update_length", &NoOp},           {"app_update_tl_edit", &NoOp},
        {"tl_target_valid", &Yes},
    };
    std::vector<std::pair<Script*, ScriptCallable>> replaced;
    for (const auto& [name, fn] : standIns) {
        Script* row = Row(name);
        if (!row) continue;
        replaced.emplace_back(row, row->callable);
        row->callable = ScriptCallable{fn, name};
    }
    return replaced;
}

obj_timeline* MakeTimeline(const char* saveId, int64_t parent, int64_t type) {
    auto* t = new obj_timeline();  // its create event makes its lists
    t->save_id = VarType(saveId);
    t->display_name = VarType(saveId);
    t->type = VarType(type);
    t->parent = VarType(parent);
    ArrType valueType;
    for (int i = 0; i < 3; ++i) valueType.Push(VarType(true));
    t->value_type = valueType;
    int64_t tree = -4;
    if (auto* p = InstanceOf<obj_timeline>(VarType(parent)))
        tree = p->tree_list;
    else if (AppInstance && parent == AppInstance->id)
        tree = AppInstance->tree_list;
    if (tree != -4) {
        t->parent_tree_index = VarType(ds_list_size(tree));
        ds_list_insert(tree, ds_list_size(tree), VarType(t->id));
    }
    return t;
}

obj_keyframe* MakeKeyframe(obj_timeline* t, double frame) {
    VarType argv[1] = {VarType(frame)};
    return InstanceOf<obj_keyframe>(AddKeyframe(t->id, -4, VarArgs(argv, argv + 1)));
}

void DeleteTree(obj_timeline* t) {
    for (int64_t i = ds_list_size(t->tree_list) - 1; i >= 0; --i)
        if (auto* c = InstanceOf<obj_timeline>(ds_list_find_value(t->tree_list, i))) DeleteTree(c);
    int64_t tree = -4;
    if (auto* p = InstanceOf<obj_timeline>(t->parent))
        tree = p->tree_list;
    else if (AppInstance)
        tree = AppInstance->tree_list;
    if (tree != -4) {
        const int64_t at = ds_list_find_index(tree, VarType(t->id));
        if (at >= 0) ds_list_delete(tree, at);
    }
    DestroyWithKeys(t);
}

}  // namespace CppProject::HistoryTest
