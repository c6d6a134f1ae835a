// Window services the scripts reach directly: taskbar progress (kept, shown
// nowhere on this desktop), window flashing and system beeps, two natives
// without effect; and the automatic answer of modal dialogs in test runs.
#pragma once

#include "runtime/core/string_type.h"

#include <cstdint>

class QDialog;

namespace CppProject {

enum class TaskbarState { None, Indeterminate, Normal, Error, Paused };
struct TaskbarProgress {
    uint64_t completed = 0;  // of 1000
    TaskbarState state = TaskbarState::None;
};
// The main window's taskbar progress as last set.
const TaskbarProgress& TaskbarProgressNow();

enum class SystemSound { Ok, Error, Question, Warning, Information };
// The sound the last window_beep_native asked for.
SystemSound LastSystemSound();

// Each returns 0.
double window_taskbar_progress_value_set_native(double fraction);  // completed = fraction x 1000
double window_taskbar_progress_state_set_native(double state);     // 1, 2, 4, 8; else none
double window_flash_native();
double window_beep_native(double kind);  // 1 error, 2 question, 3 warning, 4 information
double window_maximize_native(const StringType& handle);
double window_set_focus_native(const StringType& handle);

// A test run's answer to a modal dialog that is not shown: logs "Dialog not
// shown in a test run: " and the dialog's text (a message box's text, else
// its title), and gives the button a user pressing Enter would get (a
// message box's default button, else its escape button, else its only
// button), or Rejected.
int DialogTestRunAnswer(QDialog& dialog);

}  // namespace CppProject
