// The history tests' program state.
#include "tests/scripts/history/history_fixture.h"

#include "project/objects/instance_of.h"
#include "project/objects/object_catalogue.h"
#include "project/objects/object_events.h"
#include "runtime/core/script_calls.h"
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

VarType NoEvent(int64_t, int64_t, const VarArgs&) { return VarType(); }

VarType RecordLog(int64_t, int64_t, const VarArgs& args) {
    QStringList parts;
    for (int64_t i = 0; i < args.Count(); ++i) parts << args[i].ToStr().ToQString();
    LogLines() << parts.join(u'|');
    return VarType(int64_t(1));
}

// Every script row of the asset table, registered once with its index.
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

}  // namespace

void Fixture::SetUp() {
    ASSERT_FALSE(Rows().isEmpty()) << "the asset table text was not found";
    const TypeInfo* types = TypeTable();
    for (int64_t i = 0; i < TypeTableSize(); i++)
        for (const char* event : {types[i].createEvent, types[i].destroyEvent})
            if (event) ObjectEvents::Bind(QString::fromLatin1(event), ScriptCallable{&NoEvent, nullptr});
    SetUndeclaredMembersFatal(true);
    ASSERT_EQ(AppInstance, nullptr) << "an app from an earlier test is still alive";
    a = new app();
    a->save_id = VarType("root");
    temp_edit = ptype_edit = res_edit = tl_edit = -4;
    axis_edit = VarType();
    save_id_seed = 1000;
    LogLines().clear();
    NoFatal([] { history_startup(); });
}

void Fixture::TearDown() {
    for (auto it = replaced.rbegin(); it != replaced.rend(); ++it) it->first->callable = it->second;
    replaced.clear();
    for (obj_history_save* s : InstancesOf<obj_history_save>()) Object::Destroy(s);
    for (obj_history* e : InstancesOf<obj_history>()) Object::Destroy(e);
    for (obj_keyframe* k : InstancesOf<obj_keyframe>()) Object::Destroy(k);
    for (obj_timeline* t : InstancesOf<obj_timeline>()) Object::Destroy(t);
    for (obj_resource* r : InstancesOf<obj_resource>()) Object::Destroy(r);
    Object::Destroy(a);
    a = nullptr;
    history_data = -4;
    Object::FreeDestroyed();
}

void Fixture::Bind(const char* name, ScriptCallable::Function fn) {
    Script* row = Rows().value(QLatin1String(name));
    ASSERT_NE(row, nullptr) << name;
    replaced.emplace_back(row, row->callable);
    row->callable = ScriptCallable{fn, name};
}

int64_t Fixture::Index(const char* name) {
    Script* row = Rows().value(QLatin1String(name));
    return row ? row->index : -1;
}

obj_timeline* Fixture::Timeline(const char* saveId) {
    auto* t = new obj_timeline();
    t->save_id = VarType(saveId);
    return t;
}

}  // namespace CppProject::HistoryTest
