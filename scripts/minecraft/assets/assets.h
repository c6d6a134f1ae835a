// Minecraft asset sets: the catalogue of shipped and built sets, the choice
// of a set at start-up, the staged load one step per frame, and the user's
// custom files merged into a set.
//
// A catalogue record is the array [version, index path, archive path, set
// id, kind ("bundled", "built" or "none"), game archive, missing files]; an
// empty array means no set.
#pragma once

#include "runtime/core/arr_type.h"
#include "runtime/core/script_scope.h"
#include "runtime/core/string_type.h"
#include "runtime/core/var_type.h"

#include <QByteArray>
#include <QString>
#include <cstdint>

namespace CppProject {

// The catalogue.
// The user's assets folder (ZB_MC_ASSETS_DIR, else the shared data folder +
// "Minecraft assets"), cleaned, ending in "/", created when missing.
StringType mc_assets_user_dir();
// Every usable set, newest version first, sets of kind "none" last.
ArrType minecraft_assets_sets();
bool minecraft_assets_set_before(const VarType& a, const VarType& b);
// The set for a version: its own, else the nearest newer, else the newest
// older, else the "none" set; [] when there is none at all.
ArrType minecraft_assets_find(const VarType& version);
// The recipe folder to build a version with, "" when there is none.
StringType minecraft_assets_recipe(const VarType& version);
StringType minecraft_assets_recipe_newest();
// Names of the folders directly inside a folder (no hidden ones).
ArrType minecraft_assets_dirs(const StringType& folder);

// The start-up choice.
bool minecraft_assets_startup(ScriptScope scope);
bool minecraft_assets_load_startup(ScriptScope scope);
bool minecraft_assets_load_startup_version(ScriptScope scope, const VarType& unused);
void minecraft_assets_event_create(ScriptScope scope);

// The staged load: one stage (or 20 blocks) per call.
bool minecraft_assets_load();
// Whether an unpacked folder is complete: its completion marker stands and
// the folders the loader reads hold files.
bool MinecraftAssetsUnzipComplete(const QString& folder);

// Custom data.
StringType mc_assets_custom_dir();
StringType mc_assets_custom_zbdata(const StringType& index, const StringType& custom, const StringType& merged);
bool mc_assets_custom_changed(const StringType& unzipDir, const StringType& custom);
int64_t mc_assets_custom_apply(const StringType& unzipDir, const StringType& custom);
QByteArray mc_assets_custom_fingerprint(const QString& custom);

}  // namespace CppProject

namespace CppProject {

// After a set failed to load: the next start opens the set-up screen
// (settings "setup" set and saved), so a broken set never locks the program
// out. Not in the background encoder.
void MinecraftAssetsOfferSetup();

}  // namespace CppProject
