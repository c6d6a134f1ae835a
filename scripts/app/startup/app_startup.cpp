// The app object's create event and app_startup: every area's start-up
// script in the fixed order, the program-wide first values, the two data
// files the program cannot run without, and the small start-up helpers.
#include "scripts/app/startup/startup.h"

#include "generated/project/objects/object_types.h"
#include "project/objects/micro_animation_registry.h"
#include "runtime/log/log.h"
#include "runtime/builtins/app_natives.h"
#include "runtime/builtins/ds_builtins.h"
#include "runtime/builtins/core/collection_builtins.h"
#include "runtime/builtins/core/system_builtins.h"
#include "runtime/builtins/core/value_builtins.h"
#include "runtime/core/ds_entry.h"
#include "runtime/core/list.h"
#include "runtime/core/script.h"
#include "runtime/core/script_adapter.h"
#include "runtime/core/string_literal.h"
#include "scripts/app/log/app_log.h"
#include "scripts/app/startup/startup_kit.h"
#include "scripts/math/math.h"
#include "scripts/render/view_nav/views.h"
#include "scripts/ui/panels/panels.h"
#include "scripts/ui/widgets/widgets.h"

#include <QFileInfo>
#include <chrono>

namespace CppProject {

int64_t debug_indent = 0;
int64_t microani_list = -4;
int64_t microani_remove_list = -4;

std::vector<std::pair<const char*, double>>& StartupTimings() {
    static std::vector<std::pair<const char*, double>> timings;
    return timings;
}

namespace {

using StartupKit::App;
using StartupKit::Log;

// Runs one start-up script by name, logged and timed; its result.
VarType Run(const char* script) {
    Log({VarType("Start-up"), VarType(script)});
    const auto start = std::chrono::steady_clock::now();
    VarType result = CallScriptNamed(script, {}, "app_startup");
    const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    StartupTimings().emplace_back(script, ms);
    return result;
}

bool RunChecked(const char* script) { return Run(script).ToBool(); }

// The program folder with "Data/" and the rest of the path behind it.
StringType DataFile(const char* rest) {
    return StringType::FromQString(ProgramFolder() + QLatin1String("Data/") + QLatin1String(rest));
}

// Initial values other areas' members take before their own start-up runs;
// every member not named keeps the zero the app constructor gave it.
void FirstBlock(app& a) {
    // The self-test harness: no automatic answer, no buttons seen yet, no
    // kept settings file, and its seeded generator started (a zero state
    // would only ever give zeros).
    a.question_test_answer = -1;
    a.test_buttons_seen = ds_list_create();
    a.settings_kept_buffer = -4;
    a.phys_test_seed = 1;
    a.phys_test_suite_result = 1;
    a.phys_test_drawn_result = 1;
    a.phys_test_idle_cases = ArrType();
    for (const auto& [scale, place] : {std::pair{1.0, "corner"}, std::pair{0.75, "end"}, std::pair{0.75, "corner"},
                                       std::pair{1.5, "end"}}) {
        ArrType idleCase;
        idleCase.Push(VarType(scale));
        idleCase.Push(VarType(place));
        a.phys_test_idle_cases.Push(VarType(std::move(idleCase)));
    }
    a.frame_marker_place = VarType("corner");
    a.motion_blur_marker = VarType(int64_t(-1));
    a.interface_compact_mode = VarType(int64_t(-1));
    a.onion_color = VarType(int64_t(16777215));
    a.model_edit_model = VarType(int64_t(-4));
    a.model_edit_document = -4;
    a.model_edit_bone_hover = -1;
    a.model_edit_sel = -1;
    // The windows' panel of the timeline and the help popup's text.
    a.timeline_window_panel = -4;
    a.help_popup_text = VarType("");
}

// Every micro animation made from now on is in the list and, under its key,
// in the name map.
void EnterMicroAnimation(micro_animation& animation, const VarType& key) {
    if (List* list = DsFindList(VarType(microani_list))) list->Append(VarType(animation.id));
    if (key.type == VarType::TString) ds_map_add(microAnimations.nameMap, key, VarType(animation.id));
}

void SecondBlock(app& a) { a.model_assets_tab = 0; }

void ThirdBlock(app& a) {
    a.model_obj_cache = VarType(int64_t(-4));
    a.demo_step = VarType(int64_t(-1));
    a.ik_edit_tl = VarType(int64_t(-4));
    a.ik_flip_tl = VarType(int64_t(-4));
    a.phys_bake_step_ms = 80;
    a.spring_live_frame = VarType(int64_t(-1));
    a.scatter_rand_state = 1;
}

}  // namespace

void app_event_create() {
    app& a = App("app_event_create");
    WidgetEventsBind();
    PanelEventsBind();
    ViewEventsBind();
    debug_indent = 0;
    a.debug_overlay_mode = 0;
    randomize();
    if (!app_startup()) game_end();
}

bool app_startup() {
    app& a = App("app_startup");
    StartupTimings().clear();
    a.startup_running = VarType(true);

    Run("encoder_startup");
    const bool encoder = a.encoder_mode > 0;
    a.test_mode = !environment_get_variable(ZB_LIT("ZB_PHYSICS_TEST")).ToQString().isEmpty() && !encoder;
    a.phys_test_active = a.test_mode ? 1 : 0;

    FirstBlock(a);
    Run("model_edit_verts_startup");
    Run("mesh_edit_ui_startup");
    SecondBlock(a);
    for (const char* script :
         {"painter_startup", "mesh_uv_startup", "hold_startup", "rig_startup", "kf_stretch_startup", "view_nav_startup",
          "rot_quat_startup", "render_object_blur_startup", "gltf_startup", "scene_startup", "mc_capes_startup",
          "scene_import_startup", "bbmodel_startup", "model_import_source_startup"})
        Run(script);
    Run("mesh_modifier_startup");
    ThirdBlock(a);

    if (encoder && !RunChecked("encoder_lock_start")) return false;
    Run("lib_startup");

    for (const char* file : {"legacy.zbdata", "Languages/english.zblanguage"}) {
        const StringType path = DataFile(file);
        if (CallScriptNamed("file_exists_lib", {VarType(path)}, "app_startup").ToBool()) continue;
        return CallScriptNamed("missing_file", {VarType(path)}, "app_startup").ToBool();
    }

    Run("vertex_format_startup");
    if (!RunChecked("shader_startup")) return false;
    if (!RunChecked("legacy_startup")) return false;

    for (const char* script :
         {"app_startup_lists", "app_startup_collapse", "app_startup_micro_animations", "app_startup_window",
          "app_startup_themes", "app_startup_fonts", "app_startup_interface_lists", "app_startup_keybinds",
          "app_startup_recent", "toasts_startup", "drawing_startup", "phys_settings_keep", "settings_startup"})
        Run(script);
    if (encoder) Run("encoder_settings_startup");
    for (const char* script : {"project_startup", "render_startup", "camera_startup"}) Run(script);

    if (!RunChecked("minecraft_assets_startup")) return false;
    a.startup_running = VarType(false);
    Log({VarType("Start-up done")});
    return true;
}

void app_startup_micro_animations() {
    // microani_values, microani_current, microani_map and microani_prefix are
    // the built-in micro-animation state that microani_set works on.
    ArrType zeros;
    for (int i = 0; i < 11; ++i) zeros.Push(VarType(int64_t(0)));
    microAnimations.result = VarType(std::move(zeros));
    microAnimations.current = -4;
    microani_list = ds_list_create();
    microani_remove_list = ds_list_create();
    microAnimations.nameMap = ds_map_create();
    microAnimations.prefix = StringType();
    microAnimationCreated = EnterMicroAnimation;
}

void app_startup_recent() {
    app& a = App("app_startup_recent");
    a.recent_view = VarType("grid");
    a.recent_sort = VarType(int64_t(0));
    a.recent_list = ds_list_create();
    a.recent_list_display = VarType(ds_list_create());
    a.recent_known_list = VarType(ds_list_create());
    a.recent_known_loaded = VarType(int64_t(0));
    a.recent_thumbnail_width = VarType(int64_t(240));
    a.recent_thumbnail_height = VarType(int64_t(180));
    a.recent_display_count = VarType(int64_t(0));
    a.recent_update_needed = VarType(false);
    auto* scrollbar = new obj_scrollbar();
    scrollbar->snap = 44.0;  // the wheel step
    a.recent_scrollbar = VarType(scrollbar->id);
    a.project_thumbnail_state = 0;
    a.recent_search_textbox = CallScriptNamed(
        "new_textbox", {VarType(int64_t(1)), VarType(int64_t(0)), VarType(StringType())}, "app_startup_recent");
    a.project_thumbnail = -4;
    CallScriptNamed("recent_load", {VarType(int64_t(0))}, "app_startup_recent");
}

bool lib_startup() {
    // File operations never go through a temporary copy in this program.
    return true;
}

int64_t access_error() {
    play_audio_from_files(DataFile("Audio/error.wav"), 1);
    show_message(
        StringType::FromQString(QStringLiteral("There was an error with the Tav Razezud startup.\n"
                                               "Make sure you have administrative rights (Right "
                                               "click->Run as administrator) or try "
                                               "re-installing the program in a different location.")));
    return 0;
}

bool welcome_should_show(bool force) {
    const app& a = App("welcome_should_show");
    if (a.test_mode) return false;
    return force || a.setting_show_welcome;
}

ZB_SCRIPT(app_event_create);
ZB_SCRIPT(app_startup);
ZB_SCRIPT(app_startup_micro_animations);
ZB_SCRIPT(app_startup_recent);
ZB_SCRIPT(lib_startup);
ZB_SCRIPT(access_error);
ZB_SCRIPT(welcome_should_show);

}  // namespace CppProject
