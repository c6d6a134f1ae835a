// encoder_startup (every process), encoder_lock_start and
// encoder_settings_startup (encoder mode only).
#include "scripts/media/encoder/encoder_state.h"

#include "project/objects/app_instance.h"
#include "runtime/app/encoder.h"
#include "runtime/natives/files/file_ops.h"
#include "runtime/log/log.h"
#include "runtime/builtins/ds_builtins.h"
#include "runtime/core/script.h"
#include "runtime/core/script_adapter.h"

namespace CppProject {

EncoderState encoderState;

namespace {

void Log(std::initializer_list<VarType> values) { CallScriptNamed("log", values, "encoder"); }

}  // namespace

void encoder_startup() {
    app& a = AppFor("encoder_startup");
    a.encoder_mode = VarType(encoder_mode_get());
    EncoderState& e = encoderState;
    const int64_t jobs = e.jobs, requests = a.encoder_requests;
    e = EncoderState();
    // The two lists are made once for the life of the process.
    e.jobs = jobs > 0 ? jobs : ds_list_create();
    a.encoder_requests = requests > 0 ? requests : ds_list_create();
    e.jobError = e.loadWarning = e.message = e.handoffError = VarType(StringType());
    e.closeWhenDone = VarType(false);
    e.lowPriority = VarType(true);
}

bool encoder_lock_start() {
    EncoderState& e = encoderState;
    QString folder = e.jobsDirCustom.ToQString();
    if (folder.isEmpty()) folder = encoder_arg_get(StringType::FromQString(QStringLiteral("jobs"))).ToQString();
    if (folder.isEmpty()) {
        Log({VarType("Encoder"), VarType("no jobs folder given")});
        return false;
    }
    if (!folder.endsWith(u'/')) folder += u'/';
    e.folder = StringType::FromQString(folder);
    lib_directory_create(e.folder);
    if (!encoder_lock(e.folder)) {
        Log({VarType("Encoder"), VarType("another encoder renders the jobs of"), VarType(e.folder)});
        return false;
    }
    e.lockHeld = true;
    Log({VarType("Encoder"), VarType("jobs folder"), VarType(e.folder), VarType("close when done"), e.closeWhenDone,
         VarType("low priority"), e.lowPriority});
    return true;
}

void encoder_settings_startup() {
    app& a = AppFor("encoder_settings_startup");
    const StringType version = encoder_arg_get(StringType::FromQString(QStringLiteral("assets")));
    if (version.ToQString().isEmpty()) return;
    if (a.setting_minecraft_assets_version.type == VarType::TString && a.setting_minecraft_assets_version.ToStr().ToQString() == version.ToQString()) return;
    const VarType found = CallScriptNamed("minecraft_assets_find", {VarType(version)}, "encoder_settings_startup");
    if (found.type != VarType::TArray) return;
    ArrType answer;
    found.ToArr(answer);
    const VarType first = answer.Get(0);
    if (first.type != VarType::TString || first.ToStr().ToQString() != version.ToQString()) return;
    Log({VarType("Encoder"), VarType("Minecraft assets of the editor"), VarType(version)});
    a.setting_minecraft_assets_version = VarType(version);
}

ZB_SCRIPT(encoder_startup);
ZB_SCRIPT(encoder_lock_start);
ZB_SCRIPT(encoder_settings_startup);

}  // namespace CppProject
