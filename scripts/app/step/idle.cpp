// The application's side of the idle rate (whether anything moves this frame)
// and of the viewport optimisation (whether the main view must render again).
#include "scripts/app/step/app_step.h"

#include "generated/project/objects/object_types.h"
#include "runtime/app/shell_globals.h"
#include "runtime/builtins/core/system_builtins.h"
#include "runtime/core/ds_entry.h"
#include "runtime/core/list_priority.h"
#include "runtime/core/script_adapter.h"
#include "scripts/math/math.h"
#include "scripts/paint/drawing/drawing_state.h"
#include "scripts/render/shaders/shaders.h"
#include "scripts/timeline/selection/selection.h"

#include <algorithm>
#include <cmath>

namespace CppProject {

int64_t view_unchanged_frames = 0;
// The work camera's zoom at the last check of the main view; 0 before the
// first, so that the first check restarts the count.
double render_check_zoom = 0;

namespace {

const char* const IdleCaller = "CppProject::app_idle_ok";

bool Differs(const VarType& a, const VarType& b, double by) { return std::fabs(a.ToReal() - b.ToReal()) > by; }

bool ParticlesType(const VarType& objectId) {
    if (auto* t = LiveInstance<obj_template>(objectId)) return t->type.ToReal() == 6;
    if (auto* t = LiveInstance<obj_timeline>(objectId)) return t->type.ToReal() == 6;
    return false;
}

// A micro-animation still moving: its value short of its goal, or a channel
// short of its target (both clamped to 0..1).
bool MicroAnimationMoving(const micro_animation& m) {
    if (m.goal_smooth.ToReal() != std::clamp(m.goal.ToReal(), 0.0, 1.0)) return true;
    for (const VarType& c : {m.active, m.hover, VarType(m.hold), VarType(m.disabled), m.custom, VarType(m.fade)})
        if (auto* v = LiveInstance<value_animation>(c))
            if (v->value_ease.ToReal() != std::clamp(v->value.ToReal(), 0.0, 1.0)) return true;
    return false;
}

bool InteractionOrMotion(app& a) {
    if (!a.current_screen.EqualCStr("") && !a.current_screen.EqualCStr("startup")) return true;
    if (!BusyStateIdle(a.interface_busy)) return true;
    if (a.popup != -4) return true;
    if (a.timeline_playing > 0 || a.textbox_editing) return true;
    if (a.popup_transition_amount > 0 || a.cover_amount > 0) return true;
    if (!a.settings_menu_name.EqualCStr("")) return true;
    if (!a.bench_ani.EqualCStr("")) return true;
    if (render_quality == 2 && !render_samples_done) return true;
    if (a.phys_job_active) return true;
    if (LoadQueueSize() > 0) return true;
    if (a.project_physics.length > 7 && a.project_physics.Get(7).ToBool() && !a.phys_live_ready && !a.model_edit_mode &&
        CallScriptNamed("phys_available", {}, IdleCaller).ToBool())
        return true;
    if (a.setting_viewport_optimization > 0 && a.current_screen.EqualCStr("")) {
        if (auto* view = LiveInstance<obj_view>(VarType(a.view_main)))
            if (view->show > 0 && view->quality != 2 && view_unchanged_frames < 3) return true;
    }
    if (a.view_nav_snap_active || a.cam_work_update_skip) return true;
    if (Differs(a.cam_work_zoom_goal, a.cam_work_zoom, std::fabs(a.cam_work_zoom_goal.ToReal()) * 0.000001)) return true;
    if (a.mouse_click_count > 0 || a.backup_notice > 0 || a.project_thumbnail_state > 0 || a.scene_changed) return true;
    if (!(a.timeline_scroll == a.timeline_scroll_goal)) return true;
    if (a.tip_alpha > 0 && (a.tip_alpha.ToReal() < 1 || Differs(a.tip_x, a.tip_x_goal, 0.01) ||
                            Differs(a.tip_y, a.tip_y_goal, 0.01)))
        return true;
    // Particles keep moving in the template editor.
    if (auto* tab = LiveInstance<obj_tab>(VarType(a.template_editor_tab)))
        if (tab->show > 0 && temp_edit != -4)
            if (auto* t = LiveInstance<obj_template>(VarType(temp_edit)))
                if (t->type.ToReal() == 6) return true;
    const bool animatedTexture = a.block_texture_animated;
    a.block_texture_animated = false;
    if (animatedTexture) return true;
    if (current_time() < a.theme_fade_until) return true;
    if (!drawing_message.EqualCStr("") && current_time() - drawing_message_time < 3500) return true;
    for (micro_animation* m : LiveInstances<micro_animation>())
        if (MicroAnimationMoving(*m)) return true;
    return false;
}

bool ObjectsMoving() {
    for (obj_toast* t : LiveInstances<obj_toast>())
        if (t->removed || t->dismiss_time != 100000000 || std::fabs(t->toast_x - t->toast_y) > 0.01) return true;
    for (obj_scrollbar* s : LiveInstances<obj_scrollbar>()) {
        if (Differs(s->value, s->value_goal, 0.01)) return true;
        if (auto* eased = LiveInstance<value_animation>(VarType(s->bar_ani)))
            if (eased->value_ease.ToReal() != std::clamp(eased->value.ToReal(), 0.0, 1.0)) return true;
    }
    for (obj_preview* p : LiveInstances<obj_preview>()) {
        if (p->sound_play != -4) return true;
        if (!LiveInstance<obj_resource>(p->particle_preview) && ParticlesType(p->particle_preview)) return true;
    }
    return false;
}

// The busy state is one of the names; false for any other value.
bool BusyIsOneOf(const VarType& busy, std::initializer_list<const char*> names) {
    if (busy.type != VarType::TString) return false;
    for (const char* name : names)
        if (busy.Str()->EqualCStr(name)) return true;
    return false;
}

// Dragging or selecting in the timeline does not change the viewport's picture.
bool TimelineBusy(const VarType& busy) {
    return BusyIsOneOf(busy, {"timelineselect", "timelineselectkeyframes", "timelinedrag", "timelineclickkeyframes"});
}

// Nor do menus, moving tabs and the export popups.
bool MenuBusy(const VarType& busy) {
    return BusyIsOneOf(busy, {"contextmenu", "tabmove", "menu", "settingsmenu"}) ||
           (busy.type == VarType::TString && busy.Str()->ToQString().contains(QLatin1String("popupexport")));
}

bool MainViewInputsChanged(app& a) {
    if (render_check_zoom == 0) return true;
    const VarType& busy = a.interface_busy;
    if (!BusyStateIdle(busy) && !TimelineBusy(busy) && !MenuBusy(busy)) return true;
    if (a.timeline_playing > 0 || a.scene_changed || a.project_thumbnail_state > 0) return true;
    if (auto* tab = LiveInstance<obj_tab>(VarType(a.template_editor_tab)); tab && tab->show > 0) {
        auto* t = temp_edit == -4 ? nullptr : LiveInstance<obj_template>(VarType(temp_edit));
        if (!t || !type_is_shape(t->type.ToInt())) return true;
    }
    if (!(VarType(a.history_position) == a.render_check_history) || !(VarType(render_ratio) == a.render_check_ratio) ||
        !(VarType(tl_edit) == a.render_check_edit) || !(a.timeline_marker == a.render_check_marker) ||
        a.cam_work_zoom.ToReal() != render_check_zoom)
        return true;
    if (a.textbox_editing) return true;
    return a.mouse_left && !TimelineBusy(busy);
}

}  // namespace

double check_to_render(const VarType& view) {
    app& a = AppFor("check_to_render");
    if (!(a.setting_viewport_optimization > 0)) {
        view_unchanged_frames = -1;
        return -1;
    }
    if (view.IsNumeric() && view.ToInt() == a.view_main) {
        if (MainViewInputsChanged(a)) view_unchanged_frames = 0;
        render_check_zoom = a.cam_work_zoom.ToReal();
        a.render_check_ratio = VarType(render_ratio);
        a.render_check_history = VarType(a.history_position);
        a.render_check_edit = VarType(tl_edit);
        a.render_check_marker = a.timeline_marker;
    }
    view_unchanged_frames = std::clamp<int64_t>(view_unchanged_frames, -90, 90);
    return double(view_unchanged_frames);
}

bool app_idle_ok() {
    app& a = AppFor("app_idle_ok");
    if (InteractionOrMotion(a)) return false;
    return !ObjectsMoving();
}

ZB_SCRIPT(app_idle_ok);
ZB_SCRIPT(check_to_render);

}  // namespace CppProject
