// Program updates: the manifest that says whether a newer build exists, the
// check that fetches it, the download of the archive with its hash test, and
// the installation of the downloaded build over the running one. The whole
// state is members of `app`; update_state moves through "", "checking",
// "latest", "available", "downloading", "downloaded" and "error".
#pragma once

#include "runtime/core/arr_type.h"
#include "runtime/core/string_type.h"
#include "runtime/core/var_type.h"

#include <QString>

namespace CppProject {

// The running build's version and release date.
inline constexpr const char* UpdateProgramVersion = "1.9.0";
inline constexpr const char* UpdateBuildDate = "2026.11.17";
// The first line of every signed update message.
inline constexpr const char* UpdateSignatureTag = "tav-update";

// "https://" + the official update host + "/", in lower case; empty when the
// build names no host (ZB_UPDATE_HOST). Tests set their own.
QString UpdateOfficialBase();
void SetUpdateOfficialBaseForTest(const QString& base);
// The official manifest: the base followed by "zb-tav/update.json"; empty
// without a base.
QString UpdateOfficialManifest();

// ---- Versions -----------------------------------------------------------
// The numbers formed by the runs of ASCII digits of the value's text.
ArrType update_version_numbers(const VarType& value);
// 1, 0 or -1 comparing the digit runs of two texts number by number, missing
// ones counting as 0. Runs compare as digit strings, so any length is exact.
double update_version_compare(const VarType& a, const VarType& b);

// ---- The manifest ---------------------------------------------------------
// The text an entry's signature covers: the tag, version, address, lower-case
// SHA-256, channel ("release" or "beta") and date, one per line.
StringType update_sig_message(const VarType& version, const VarType& url, const VarType& sha256,
                              const VarType& channel, const VarType& date);
// True when the address, in lower case, begins with "https://" or "file://".
bool update_url_safe(const VarType& url);
// The user's manifest address when set, else the official one.
VarType update_manifest_url();
// One entry of a parsed manifest (a map id) as [version, url, notes, date,
// sha256], or -4 when it is no usable, signed entry. args: map, optional
// channel ("release" by default).
VarType update_manifest_entry(const VarArgs& args);
// 1 when the entry is newer than this build (version, then date), 0 equal,
// -1 older.
double update_manifest_compare(const VarType& entry);
// The string under key + "_" + the interface's CJK code when that is a
// non-empty string, else the string under key, else "".
StringType update_manifest_text(const VarType& map, const VarType& key);
// Shows the manifest's news item once per id.
void update_manifest_news(const VarType& value);
// Reads a manifest text and sets the outcome; false when it holds no usable
// release entry.
bool update_manifest_read(const VarType& text);

// ---- Check and download ---------------------------------------------------
// A value of the HTTP event's result map (http_result_map); Undefined when
// absent.
VarType HttpEventValue(const char* key);
// The event's "http_status" is 200, or 0 or missing (a "file://" address has
// none).
bool HttpStatusOk();
void update_startup();
// Starts a check of the manifest; args: optional manual flag.
void update_check(const VarArgs& args);
void update_check_failed();
// Once per frame: the automatic check every update_interval milliseconds.
void update_step();
// The HTTP event's share: true when the result in http_result_map belonged
// to the manifest or download request.
bool update_http_event();
void action_update_download();
void action_update_news_open();

// ---- Installation ---------------------------------------------------------
// The folder below `folder` (itself or one level down) that holds "Data/"
// and the program's executable; "" when none.
StringType update_find_root(const VarType& folder);
// The file name of the build's executable in the folder: an executable file
// named like the running program; "" when none.
StringType update_find_exe(const VarType& folder);
// install folder + "/Backups/" + this version + " before " + version + " " +
// the local date and time; the version is made a safe single file name.
StringType update_backup_dir(const VarType& version);
// Installs an update archive; args: archive, version ("" for the archive's
// name), on-exit flag. True when the program files were replaced.
bool update_install(const VarArgs& args);
void action_update_install();
void action_update_from_file();

// ---- The settings page ----------------------------------------------------
// The updates section of the program settings, drawn at the layout cursor.
void tab_settings_program_update();
void action_setting_update_check(const VarType& value);
void action_setting_update_auto(const VarType& value);
void action_setting_update_backup(const VarType& value);
void action_setting_update_beta(const VarType& value);

}  // namespace CppProject
