// The scene's share of the step: the playback clock, the scene evaluation,
// the work camera and the preview viewers. The clock is complete; the
// evaluation, the camera and the previews do what holds while the scene has
// nothing to show (no timelines, no previewed objects) and say so loudly
// when they meet what the timeline, viewport and preview areas must do.
#include "scripts/app/step/app_step.h"

#include "generated/project/objects/object_types.h"
#include "runtime/log/log.h"
#include "runtime/builtins/core/system_builtins.h"
#include "runtime/core/script_adapter.h"
#include "project/objects/frame_delta.h"
#include "runtime/builtins/work_camera.h"
#include "scripts/render/view_control/view_control.h"
#include "scripts/timeline/selection/selection.h"

#include <algorithm>

#include <cmath>

namespace CppProject {

namespace {

const char* const PlayCaller = "CppProject::app_update_play";

// Frames per second of the project; a file can hold 0, which would make
// every division by it infinite: such a project plays at one frame a second.
double Tempo(const app& a) {
    const double tempo = a.project_tempo.ToReal();
    return tempo > 0 ? tempo : 1;
}

double FocusComponent(const VarType& point, int i) {
    if (point.type == VarType::TVector) return point.Vec()->v[i];
    if (point.type == VarType::TArray) return point.Arr()->Get(i).ToReal();
    return 0;
}

[[noreturn]] void NotYet(const char* script, const char* what) {
    FatalError(QStringLiteral("%1: %2 are not part of this program yet").arg(QLatin1String(script), QLatin1String(what)));
}

}  // namespace

void app_update_play() {
    app& a = AppFor("app_update_play");
    if (!(a.timeline_playing > 0)) return;
    const VarType from = a.timeline_marker;
    double marker = a.timeline_play_start.ToReal() +
                    (double(current_time()) - a.timeline_play_start_time) / 1000 * Tempo(a);
    if (a.setting_timeline_frame_snap) marker = std::floor(marker);
    const double hold = RunScript("tl_sound_hold", {from, VarType(marker)}, PlayCaller).ToReal();
    if (marker > hold) {
        a.timeline_play_start_time += (marker - hold) / Tempo(a) * 1000;
        marker = hold;
    }
    a.timeline_marker = VarType(marker);
    if (a.timeline_repeat > 0 || a.timeline_seamless_repeat > 0) {
        const bool noRegion = a.timeline_region_end.IsNumeric() && a.timeline_region_end.ToReal() == -4;
        const bool restart = noRegion ? (marker >= a.timeline_length.ToReal() && a.timeline_length > 0)
                                      : marker >= a.timeline_region_end.ToReal();
        if (restart) RunScript("action_tl_play_beginning", {}, PlayCaller);
    }
}

void app_update_animate(bool force) {
    app& a = AppFor("app_update_animate");
    (void)force;  // an empty scene evaluates the same either way
    if (!LiveInstances<obj_timeline>().empty())
        NotYet("app_update_animate", "the evaluation of timelines and the scene's renderer settings");
    // An empty scene: its clock follows the marker and nothing else changes.
    a.scene_ticks_previous = a.scene_ticks;
    a.scene_ticks = a.timeline_marker.ToReal() / Tempo(a) * 60;
    a.timeline_marker_previous = a.timeline_marker;
    a.marker_current = VarType(int64_t(-4));
    a.scene_changed = false;
}

void app_update_work_camera() {
    app& a = AppFor("app_update_work_camera");
    if (a.cam_work_update_skip) {
        a.cam_work_update_skip = false;
        return;
    }
    if (BusyStateIdle(a.interface_busy) && a.interface_busy.type == VarType::TString) {
        // (A timeline whose position lies outside the view is not followed;
        // the viewport that tells it is not part of this program yet.)
        auto* followed = tl_edit == -4 ? nullptr : LiveInstance<obj_timeline>(VarType(tl_edit));
        a.cam_work_focus_tl = VarType(followed ? followed->id : int64_t(-4));
        if (followed) a.cam_work_focus = followed->world_pos;
    }
    a.cam_work_zoom_goal = VarType(view_nav_zoom_clamp(a.cam_work_zoom_goal));
    const double zoom = a.cam_work_zoom.ToReal(), goal = a.cam_work_zoom_goal.ToReal();
    a.cam_work_zoom = VarType(view_nav_zoom_clamp(VarType(zoom + (goal - zoom) / std::max(1.0, 3 / FrameDelta()))));
    const VecType last = a.cam_work_focus_last;
    bool moved = false;
    for (int i = 0; i < 3; ++i) moved = moved || FocusComponent(a.cam_work_focus, i) != last.v[i];
    if (moved) camera_work_set_angle();
    a.cam_work_focus_last = VecType(FocusComponent(a.cam_work_focus, 0), FocusComponent(a.cam_work_focus, 1),
                                    FocusComponent(a.cam_work_focus, 2));
    camera_work_set_from();
    view_nav_update();
    work_camera_repair();
}

void app_update_previews() {
    AppFor("app_update_previews");
    // Nothing is previewed until a preview viewer shows an object.
    for (obj_preview* p : LiveInstances<obj_preview>())
        if (p->particle_preview.ToReal() > 0) NotYet("app_update_previews", "the preview viewers");
}

// Cameras serve as textures of shapes and particles; only a camera timeline
// can be one, and without one there is no view to render. Rendering a
// camera's view is the renderer's work, which this program does not have yet.
void app_update_cameras(bool highQuality, bool exporting) {
    (void)highQuality, (void)exporting;
    AppFor("app_update_cameras");
    constexpr double CameraType = 16;
    for (obj_timeline* tl : LiveInstances<obj_timeline>())
        if (tl->type.IsNumeric() && tl->type.ToReal() == CameraType)
            NotYet("app_update_cameras", "the views of cameras used as textures");
}

ZB_SCRIPT(app_update_play);
ZB_SCRIPT(app_update_animate, false);
ZB_SCRIPT(app_update_work_camera);
ZB_SCRIPT(app_update_previews);
ZB_SCRIPT(app_update_cameras, false, false);

}  // namespace CppProject
