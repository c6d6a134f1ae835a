// The resource loading queue's operations: starting a job in the loading
// popup, moving on to the next queued resource, and cancelling a scenery
// load with its undo entries and the files that load made.
#include "scripts/app/screens/screens.h"

#include "generated/project/objects/object_types.h"
#include "runtime/log/log.h"
#include "runtime/builtins/ds_builtins.h"
#include "runtime/core/script.h"
#include "runtime/core/script_adapter.h"
#include "runtime/core/string_literal.h"
#include "scripts/app/step/app_step.h"
#include "scripts/minecraft/common/mc_assets_state.h"

#include <QFile>
#include <QHash>

namespace CppProject {

namespace {

const char* const Caller = "CppProject::loading_queue";

obj_popup& LoadingPopup(const app& a) {
    obj_popup* popup = LiveInstance<obj_popup>(VarType(a.popup_loading));
    if (!popup) FatalError(QStringLiteral("The loading popup does not exist (start-up has not made it)"));
    return *popup;
}

VarType ScriptIndex(const char* name) { return VarType(Asset::IndexByName(QString::fromLatin1(name))); }

void StartHighest() { load_start(ds_priority_find_max(LoadQueue()), ScriptIndex("res_load_start")); }

// The copies that resource loads made in the project folder, by resource id.
QHash<int64_t, QString>& RecordedCopies() {
    static QHash<int64_t, QString> copies;
    return copies;
}

void CloseLoadingPopup(obj_popup& popup) {
    popup.target = VarType(int64_t(-4));
    popup.callback = -4;
    RunScript("popup_close", {}, Caller);
}

void RemoveFileAndCache(const QString& path) {
    if (path.isEmpty()) return;
    QFile::remove(path);
    QFile::remove(path + QStringLiteral(".meshcache"));
}

}  // namespace

void LoadRecordCopy(int64_t resource, const QString& path) { RecordedCopies().insert(resource, path); }

void load_start(const VarType& object, const VarType& script) {
    app& a = AppFor("load_start");
    obj_popup& popup = LoadingPopup(a);
    if (a.popup != a.popup_loading) {
        a.popup = a.popup_loading;
        a.popup_transition_amount = VarType(int64_t(0));
        a.popup_transition = ZB_LIT("show");
    }
    // Resources queued while the popup opens are counted; later ones are not.
    if (!(a.popup_transition_amount.ToReal() == 1)) popup.load_total = LoadQueueSize();
    popup.caption = VarType(StringType());
    popup.load_progress = 0;
    popup.target = VarType(object.ToInt());
    popup.callback = script.ToInt();
    a.interface_busy = VarType(StringType::FromQString(QStringLiteral("popup") + popup.name.ToStr().ToQString()));
}

void load_next() {
    app& a = AppFor("load_next");
    obj_popup& popup = LoadingPopup(a);
    ds_priority_delete_max(LoadQueue());
    if (LoadQueueSize() == 0) RunScript("res_scenery_tl_ask_pending", {}, Caller);
    if (LoadQueueSize() > 0) return StartHighest();
    CloseLoadingPopup(popup);
    for (int64_t id : {a.library_preview, a.res_preview})
        if (auto* preview = LiveInstance<obj_preview>(VarType(id))) preview->update = true;
    if (auto* bench = LiveInstance<obj_bench_settings>(VarType(a.bench_settings)))
        if (auto* preview = LiveInstance<obj_preview>(VarType(bench->preview))) preview->update = true;
}

void load_cancel_scenery(const VarType& resourceId) {
    obj_resource* res = LiveInstance<obj_resource>(resourceId);
    if (!res) return;
    app& a = AppFor("load_cancel_scenery");
    const double h = res->history_index;
    const int64_t changed = res->spare_int_a;
    const QString importFile = TextFilled(res->world_cache) ? res->world_cache.ToStr().ToQString() : QString();
    const QString copyFile = RecordedCopies().take(res->id);
    StepLog({VarType(ZB_LIT("Scenery loading cancelled")), res->filename, VarType(res->load_message)}, Caller);

    RunScript("world_import_job_cancel", {}, Caller);
    if (scenery_builder > 0) {
        CallScriptNamedOn("builder_done", scenery_builder, {}, Caller);
        if (auto* builder = LiveInstance<obj_builder>(VarType(scenery_builder))) builder->builder_threaded = false;
    }
    CallScriptNamedOn("block_vbuffer_start", res->id, {}, Caller);
    CallScriptNamedOn("block_vbuffer_done", res->id, {}, Caller);
    res->load_message = StringType();
    res->ready = true;

    if (LoadQueueSize() > 0 && ds_priority_find_max(LoadQueue()) == VarType(res->id)) ds_priority_delete_max(LoadQueue());
    if (LoadQueueSize() == 0) CloseLoadingPopup(LoadingPopup(a));
    else StartHighest();

    if (h >= 0 && a.history_position == 0 && a.history_amount > h) {
        const int64_t undos = int64_t(a.history_amount - h);
        for (int64_t i = 0; i < undos; ++i) RunScript("action_toolbar_undo", {}, Caller);
        RunScript("history_pop", {}, Caller);
        a.project_changed = changed;
        RemoveFileAndCache(importFile);
        // Only the copy this load made goes: a file of the same name that
        // was in the project folder before is the user's.
        RemoveFileAndCache(copyFile);
    }
    RunScript("tl_update_list", {}, Caller);
    RunScript("tl_update_matrix", {}, Caller);
}

ZB_SCRIPT(load_start);
ZB_SCRIPT(load_next);
ZB_SCRIPT(load_cancel_scenery);

}  // namespace CppProject
