// Taskbar progress, flashing, beeps and the test-run answer of dialogs.
#include "runtime/app/dialog_service.h"

#include "runtime/app/app_handler.h"
#include "runtime/app/app_window.h"
#include "runtime/log/log.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QPushButton>

#include <cmath>

namespace CppProject {

namespace {
TaskbarProgress taskbar;
SystemSound lastSound = SystemSound::Ok;
}  // namespace

const TaskbarProgress& TaskbarProgressNow() { return taskbar; }
SystemSound LastSystemSound() { return lastSound; }

double window_taskbar_progress_value_set_native(double fraction) {
    const double completed = std::trunc(fraction * 1000);
    taskbar.completed = completed > 0 && std::isfinite(completed) ? uint64_t(std::min(completed, 1.8e19)) : 0;
    return 0;
}

double window_taskbar_progress_state_set_native(double state) {
    switch (int64_t(std::trunc(std::isfinite(state) ? state : 0))) {
        case 1: taskbar.state = TaskbarState::Indeterminate; break;
        case 2: taskbar.state = TaskbarState::Normal; break;
        case 4: taskbar.state = TaskbarState::Error; break;
        case 8: taskbar.state = TaskbarState::Paused; break;
        default: taskbar.state = TaskbarState::None; break;
    }
    return 0;
}

double window_flash_native() {
    if (appHandler && appHandler->mainWindow && qobject_cast<QApplication*>(QCoreApplication::instance()))
        QApplication::alert(appHandler->mainWindow, 0);
    return 0;
}

double window_beep_native(double kind) {
    switch (int64_t(std::trunc(std::isfinite(kind) ? kind : 0))) {
        case 1: lastSound = SystemSound::Error; break;
        case 2: lastSound = SystemSound::Question; break;
        case 3: lastSound = SystemSound::Warning; break;
        case 4: lastSound = SystemSound::Information; break;
        default: lastSound = SystemSound::Ok; break;
    }
    // The desktop offers one system sound here.
    if (qobject_cast<QApplication*>(QCoreApplication::instance())) QApplication::beep();
    return 0;
}

double window_maximize_native(const StringType&) { return 0; }
double window_set_focus_native(const StringType&) { return 0; }

int DialogTestRunAnswer(QDialog& dialog) {
    auto* box = qobject_cast<QMessageBox*>(&dialog);
    const QString text = box && !box->text().isEmpty() ? box->text() : dialog.windowTitle();
    LogWrite(QStringLiteral("Dialog not shown in a test run: ") + text.simplified());
    if (!box) return QDialog::Rejected;
    QAbstractButton* answer = box->defaultButton() ? static_cast<QAbstractButton*>(box->defaultButton())
                                                   : box->escapeButton();
    if (!answer && box->buttons().size() == 1) answer = box->buttons().first();  // a lone button is the answer
    if (!answer) return QDialog::Rejected;
    const QMessageBox::StandardButton standard = box->standardButton(answer);
    return standard != QMessageBox::NoButton ? int(standard) : int(QDialog::Rejected);
}

}  // namespace CppProject
