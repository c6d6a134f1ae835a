// The system built-ins: character codes, Base64, clipboard, clock,
// environment, program folders, platform facts, the log, ending the program,
// the interface scale, OpenMP threads and parallel script tasks, and modal
// message boxes with the answers self-test runs give them.
#pragma once

#include "runtime/core/string_type.h"
#include "runtime/core/var_args.h"

#include <QRect>
#include <QString>
#include <cstdint>

class QDialog;
class QScreen;

namespace CppProject {

// Thrown by game_end; the frame timer catches it and closes the main window.
struct AppEndRequest {};

// The answers of message boxes in self-test runs. `unattended` is -1 until
// first needed, then 1 when ZB_PHYSICS_TEST is "1" or "mcsetup", else 0.
// A pendingAnswer of 0 or more makes the next show_question press No (0) or
// Yes (above 0) by itself. The self-test scripts write these.
struct QuestionTestState {
    int64_t unattended = -1;
    int64_t pendingAnswer = -1;
    bool allowUnanswered = false;
    int64_t unexpectedCount = 0;
};
QuestionTestState& QuestionState();

// What the application shell lends these built-ins. Every member may stay
// null: then there is no main window (the primary screen is used), no window
// to rescale, and dialogs run as below.
struct SystemBuiltinsHost {
    // The screen of the main window, null when there is none.
    QScreen* (*mainWindowScreen)() = nullptr;
    // Called after the interface scale changed: clears the warped-mouse
    // flags, updates every window's minimum size and surface scale.
    void (*interfaceScaleChanged)(double scale) = nullptr;
    // Runs a modal dialog and gives its result. Without one: in a UI-crawl
    // run "UI crawl: dialog skipped" is logged and 0 given; else exec().
    int (*execDialog)(QDialog& dialog) = nullptr;
};
void SetSystemBuiltinsHost(const SystemBuiltinsHost& host);

// The profiling switch of the scripts: profiling is on while it is greater
// than 0. The scripts' prof_now and the shell's counters read it.
extern double prof_enabled;

// The program folder with a trailing "/": the one set by start-up, else the
// application's directory (the executable's before the application exists).
QString ProgramFolder();
void SetProgramFolder(const QString& folder);

// Interface scale rules, exposed for the shell and for tests.
// trunc(dpi / 96 + 0.01).
double InterfaceScaleFromDpi(double dpi);
// The largest useful scale for an available screen area: the smaller of
// height / 450 and width / 740; 4 without a screen (null).
double InterfaceScaleScreenLimit(const QRect* available);
// The scale interface_scale_set makes of x for a screen limit m.
double InterfaceScaleClamp(double x, double screenLimit);
// The current interface scale (1.0 at start).
double InterfaceScale();

StringType chr(int64_t code);
int64_t ord(StringType str);
StringType base64_decode(StringType str);
StringType clipboard_get_text();
bool clipboard_has_text();
void clipboard_set_text(StringType str);
int64_t current_time();
StringType environment_get_variable(StringType name);
bool is_cpp();
StringType os_get();
int64_t platform_get();
int64_t external_define(const VarArgs& args);
[[noreturn]] void game_end();
void log_message(StringType str);
void show_debug_message(StringType str);
StringType user_directory_get();
StringType projects_directory_get();
StringType skins_directory_get();
StringType drivers_url_get();
double interface_scale_default_get();
double interface_scale_get();
void interface_scale_set(double x);
double interface_scale_max_get();
int64_t thread_get_number();
int64_t thread_get_id();
void thread_task_begin();
void thread_task_end();
void show_message(StringType str);
bool show_question(StringType str);
int64_t show_message_ext(StringType title, StringType text, StringType button1, StringType button2,
                         StringType button3);
bool question_unattended();

}  // namespace CppProject
