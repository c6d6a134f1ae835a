// The windows of the program: which screen each one draws and in which
// order the shared overlays go on top, dropped files, the window services and
// the main window's per-step bookkeeping; and the window placement saved with
// the settings.
#pragma once

#include "runtime/core/var_type.h"

#include <cstdint>

namespace CppProject {

// The extension filter of dropped files: "*" + the lower-case extension + ";".
inline constexpr const char* DropFilter =
    "*.zbobject;*.zbframes;*.zip;*.schematic;*.schem;*.zbproject;*.zbparticles;*.zbmodel;*.png;*.jpg;*.json;*.ttf;"
    "*.mp3;*.wav;*.ogg;*.flac;*.wma;*.m4a;*.object;*.keyframes;*.particles;*.zbproj;*.zbani;*.blocks;*.nbt;*.dat;*.obj;"
    "*.gltf;*.glb;*.fbx;*.pmx;*.pmd;*.vmd;*.bbmodel;*.mp4;*.mov;*.m4v;*.wmv;*.avi;*.mkv;*.webm;";

// The main window's taskbar progress: kept, shown nowhere on this platform.
// State 0 none, 1 indeterminate, 2 normal, 4 error, 8 paused.
struct TaskbarProgress {
    int64_t state = 0;
    int64_t permille = 0;
};
extern TaskbarProgress taskbarProgress;

// Draws the current window: the main window's screen by window_state, a
// pop-out window's view, timeline or tabs; overlays on top.
void window_draw();
// The dark cover under popups, by the eased cover amount.
void window_draw_cover();
// Whether a drop may land: nothing in progress, one file, an accepted
// extension (compared in lower case).
bool window_drop_enter(const VarType& files);
// Loads the first dropped file.
void window_drop(const VarType& files);
// Opens pop-out window number `window` (1 view, 2 timeline, 3 and up a tab's).
void window_create(int64_t window, int64_t x, int64_t y, int64_t width, int64_t height);
bool window_exists(int64_t window);
// Closes the drop-down menus, the context menu, the settings menu and the
// tooltip of that window, and ends the interaction they held.
void window_close_menus(int64_t window);
// After a pop-out window closed: its content goes back to the main window
// (the second view hidden, the timeline tab home, a tab window's tabs) and
// the window is forgotten.
void window_event_closed(int64_t window);
void window_beep();
void window_flash();
void window_taskbar_progress_state_set(int64_t state);
void window_taskbar_progress_value_set(double fraction);
int64_t window_maximize();
int64_t window_set_focus();
// The size of the window being stepped, in interface units, unless it is
// minimised.
void app_update_window();
// "Tav Razezud", or the project's name, " * " per unsaved state, and it.
void app_update_caption();
// Theme colours after a theme change; the large or compact interface sizes.
void app_update_interface();

}  // namespace CppProject
