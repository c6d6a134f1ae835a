// The app object's per-frame events: the step (input, the editor's updates in
// their fixed order, the program clock), the draw (the frame's delta, then the
// screen dispatch), closing the program and the HTTP results.
#include "scripts/app/step/app_step.h"

#include "generated/project/objects/object_types.h"
#include "project/objects/frame_delta.h"
#include "runtime/app/key_input.h"
#include "runtime/log/log.h"
#include "runtime/app/profiling.h"
#include "runtime/app/shell_globals.h"
#include "runtime/app/window_builtins.h"
#include "runtime/builtins/draw_builtins.h"
#include "runtime/builtins/file_builtins.h"
#include "runtime/builtins/sound_instance.h"
#include "runtime/builtins/core/system_builtins.h"
#include "runtime/core/ds_entry.h"
#include "runtime/core/map.h"
#include "runtime/core/object.h"
#include "runtime/core/script.h"
#include "runtime/core/script_adapter.h"
#include "runtime/core/string_literal.h"
#include "runtime/app/encoder.h"
#include "scripts/ui/draw/ui_draw.h"

#include <QCryptographicHash>
#include <QFile>
#include <algorithm>
#include <vector>

namespace CppProject {


app& AppFor(const char* script) {
    if (!AppInstance) FatalError(QStringLiteral("%1: the app object does not exist").arg(QLatin1String(script)));
    return *AppInstance;
}

VarType RunScript(const char* name, std::initializer_list<VarType> args, const char* caller) {
    return CallScriptNamedOn(name, AppInstance ? AppInstance->id : -4, args, caller);
}

int64_t WindowBeingDrawn() { return CallScriptNamed("window_get_current", {}, "CppProject::CurrentWindow").ToInt(); }

bool TextIs(const VarType& value, const char* text) {
    return value.type == VarType::TString && value.Str()->EqualCStr(text);
}

bool TextEmpty(const VarType& value) { return TextIs(value, ""); }

bool TextFilled(const VarType& value) { return value.type == VarType::TString && !value.Str()->EqualCStr(""); }

VarType Text(const char* id, std::initializer_list<VarType> args, const char* caller) {
    std::vector<VarType> all{VarType(StringType::FromQString(QString::fromLatin1(id)))};
    all.insert(all.end(), args);
    return CallScriptNamed("text_get", VarArgs(all.data(), all.data() + all.size()), caller);
}

void StepLog(std::initializer_list<VarType> values, const char* caller) { CallScriptNamed("log", values, caller); }

namespace {

constexpr const char* Caption = "Tav Razezud";

double ProfNow() { return CallScriptNamed("prof_now", {}, "CppProject::app_event_step").ToReal(); }

void Run(const char* name, std::initializer_list<VarType> args = {}) { RunScript(name, args, "CppProject::app_event_step"); }

// The editor's share of the step: background jobs, input, playback, scene
// evaluation and the interface, in their fixed order.
// False while a bake job runs: it alone gets the step, unprofiled.
bool EditorStep(app& a) {
    if (a.phys_job_active && !a.phys_job_live) {
        Run("phys_bake_job_update", {VarType(a.phys_bake_step_ms)});
        return false;
    }
    if (a.test_mode) Run("phys_test_run");
    for (const char* name : {"model_edit_update", "mesh_uv_step", "painter_update", "update_step", "workspace_update",
                             "render_queue_update", "encoder_handoff_step", "app_update_place", "app_update_keybinds",
                             "app_update_keyboard", "app_update_play"})
        Run(name);
    a.animate_in_step = 1;
    Run("app_update_animate", {VarType(int64_t(0))});
    a.animate_in_step = 0;
    for (const char* name : {"app_update_previews", "app_update_backup", "app_update_recent", "app_update_work_camera"})
        Run(name);
    if (WindowBeingDrawn() == 0) Run("app_update_caption");
    for (const char* name : {"app_update_toasts", "app_update_interface", "drawing_mode_update", "onion_update",
                             "app_update_lists", "app_update_minecraft_resources"})
        Run(name);
    current_step += CallScriptNamed("app_idle_catch_up", {}, "CppProject::app_event_step").ToReal() + FrameDelta();
    return true;
}

// Whether the steps of this screen end before the editor's work.
bool ScreenWithoutEditorStep(const app& a) {
    return a.current_screen.EqualCStr("mc_setup") || a.current_screen.EqualCStr("export_movie") ||
           a.current_screen.EqualCStr("export_image");
}

// The SHA-256 of the downloaded archive still matches the one the update's
// manifest gave: a file changed on disk since the download is not installed.
bool UpdateArchiveIntact(const app& a, const QString& path) {
    const QString expected = a.update_sha256.ToQString().trimmed().toLower();
    QFile file(path);
    if (expected.isEmpty() || !file.open(QIODevice::ReadOnly)) return false;
    QCryptographicHash hash(QCryptographicHash::Sha256);
    if (!hash.addData(&file)) return false;
    return QString::fromLatin1(hash.result().toHex()) == expected;
}

}  // namespace

void app_event_step() {
    app& a = AppFor("app_event_step");
    const double start = ProfNow();
    Run("app_update_window");
    const int64_t window = WindowBeingDrawn();
    if (CallScriptNamed("window_mouse_is_active", {VarType(window)}, "CppProject::app_event_step").ToBool()) Run("app_update_mouse");
    if (window == 0) {
        a.keyboard_text = typed_text;
        typed_text = StringType();
        Run("app_update_micro_animations");
        // The loading and set-up screens advance the clock from their draws.
        if (a.current_screen.EqualCStr("load_assets")) return;
        if (a.encoder_mode > 0) {
            Run("encoder_step");
            if (a.current_screen.EqualCStr("")) current_step += FrameDelta();
            return;
        }
        if (ScreenWithoutEditorStep(a)) return;
        if (!EditorStep(a)) return;
    }
    prof_add(ZB_LIT("app step"), start);
}

void app_event_draw() {
    app& a = AppFor("app_event_draw");
    const double start = ProfNow();
    SetFrameDeltaFromMicroseconds(double(frame_delta_us));
    draw_set_font(a.interface_font);
    draw_set_color(color_text_main);
    RunScript("window_draw", {}, "CppProject::app_event_draw");
    if (a.frame_marker_show > 0 && WindowBeingDrawn() == 0) {
        const bool corner = TextIs(a.frame_marker_place, "corner");
        a.frame_marker_x = VarType(corner ? 0.0 : double(window_get_width() - 12));
        a.frame_marker_y = VarType(corner ? 0.0 : double(window_get_height() - 12));
        draw_rect_fill(a.frame_marker_x.ToReal(), a.frame_marker_y.ToReal(), 12, 12, 255, 1);
    }
    prof_add(ZB_LIT("app draw"), start);
}

bool app_event_game_end() {
    app& a = AppFor("app_event_game_end");
    const char* caller = "CppProject::app_event_game_end";
    if (a.startup_running > 0) return true;
    if (a.encoder_mode > 0) return CallScriptNamed("encoder_game_end", {}, caller).ToBool();
    RunScript("phys_job_stop", {}, caller);
    audio_stop_all();
    const bool selfTest = !environment_get_variable(ZB_LIT("ZB_PHYSICS_TEST")).ToQString().isEmpty();
    if (!a.current_screen.EqualCStr("load_assets") && !a.current_screen.EqualCStr("mc_setup")) {
        if (a.project_changed >= 1) {
            auto text = [&](const char* id, std::initializer_list<VarType> args = {}) {
                return Text(id, args, caller).ToStr();
            };
            const int64_t answer = show_message_ext(StringType::FromQString(QString::fromLatin1(Caption)),
                                                    text("questionconfirmexit", {a.project_name}),
                                                    text("questionsave"), text("questiondontsave"), text("questioncancel"));
            if (answer == 0) {
                RunScript("project_save", {}, caller);
                // A save that failed (or was cancelled in its file dialog)
                // leaves the changes unsaved: the window stays open so
                // nothing is lost.
                if (a.project_changed >= 1) return false;
            } else if (answer != 1) {
                return false;
            }
        }
        if (!selfTest) RunScript("settings_save", {}, caller);
        if (a.setting_update_auto > 0 && a.update_state.EqualCStr("downloaded") && !a.update_installed) {
            const StringType archive = StringType::FromQString(file_directory_shared().ToQString() + QStringLiteral("update.zip"));
            if (UpdateArchiveIntact(a, archive.ToQString()))
                RunScript("update_install", {VarType(archive), a.update_version, VarType(true)}, caller);
            else
                StepLog({VarType(ZB_LIT("Update not installed, the downloaded archive does not match its checksum"))},
                        caller);
        }
    }
    RunScript("phys_test_dir_delete_all", {}, caller);
    RunScript("phys_settings_restore", {}, caller);
    StepLog({VarType(ZB_LIT("Closing..."))}, caller);
    return true;
}

bool app_event_http() {
    app& a = AppFor("app_event_http");
    const char* caller = "CppProject::app_event_http";
    if (RunScript("update_http_event", {}, caller).ToBool()) return false;
    if (RunScript("splash_remote_http_event", {}, caller).ToBool()) return false;
    Map* results = DsFindMap(VarType(http_result_map));
    auto result = [&](const char* key) { return results ? results->FindCStr(key) : VarType(); };
    const VarType id = result("id"), status = result("status");
    if (!(id.IsNumeric() && id.ToInt() == a.skin_download_id) || !(status.ToReal() < 1)) return false;
    a.skin_download_id = -4;
    // A result for a closed skin popup belongs to the scenery loading's
    // player heads, which read it through their own request.
    auto* popup = LiveInstance<obj_popup>(VarType(a.popup_downloadskin));
    if (!popup || a.popup != a.popup_downloadskin) return false;
    popup->text = Text("errordownloadskininternet", {}, caller);
    if (popup->texture_object > 0) {
        CallScriptNamed("texture_free", {popup->texture_object}, caller);
        popup->texture_object = VarType(int64_t(-4));
    }
    if (status.ToReal() != 0) return false;
    auto* box = LiveInstance<obj_textbox>(VarType(popup->tbx_username));
    const VarType user = CallScriptNamed("string_remove_newline", {box ? box->text : VarType(StringType())}, caller);
    popup->text = Text("errordownloadskinuser", {user}, caller);
    const StringType picture =
        StringType::FromQString(file_directory_shared().ToQString() + QStringLiteral("download.png"));
    if (result("http_status").ToReal() == 200 && file_exists(picture)) {
        popup->texture_object = CallScriptNamed("texture_create", {VarType(picture)}, caller);
        popup->text = VarType(StringType());
    }
    return false;
}

ZB_SCRIPT(app_event_step);
ZB_SCRIPT(app_event_draw);
ZB_SCRIPT(app_event_game_end);
ZB_SCRIPT(app_event_http);

}  // namespace CppProject
