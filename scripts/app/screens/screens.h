// The screens of the main window that are not the editor (asset set loading,
// Minecraft asset set-up, home, export progress) and the resource loading
// queue that the loading popup runs over the editor.
#pragma once

#include "runtime/core/string_type.h"
#include "runtime/core/var_type.h"

#include <QString>
#include <cstdint>

namespace CppProject {

class app;

// ---- The resource loading queue (its variable: app_step.h) ------------------
// Records the copy of its file that a resource's load made in the project
// folder: cancelling the load deletes that copy and nothing else.
void LoadRecordCopy(int64_t resource, const QString& path);
// Makes the resource the loading popup's current job, with its first step,
// opening the popup if it is not the one shown.
void load_start(const VarType& object, const VarType& script);
// The finished resource leaves the queue; the next one starts, or the popup
// closes and the previews draw the new resources.
void load_next();
// Ends a scenery load at once (the scenery stays, empty and ready) and, when
// the history is as it was when the scenery came in, takes back its undo
// entries and the files that load made. -4 or a gone resource: nothing.
void load_cancel_scenery(const VarType& resource);

// ---- The Minecraft asset set-up ----------------------------------------------
// The set-up's state: filled and advanced by the Minecraft asset area, shown
// and (for the selection) written by the set-up screen.
struct McSetupState {
    VarType installs;         // array of [version name, game file, folder, ...]
    int64_t selected = -1;    // index of the selected entry, -1 when none
    int64_t scrollbar = -4;   // the list's obj_scrollbar
    StringType state;         // "build" while a build runs, else ""
    VarType message;          // why the last search, build or cancel ended so, "" when none
    VarType buildVersion;     // the version being built, "none" without Minecraft
};
extern McSetupState mcSetup;

// The loading screen's picture (-4 when none) and its texts, set by splash_load.
extern VarType splash_sprite;
extern StringType splash_description, splash_credits;

// ---- Screens ----------------------------------------------------------------------
// One stage of the asset set loading per frame, over the splash card; ends on
// the home screen with the interface built.
void window_draw_load_assets();
// The Minecraft asset set-up card: choosing a version, or a build's progress.
void window_draw_mc_setup();
// The home screen: header, new and open buttons, the recent projects.
void window_draw_startup();
// The export progress screen: one export step, then the preview, the time
// left, the progress bar and the hide-preview switch.
void window_draw_export();
// The movie export's frame count, and the export's whole work: frames (times
// samples in high quality), or for an image its samples or 1.
int64_t ExportFrameCount(const app& a);
double ExportTotal(const app& a, bool movie);
// "1 hour, 2 minutes and 5 seconds" from the interface texts.
StringType ExportTimeLeftText(int64_t seconds);
// The world import screen: its bar of controls, the world preview with its
// notices, and the Confirm row with the world objects options.
void window_draw_world_import();
// The world import screen's layout of one frame, in interface units: the
// preview under the bar, the Confirm row and options panel, and the box of
// the preview they cover.
struct WorldImportLayout {
    double barTop = 0, previewTop = 0, previewHeight = 0;
    double confirmX = 0, confirmWidth = 0, exportWidth = 0;
    double optionsX = 0, optionsHeight = 0, optionsTop = 0, rowTop = 0;
    double coveredX = 0, coveredY = 0, coveredWidth = 0, coveredHeight = 0;
};
WorldImportLayout WorldImportLayoutFor(app& a, bool selection);

}  // namespace CppProject
