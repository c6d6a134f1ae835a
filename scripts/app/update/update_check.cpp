// The update check and download: the start values, the scheduled and manual
// checks, the HTTP results of the manifest and the archive, and the archive's
// hash test.
#include "scripts/app/update/update.h"
#include "scripts/app/update/update_kit.h"

#include "project/objects/app_instance.h"
#include "runtime/app/encoder.h"
#include "runtime/app/http.h"
#include "runtime/app/shell_globals.h"
#include "runtime/app/window_builtins.h"
#include "runtime/builtins/file_builtins.h"
#include "runtime/builtins/update_natives.h"
#include "runtime/builtins/core/system_builtins.h"
#include "runtime/core/ds_entry.h"
#include "runtime/core/map.h"
#include "runtime/core/script_adapter.h"
#include "runtime/natives/files/file_ops.h"

#include <QDir>

namespace CppProject {

namespace {

StringType Archive() { return StringType::FromQString(UpdateKit::TempFolder() + QStringLiteral("update.zip")); }


bool InSelfTest(const app& a) {
    return a.test_mode || !environment_get_variable(StringType::FromCStr("ZB_PHYSICS_TEST")).ToQString().isEmpty();
}

}  // namespace

VarType HttpEventValue(const char* key) {
    Map* results = DsFindMap(VarType(http_result_map));
    return results ? results->FindCStr(key) : VarType();
}

bool HttpStatusOk() {
    const VarType status = HttpEventValue("http_status");
    return !status.IsNumeric() || status.ToReal() == 200 || status.ToReal() == 0;
}

void update_startup() {
    app& a = AppFor("update_startup");
    a.update_check_request = -4;
    a.update_download_request = -4;
    a.update_check_manual = false;
    a.update_state = StringType();
    a.update_version = VarType(StringType());
    a.update_notes = VarType(StringType());
    a.update_download_url = VarType(StringType());
    a.update_sha256 = StringType();
    a.update_interval = 21600000;
    a.update_next_check = 0;
    a.update_installed = false;
    a.update_news_url = VarType(StringType());
    a.update_progress = 0;
    a.update_error = VarType(StringType());
    a.update_request = StringType();
    if (encoder_mode_get()) return;
    const QString install = QDir::cleanPath(ProgramFolder());
    update_remove_old(StringType::FromQString(install));
    legacy_libraries_remove(StringType::FromQString(install));
    const QString temp = UpdateKit::TempFolder();
    if (temp.isEmpty()) return;
    const StringType folder = StringType::FromQString(temp + QStringLiteral("update/"));
    if (lib_directory_exists(folder) > 0) lib_directory_delete(folder);
    lib_file_delete(Archive());
}

void update_check(const VarArgs& args) {
    app& a = AppFor("update_check");
    const bool manual = args.Count() > 0 && args[0].ToBool();
    if (a.update_download_request != -4) return;
    if (a.update_check_request != -4 && !manual) return;
    a.update_check_manual = manual;
    a.update_error = VarType(StringType());
    a.update_next_check = current_time() + int64_t(a.update_interval);
    const VarType url = update_manifest_url();
    if (a.setting_update_url.ToQString().isEmpty() && InSelfTest(a)) {
        UpdateKit::Log({VarType("Update check skipped (self-test)")});
        return;
    }
    if (url.ToStr().ToQString().isEmpty()) {
        // A build without an official host checks only an address the user
        // sets; nothing is wrong, so nothing is shown.
        UpdateKit::Log({VarType("Update check skipped (no update address in this build)")});
        return;
    }
    if (!update_url_safe(url)) {
        a.update_state = StringType::FromCStr("error");
        a.update_error = UpdateKit::Text("errorupdateurl");
        return;
    }
    UpdateKit::Log({VarType("Checking for updates"), url});
    a.update_state = StringType::FromCStr("checking");
    a.update_request = StringType::FromCStr("manifest");
    a.update_check_request = http_get(url.ToStr());
}

void update_check_failed() {
    app& a = AppFor("update_check_failed");
    UpdateKit::Log({VarType("Could not check for updates"), update_manifest_url()});
    a.update_state = StringType::FromCStr("error");
    a.update_error = UpdateKit::Text(a.setting_update_url.ToQString().isEmpty() ? "errorupdatecheckofficial"
                                                                                 : "errorupdatecheck");
    if (a.update_check_manual) UpdateKit::Toast(2, a.update_error, nullptr, nullptr, false);
}

void update_step() {
    app& a = AppFor("update_step");
    if (!(a.setting_update_check.ToReal() > 0) || a.update_next_check <= 0) return;
    const int64_t now = current_time();
    if (now < a.update_next_check) return;
    a.update_next_check = now + int64_t(a.update_interval);
    if (a.update_check_request != -4 || a.update_download_request != -4) return;
    if (a.update_state.EqualCStr("downloading") || a.update_state.EqualCStr("downloaded")) return;
    VarType manual(false);
    update_check(VarArgs(&manual, &manual + 1));
}

bool update_http_event() {
    app& a = AppFor("update_http_event");
    const VarType id = HttpEventValue("id");
    if (!id.IsNumeric()) return false;
    const int64_t request = id.ToInt();
    const int64_t status = HttpEventValue("status").ToInt();

    if (a.update_check_request != -4 && request == a.update_check_request) {
        if (status == 1) return true;
        a.update_check_request = -4;
        a.update_request = StringType();
        const VarType result = HttpEventValue("result");
        const bool ok = status == 0 && HttpStatusOk() && result.type == VarType::TString && update_manifest_read(result);
        if (!ok) update_check_failed();
        return true;
    }
    if (a.update_download_request == -4 || request != a.update_download_request) return false;

    if (status == 1) {
        const double total = HttpEventValue("contentLength").ToReal();
        if (total > 0) a.update_progress = HttpEventValue("sizeDownloaded").ToReal() / total;
        return true;
    }
    a.update_download_request = -4;
    const StringType archive = Archive();
    bool hashOk = true;
    // The archive must match the SHA-256 its signed entry named; an entry
    // without one never reaches a download (update_manifest_entry).
    if (status == 0 && lib_file_exists(archive) > 0) {
        const QString actual = file_sha256(archive).ToQString();
        const QString expected = a.update_sha256.ToQString();
        if (expected.isEmpty() || actual != expected) {
            hashOk = false;
            UpdateKit::Log({VarType("Update download has the wrong SHA-256"), VarType(StringType::FromQString(actual)),
                            VarType(a.update_sha256)});
            lib_file_delete(archive);
        }
    }
    if (status == 0 && hashOk && HttpStatusOk() && lib_file_exists(archive) > 0) {
        UpdateKit::Log({VarType("Update downloaded"), a.update_version});
        a.update_state = StringType::FromCStr("downloaded");
        a.update_progress = 1;
        UpdateKit::Toast(1,
                         UpdateKit::Text(a.setting_update_auto > 0 ? "alertupdateonexit" : "alertupdatedownloaded",
                                         a.update_version),
                         "alertupdateinstall", "action_update_install", true);
        return true;
    }
    UpdateKit::Log({VarType("Could not download the update"), a.update_download_url});
    a.update_state = StringType::FromCStr("error");
    a.update_error = UpdateKit::Text("errorupdatedownload");
    UpdateKit::Toast(2, a.update_error, nullptr, nullptr, false);
    return true;
}

void action_update_download() {
    app& a = AppFor("action_update_download");
    if (a.update_download_url.ToStr().ToQString().isEmpty() || a.update_download_request != -4) return;
    UpdateKit::Log({VarType("Downloading update"), a.update_version, a.update_download_url});
    lib_file_delete(Archive());
    a.update_state = StringType::FromCStr("downloading");
    a.update_progress = 0;
    a.update_error = VarType(StringType());
    if (!update_url_safe(a.update_download_url)) {
        a.update_state = StringType::FromCStr("error");
        a.update_error = UpdateKit::Text("errorupdateurl");
        return;
    }
    a.update_download_request = http_get_file(a.update_download_url.ToStr(), Archive());
}

void action_update_news_open() {
    const app& a = AppFor("action_update_news_open");
    if (a.update_news_url.type == VarType::TString && !a.update_news_url.ToStr().ToQString().isEmpty())
        UpdateKit::Call("open_url", {a.update_news_url});
}

ZB_SCRIPT(update_startup);
ZB_SCRIPT(update_check);
ZB_SCRIPT(update_check_failed);
ZB_SCRIPT(update_step);
ZB_SCRIPT(update_http_event);
ZB_SCRIPT(action_update_download);
ZB_SCRIPT(action_update_news_open);

}  // namespace CppProject
