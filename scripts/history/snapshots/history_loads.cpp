// Resource switches and loads: the setting gets its old resource back on
// undo and the new one made again (same save id) on redo; what a load made
// is destroyed on undo. Files are deleted only inside the project folder.
#include "scripts/history/snapshots/snapshots.h"

#include "project/objects/app_instance.h"
#include "project/objects/instance_of.h"
#include "runtime/core/script.h"
#include "runtime/core/script_adapter.h"
#include "runtime/core/script_calls.h"
#include "scripts/app/save_id/save_id.h"
#include "scripts/history/core/history.h"
#include "scripts/timeline/history/history_data.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace CppProject {

namespace {

const VarType None(int64_t(-4));

bool IsEmptyString(const VarType& v) { return v.type == VarType::TString && v.Str()->Length() == 0; }

// How new_res made a resource: copied into the project folder under a new
// name ("copied"), or kept for a file that replaced it ("replaced").
bool ResourceCopied(const obj_resource& r) { return r.spare_int_a != 0; }
bool ResourceReplaced(const obj_resource& r) { return r.spare_int_b != 0; }

void CloseVideo(obj_resource& r) {
    if (r.video <= 0) return;
    CallScriptNamed("video_close", {VarType(r.video)}, "history_undo_res");
    r.video = 0;
}

}  // namespace

QString HistoryProjectFile(const QString& projectFolder, const VarType& name) {
    if (name.type != VarType::TString || projectFolder.isEmpty()) return QString();
    const QString file = name.ToStr().ToQString();
    if (file.isEmpty() || QFileInfo(file).isAbsolute() || QDir::fromNativeSeparators(file).split(u'/').contains(QStringLiteral("..")))
        return QString();
    const QString folder = QFileInfo(projectFolder).canonicalFilePath();
    const QString path = QFileInfo(projectFolder + QLatin1Char('/') + file).canonicalFilePath();
    if (folder.isEmpty() || path.isEmpty() || !path.startsWith(folder + QLatin1Char('/'))) return QString();
    return path;
}

void HistoryDeleteProjectFile(const VarType& name) {
    if (!AppInstance) return;
    const QString path = HistoryProjectFile(AppInstance->project_folder.ToQString(), name);
    if (!path.isEmpty()) QFile::remove(path);  // a file that cannot go stays; the object goes anyway
}

int64_t history_set_res(const VarType& script, const VarType& file, const VarType& oldValue, const VarType& newValue) {
    app& a = AppFor("history_set_res");
    if (HistoryReplaying()) return -4;
    history_pop();
    history_push();
    CallScriptNamed("log", {VarType("Action Load resource"), VarType(script_get_name(script))}, "history_set_res");
    obj_history* e = HistoryEntry(VarType(new_history(script)));
    e->filename = file;
    e->type = None;
    e->res_old_value = save_id_get(oldValue);
    e->res_old_value_b = save_id_get(newValue);
    e->loaded_by_action = false;  // replace
    e->history_loaded = false;    // copied
    if (const obj_resource* r = InstanceOf<obj_resource>(newValue)) {
        e->type = r->type;
        e->loaded_by_action = ResourceReplaced(*r);
        e->history_loaded = ResourceCopied(*r);
        e->player_skin = r->player_skin;
    }
    a.history[0] = VarType(e->id);
    return e->id;
}

VarType history_undo_res() {
    const obj_history* e = HistoryEntry(VarType(history_data));
    if (!e) return None;
    if (!IsEmptyString(e->filename) && !e->loaded_by_action)
        if (obj_resource* r = InstanceOf<obj_resource>(save_id_find(e->res_old_value_b))) {
            CloseVideo(*r);
            HistoryDeleteProjectFile(r->filename);
            Object::Destroy(r);
        }
    return save_id_find(e->res_old_value);
}

VarType history_redo_res() {
    const obj_history* e = HistoryEntry(VarType(history_data));
    if (!e) return None;
    if (IsEmptyString(e->filename) || e->loaded_by_action) return save_id_find(e->res_old_value_b);
    const ResourceFolderGuard folders;
    // The user's answer to the replace question is part of the entry: the
    // file was kept beside an existing one (copied) or met none. Replaying
    // it must not ask again, so a name that is taken now gets a copy under a
    // new name, as "keep both" did.
    VarType source = e->filename;
    const QString name = QFileInfo(source.ToStr().ToQString()).fileName();
    bool taken = e->history_loaded;
    for (const obj_resource* r : InstancesOf<obj_resource>())
        taken = taken || (r->type == e->type && r->filename.ToStr().ToQString() == name);
    if (taken && AppInstance) {
        const VarType unique = CallScriptNamed(
            "filename_get_unique",
            {VarType(StringType::FromQString(AppInstance->project_folder.ToQString() + QLatin1Char('/') + name))},
            "history_redo_res");
        CallScriptNamed("file_copy_lib", {source, unique}, "history_redo_res");
        source = unique;
    }
    obj_resource* r = InstanceOf<obj_resource>(CallScriptNamed("new_res", {source, e->type}, "history_redo_res"));
    if (!r) return None;
    if (taken) r->spare_int_a = 1;  // copied
    r->save_id = e->res_old_value_b;
    const int64_t type = e->type.ToInt();
    if (type == 2) r->player_skin = e->player_skin;
    if (type == 3) r->player_skin = VarType(true);
    if (type == 4) {
        ArrType size;
        e->item_sheet_size.ToArr(size);
        r->item_sheet_size = VarType(std::move(size));
    }
    CallScriptNamedOn("res_load", r->id, {}, "history_redo_res");
    return VarType(r->id);
}

void history_save_loaded(ScriptScope scope) {
    obj_history& e = EntryOfScope(scope, "history_save_loaded");
    e.loaded_amount = 0;
    auto add = [&](const VarType& saveId) { e.loaded_save_id[e.loaded_amount++] = saveId; };
    for (obj_template* t : InstancesOf<obj_template>())
        if (t->loaded) add(t->save_id);
    for (obj_timeline* t : InstancesOf<obj_timeline>())
        if (t->loaded) add(t->save_id);
    for (obj_resource* r : InstancesOf<obj_resource>())
        if (r->loaded) add(r->save_id);
}

void history_destroy_loaded(ScriptScope scope) {
    obj_history& e = EntryOfScope(scope, "history_destroy_loaded");
    for (int64_t i = 0; i < e.loaded_amount; ++i) {
        const VarType found = save_id_find(e.loaded_save_id.Get(i));
        if (found == None) continue;
        if (obj_resource* r = InstanceOf<obj_resource>(found); r && ResourceCopied(*r)) {
            CloseVideo(*r);
            HistoryDeleteProjectFile(r->filename);
        }
        Object::Destroy(static_cast<Object*>(Asset::Find(found.ToInt(), AssetKey(AssetKind::Object))));
    }
}

ZB_SCRIPT(history_set_res);
ZB_SCRIPT(history_undo_res);
ZB_SCRIPT(history_redo_res);
ZB_SCRIPT(history_save_loaded);
ZB_SCRIPT(history_destroy_loaded);

}  // namespace CppProject
