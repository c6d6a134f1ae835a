// AppHandler::OnFatalError, the one entry of the fatal path, and the crash
// save it tries first.
#include "runtime/app/fatal_error.h"

#include "generated/project/objects/object_types.h"
#include "runtime/app/app_handler.h"
#include "runtime/app/app_scripts.h"
#include "runtime/app/app_services.h"
#include "runtime/app/error_dialog.h"
#include "runtime/log/log.h"
#include "runtime/core/script_adapter.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cstdio>
#include <unistd.h>

namespace CppProject {

namespace {
bool crashSaveAttempted = false;

QString TextGet(const char* id, const QString& argument) {
    Script* script = ScriptNamed("text_get");
    if (!script) return QString();
    VarType args[2] = {VarType(id), VarType(StringType::FromQString(argument))};
    VarType r = script->Call(AppInstance ? AppInstance->id : -4, -4, VarArgs(args, args + 2));
    return r.storage == VarType::TString ? r.StrRef()->ToQString() : QString();
}
}  // namespace

QString CrashCopyName(const QString& projectFile) {
    const QFileInfo info(projectFile);
    QString name = info.fileName();
    const int dot = name.lastIndexOf('.');
    if (dot > 0) name.truncate(dot);
    return info.absolutePath() + "/" + name + ".crash.zbproject";
}

bool CrashSaveProject(const QString& target) {
    const QString temporary = target + ".tmp";
    bool saved = false;
    try {
        QFile::remove(temporary);
        CallAppScript("project_save_crash", {VarType(StringType::FromQString(temporary))});
        const QFileInfo written(temporary);
        saved = written.exists() && written.size() > 0;
        // rename(2) replaces an existing crash copy in one step.
        if (saved) saved = std::rename(QFile::encodeName(temporary).constData(), QFile::encodeName(target).constData()) == 0;
    } catch (...) {
        saved = false;
    }
    if (!saved) QFile::remove(temporary);
    return saved;
}

bool crash_save_test(StringType pathText) {
    const QString path = pathText.ToQString();
    const bool saved = CrashSaveProject(path);
    if (!saved) QFile::remove(path + ".tmp");
    return saved;
}

ZB_SCRIPT(crash_save_test);


void AppHandler::OnFatalError(const QString& text) {
    if (fatalErrorShown) return;
    fatalErrorShown = true;
    frameTimer.stop();
    QString savedMessage;
    bool encoder = false;
    try {
        encoder = Services::EncoderMode();
    } catch (...) {
    }
    if (!crashSaveAttempted && !encoder && AppInstance && AppInstance->current_screen.ToQString().isEmpty() &&
        AppInstance->project_changed > 0 && AppInstance->project_file.storage == VarType::TString) {
        crashSaveAttempted = true;
        const QString projectFile = AppInstance->project_file.StrRef()->ToQString();
        if (!projectFile.isEmpty()) {
            const QString target = CrashCopyName(projectFile);
            LogWrite("Saving the project after the error to " + target);
            if (CrashSaveProject(target)) {
                LogWrite("Project saved after the error");
                const QString native = QDir::toNativeSeparators(target);
                savedMessage = "Your project was saved to " + native + " before closing.";
                try {
                    const QString translated = TextGet("errorcrashsaved", native);
                    if (!translated.isEmpty() && !translated.startsWith('<')) savedMessage = translated;
                } catch (...) {
                }
            } else {
                QFile::remove(target + ".tmp");
                LogWrite("The project could not be saved after the error");
            }
        }
    }
    if (IsTestRunWithoutDialog()) {
        LogWrite("Closed without the error dialog (test run), exit code 1: " + text);
        LogClose();
        std::fflush(nullptr);
        _exit(1);
    }
    { ErrorDialog dialog(text, savedMessage); }
    QCoreApplication::exit(1);
}

}  // namespace CppProject

