// The small updates of every step: eased interface values and the retiring
// of micro-animations nobody requests, automatic backups, recording the
// project in the recent list, and the Minecraft asset area's generated
// textures.
#include "scripts/app/step/app_step.h"

#include "generated/project/objects/object_types.h"
#include "project/objects/frame_delta.h"
#include "project/objects/micro_animation_registry.h"
#include "runtime/app/shell_globals.h"
#include "scripts/ui/scrollbar/scrollbar.h"
#include "runtime/builtins/app_natives.h"
#include "runtime/builtins/core/system_builtins.h"
#include "runtime/builtins/ds_builtins.h"
#include "runtime/core/ds_entry.h"
#include "runtime/core/list.h"
#include "runtime/core/map.h"
#include "runtime/core/script_adapter.h"

#include <algorithm>
#include <cmath>

namespace CppProject {

// The live micro-animations and those to retire, lists start-up makes; weak,
// so the step links without start-up (the live instances serve then).
extern int64_t microani_list __attribute__((weak));
extern int64_t microani_remove_list __attribute__((weak));

namespace {

List* StartupList(int64_t* id) { return id && *id > 0 ? DsFindList(VarType(*id)) : nullptr; }

Map* MicroAnimationNames() {
    if (microAnimations.nameMap < 0) return nullptr;
    return static_cast<Map*>(Asset::Find(microAnimations.nameMap, AssetKey(AssetKind::Map, 0, false)));
}

// New micro-animations enter the name map as they are made, so that a name
// requested again finds its animation.
void EnterMicroAnimation(micro_animation& animation, const VarType& key) {
    if (Map* names = MicroAnimationNames()) names->Set(key, DsEntry(VarType(animation.id)));
}

// How far an eased value moves per step: slow frames move further, up to
// three times. The counted rate is 0 before the first second has passed.
double EaseDivisor(const app& a) {
    const double measured = double(measured_fps);
    const double speed = measured > 0 ? std::clamp(double(target_frame_rate) / measured, 1.0, 3.0) : 1.0;
    return (a.setting_reduced_motion > 0 ? 2.3 : 4.0) / speed;
}

void StepChannel(const VarType& channelId, double amount) {
    if (auto* channel = LiveInstance<value_animation>(channelId)) {
        VarType x(amount);
        channel->Step(VarArgs(&x, &x + 1));
    }
}

}  // namespace

void app_update_micro_animations() {
    app& a = AppFor("app_update_micro_animations");
    if (!microAnimationCreated) microAnimationCreated = &EnterMicroAnimation;
    const double divisor = EaseDivisor(a);

    if (a.current_screen.EqualCStr("") && !(a.timeline_scroll == a.timeline_scroll_goal)) {
        const double goal = a.timeline_scroll_goal.ToReal();
        const double shown = a.timeline_scroll.ToReal();
        double scroll = shown + (goal - shown) / std::max(1.0, divisor);
        if (auto* tab = LiveInstance<obj_tab>(a.timeline_tab))
            if (auto* bar = LiveInstance<obj_scrollbar>(VarType(tab->scroll))) {
                bar->value = VarType(scroll);
                bar->value_goal = VarType(scroll);
            }
        if (std::fabs(scroll - goal) < 0.0001) scroll = goal;
        a.timeline_scroll = scroll == goal ? a.timeline_scroll_goal : VarType(scroll);
    }

    for (obj_scrollbar* bar : LiveInstances<obj_scrollbar>()) {
        scrollbar_ease(*bar);
        StepChannel(VarType(bar->bar_ani), 0.1);
    }

    List* animations = StartupList(&microani_list);
    std::vector<micro_animation*> all;
    if (animations) {
        for (const DsEntry& e : animations->entries)
            if (auto* m = LiveInstance<micro_animation>(e.value)) all.push_back(m);
    } else {
        all = LiveInstances<micro_animation>();
    }
    std::vector<micro_animation*> retire;
    for (micro_animation* m : all) {
        if (m->steps_idle <= 180) {
            m->steps += 1;
            m->steps_idle += 1;
            VarType x(0.15);
            m->Step(VarArgs(&x, &x + 1));
        } else {
            retire.push_back(m);
        }
    }
    List* retired = StartupList(&microani_remove_list);
    for (micro_animation* m : retire) {
        if (retired) retired->Append(VarType(m->id));
        if (animations) {
            const int64_t at = ds_list_find_index(microani_list, VarType(m->id));
            if (at >= 0) ds_list_delete(microani_list, at);
        }
        if (Map* names = MicroAnimationNames()) names->Delete(VarType(m->key));
        if (microAnimations.current == m->id) microAnimations.current = -4;
        Object::Destroy(m);
    }
    if (retired) retired->Clear();
}

void app_update_backup() {
    app& a = AppFor("app_update_backup");
    const bool due = a.interface_busy.type == VarType::TString && TextEmpty(a.interface_busy) &&
                     !a.project_folder.EqualCStr("") && a.setting_backup && a.backup_next_time > 0 &&
                     double(current_time()) > a.backup_next_time;
    if (due) {
        a.backup_notice += FrameDelta() * 0.04;
        if (a.backup_notice > 1) {
            RunScript("project_backup", {}, "CppProject::app_update_backup");
            a.backup_notice = 4;
        }
    } else {
        a.backup_notice -= FrameDelta() * 0.04;
    }
    a.backup_notice = std::clamp(a.backup_notice, 0.0, 4.0);
}

void app_update_recent() {
    app& a = AppFor("app_update_recent");
    if (a.project_thumbnail_state > 0 && TextEmpty(a.interface_busy))
        RunScript("recent_add", {}, "CppProject::app_update_recent");
}

void app_update_minecraft_resources() {
    RunScript("minecraft_update_patterns", {}, "CppProject::app_update_minecraft_resources");
    RunScript("minecraft_update_armor", {}, "CppProject::app_update_minecraft_resources");
}

ZB_SCRIPT(app_update_micro_animations);
ZB_SCRIPT(app_update_backup);
ZB_SCRIPT(app_update_recent);
ZB_SCRIPT(app_update_minecraft_resources);

}  // namespace CppProject
