// What the application step offers: the mouse hit test the controls use, the
// program clock, the frame's events (step, draw, close, HTTP), the idle
// decision and the small kit its scripts share.
#pragma once

#include "project/objects/frame_delta.h"
#include "runtime/core/var_type.h"

#include <cstdint>
#include <initializer_list>

namespace CppProject {

class app;

// True when the mouse (interface units) lies in the box, left and top edges
// inside and right and lower edges outside, the busy state is empty or equal
// to `busy`, and no popup transition runs. False without a program state.
bool app_mouse_box(double x, double y, double width, double height, const VarType& busy);

// Clears the mouse button states of this frame (the app's and the built-in
// ones of buttons 1 to 3) so that no control drawn later sees the click.
void app_mouse_clear();

// Whether the busy state names no interaction: the empty text, or the
// Undefined value it holds before start-up gives it one.
bool BusyStateIdle(const VarType& busyState);

// ---- The program clock ------------------------------------------------------
// `current_step` (project/objects/frame_delta.h), counted in 60 Hz frames:
// advanced by the editor step and by the loading and set-up screens' draws;
// it only grows.

// ---- The kit of the step's scripts ----------------------------------------------
// The program state; a script that runs without one is a fatal error naming
// the script.
app& AppFor(const char* script);
// Calls a script of the asset table by name with the app as self; a row no
// script is built for fails loudly with its name.
VarType RunScript(const char* name, std::initializer_list<VarType> args, const char* caller);
// The number of the window being stepped or drawn (0 the main window), as
// the shell's window_get_current tells it.
int64_t WindowBeingDrawn();
// The value is the text `text` (a String holding exactly it).
bool TextIs(const VarType& value, const char* text);
// The value is a String of no characters.
bool TextEmpty(const VarType& value);
// The value is a String of some characters (Undefined and numbers are not).
bool TextFilled(const VarType& value);
// The interface text of the id, filled with the arguments (text_get).
VarType Text(const char* id, std::initializer_list<VarType> args, const char* caller);
// The log script's line: the values joined as the log script joins them.
void StepLog(std::initializer_list<VarType> values, const char* caller);

// ---- The resource loading queue ---------------------------------------------
// The queued resource ids (a priority queue): packs (priority 2), then scenery
// (1), then sounds (0); equal priorities in the order they were queued. -4
// until first used.
extern int64_t load_queue;
// The queue, made on first use; its id.
int64_t LoadQueue();
// Entries waiting in the queue; 0 before it exists.
int64_t LoadQueueSize();

// ---- Events of the app object -------------------------------------------------
void app_event_step();
void app_event_draw();
bool app_event_game_end();
bool app_event_http();

// ---- Periodic updates ----------------------------------------------------------
// Eased interface values one frame on; micro-animations unrequested for more
// than 180 steps retire.
void app_update_micro_animations();
// A due backup waits 25 frames with its notice fading in, then runs; any
// interaction holds it back.
void app_update_backup();
void app_update_recent();
void app_update_minecraft_resources();

// ---- Mouse and scene --------------------------------------------------------------
// The step's view of the mouse, from the runtime's mouse of this window.
void app_update_mouse();
void app_mouse_wrap(double x, double y, double width, double height);
// Placing a timeline with the mouse: start (busy "place", the viewports'
// depth pictures asked for, the timeline marked), the step's move to the
// position the viewport found (snapped; to the origin when dropped outside
// the viewports, which ends placing), and the end.
void app_start_place(int64_t timeline, bool setDefault);
void app_update_place();
void app_stop_place();
// One frame of a 60 Hz frame in milliseconds at the counted rate (the target
// rate before the first count).
double FrameMilliseconds(int64_t measuredFps);
void app_update_play();
void app_update_animate(bool force);
void app_update_work_camera();
// Renders the views of the cameras that shapes and particles show this frame.
void app_update_cameras(bool highQuality, bool exporting);
void app_update_previews();

// ---- Idle -------------------------------------------------------------------------
// True when, as far as the program state knows, nothing moves this frame.
bool app_idle_ok();
// The viewport optimisation's count of renders since the main view's inputs
// last changed; scripts that change what the viewport shows set it to 0.
extern int64_t view_unchanged_frames;
// Called before a view renders again: -1 with the optimisation off; for the
// main view the count restarts when an input of the picture changed (the
// first call included); the count, kept in -90..90.
double check_to_render(const VarType& view);
// The work camera's zoom at the main view's last check; 0 before the first.
extern double render_check_zoom;

}  // namespace CppProject

#include "runtime/core/asset.h"
#include "runtime/core/instance_list.h"

#include <vector>

namespace CppProject {

// The live instances of an object type, in creation order.
template <class T>
std::vector<T*> LiveInstances() {
    std::vector<T*> out;
    for (int64_t id : InstanceList::Ids(InstanceList::Find(T::TypeNumber, false)))
        if (auto* o = static_cast<T*>(Asset::Find(id, AssetKey(AssetKind::Object, T::TypeNumber))))
            if (o->IsLive()) out.push_back(o);
    return out;
}

// The live instance of the type with that id, or null. Small numbers are
// no instance ids (they would name a type's newest instance).
template <class T>
T* LiveInstance(const VarType& id) {
    if (!id.IsNumeric() || id.ToInt() < Asset::FirstId) return nullptr;
    auto* o = static_cast<T*>(Asset::Find(id.ToInt(), AssetKey(AssetKind::Object, T::TypeNumber)));
    return o && o->IsLive() ? o : nullptr;
}

}  // namespace CppProject
