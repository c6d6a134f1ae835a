// The Minecraft asset set-up: whether the start-up opens the set-up screen,
// the screen's scripts (the list of found game versions, the dialogs, the
// build started and polled from it, the finish that loads the new set), the
// settings text about the loaded set and the toast after loading; and the
// discovery of installed game versions.
//
// An install row is the array [version name, client archive, game folder,
// release time].
#pragma once

#include "runtime/core/arr_type.h"
#include "runtime/core/string_type.h"
#include "runtime/core/var_type.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <cstdint>

namespace CppProject {

// ---- Game install discovery ----------------------------------------------------
struct McInstall {
    QString name;          // the version name
    QString jar;           // the client archive, cleaned
    QString release_time;  // "releaseTime" of the version's JSON file, or ""
    QString game_dir;      // the game folder it was found in
};

// The game folders searched when no path is given: ZB_MC_LAUNCHER_DIR alone
// when set, else ~/.minecraft, ~/PrismLauncher and ~/MultiMC. Read from the
// environment at every call; folders are not tested here.
QStringList mc_launcher_dirs();
// Appends the installs of one game folder: versions/<V>/<V>.jar and
// libraries/com/mojang/minecraft/<V>/minecraft-<V>-client.jar.
void mc_game_dir_scan(const QString& gameDir, QList<McInstall>& installs);
// The version of a client archive: "id" (else "name") of its version.json,
// else its file name without "minecraft-" and "-client".
QString mc_jar_version_name(const QString& path);
// The installs of the launcher folders (empty path), of one archive file or
// of a folder; newest version first, each archive (by lower-cased absolute
// path) once.
ArrType mc_installs_find(const StringType& path);
// The folder dialog; "" when cancelled.
StringType mc_dialog_folder(const StringType& title);

// ---- The set-up flow -----------------------------------------------------------------
// Set when the warning toast after loading was shown.
extern bool assets_missing_toast_shown;

// True when the start-up must open the set-up screen: no set at all
// (found 0), or set-up asked for outside any self-test but "mcsetup".
bool mc_assets_startup_setup(bool asked, int64_t found);
// Opens the set-up screen with the found installs, one preselected.
void minecraft_assets_setup(const VarType& version);
// The install to preselect: the one of that version, else the newest not
// newer than the newest recipe, else 0; -1 with no installs.
int64_t minecraft_assets_setup_pick(const VarType& version);
// The client archives of the other listed installs, one per line.
StringType minecraft_assets_setup_others(const VarType& jar);
// Starts the build of the install at `index` (outside the list: the set
// without Minecraft content, "none").
void minecraft_assets_setup_build(const VarType& index);
// The folder (true) or archive file (false) dialog; what it finds goes first
// in the list and is selected.
void minecraft_assets_setup_pick_file(const VarType& folder);
// Polls a build started from the screen; once per frame.
void minecraft_assets_setup_step();
// Chooses the set of that version and starts loading it.
void minecraft_assets_setup_done(const VarType& version);
// The settings' text about the loaded set; "" when none is loaded.
StringType minecraft_assets_info();
// After loading: a warning toast when the set has no Minecraft content or
// lacks files.
void minecraft_assets_missing_toast();

}  // namespace CppProject
