// Installing an update archive over the running program: finding the build
// in the extracted archive, the questions, the backup, the write test, the
// replacement of the program files and the start of the new program.
#include "scripts/app/update/update.h"
#include "scripts/app/update/update_kit.h"

#include "project/objects/app_instance.h"
#include "runtime/app/window_builtins.h"
#include "runtime/builtins/file_builtins.h"
#include "runtime/builtins/sound_instance.h"
#include "runtime/builtins/update_natives.h"
#include "runtime/builtins/core/system_builtins.h"
#include "runtime/core/script_adapter.h"
#include "runtime/natives/files/file_ops.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>

namespace CppProject {

namespace {

StringType Str(const QString& text) { return StringType::FromQString(text); }

// The folder of the running program, without its final "/", and the
// running program's file name.
QString InstallFolder() { return QDir::cleanPath(ProgramFolder()); }
QString OwnName() {
    const QString path = QCoreApplication::instance() ? program_file_get().ToQString()
                                                      : QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath();
    return QFileInfo(path).fileName();
}

// A version text made one safe file-name piece: no folder separators, no
// characters the file system or a shell treats specially, no control
// characters, no leading dots, at most 64 characters.
QString SafeVersion(const QString& version) {
    QString safe;
    for (const QChar c : version) {
        if (c.unicode() < 0x20 || c.unicode() == 0x7f) continue;
        safe += QStringLiteral("/\\:*?\"<>|").contains(c) ? QChar(QLatin1Char('_')) : c;
    }
    while (safe.startsWith(QLatin1Char('.'))) safe.remove(0, 1);
    return safe.left(64).trimmed();
}

bool Failed(app& a, const char* messageId, bool box) {
    a.update_state = StringType::FromCStr("error");
    a.update_error = UpdateKit::Text(messageId);
    if (box) UpdateKit::Call("error", {VarType(messageId)});
    return false;
}

// The three-button box of the installer; 0, 1 or 2 (2 also for Escape).
int64_t Ask3(const char* textId, const VarType& value, const char* yes, const char* no) {
    return UpdateKit::Call("show_message_ext", {VarType("Tav Razezud"), UpdateKit::Text(textId, value),
                                                UpdateKit::Text(yes), UpdateKit::Text(no),
                                                UpdateKit::Text("questioncancel")})
        .ToInt();
}

}  // namespace

StringType update_find_exe(const VarType& folderValue) {
    const QDir folder(FileOps::ScriptPath(folderValue.ToStr()));
    const QString own = OwnName().toLower();
    for (const QFileInfo& entry : folder.entryInfoList(QDir::Files | QDir::Hidden | QDir::System, QDir::NoSort))
        if (entry.isFile() && !entry.isSymLink() && entry.isExecutable() && entry.fileName().toLower() == own)
            return Str(entry.fileName());
    return StringType();
}

StringType update_find_root(const VarType& folderValue) {
    QString folder = FileOps::ScriptPath(folderValue.ToStr());
    if (!folder.endsWith(QLatin1Char('/'))) folder += QLatin1Char('/');
    auto isRoot = [](const QString& f) {
        return QFileInfo(f + QStringLiteral("Data")).isDir() && !update_find_exe(VarType(Str(f))).ToQString().isEmpty();
    };
    if (isRoot(folder)) return Str(folder);
    for (const QString& name : QDir(folder).entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden, QDir::NoSort))
        if (isRoot(folder + name + QLatin1Char('/'))) return Str(folder + name + QLatin1Char('/'));
    return StringType();
}

StringType update_backup_dir(const VarType& version) {
    const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH-mm"));
    return Str(InstallFolder() + QStringLiteral("/Backups/") + QLatin1String(UpdateProgramVersion) +
               QStringLiteral(" before ") + SafeVersion(version.ToStr().ToQString()) + QLatin1Char(' ') + stamp);
}

bool update_install(const VarArgs& args) {
    app& a = AppFor("update_install");
    const StringType archive = args.Count() > 0 ? args[0].ToStr() : StringType();
    VarType version = args.Count() > 1 ? args[1] : VarType(StringType());
    const bool onExit = args.Count() > 2 && args[2].ToBool();
    const bool interactive = !onExit;

    if (archive.ToQString().isEmpty() || lib_file_exists(archive) == 0) return Failed(a, "errorupdatefile", false);
    if (version.ToStr().ToQString().isEmpty())
        version = VarType(Str(QFileInfo(archive.ToQString()).completeBaseName()));
    if (interactive && UpdateKit::Call("question", {UpdateKit::Text("questionupdateinstall", version)}).ToReal() == 0)
        return false;

    StringType backup;
    if (interactive) {
        const StringType folder = update_backup_dir(version);
        const int64_t answer = Ask3("questionupdatebackup", VarType(folder), "questionupdatebackupyes", "questionupdatebackupno");
        if (answer == 0) {
            backup = folder;
            a.setting_update_backup = true;
        } else if (answer == 1) {
            a.setting_update_backup = false;
        } else {
            return false;
        }
    } else if (a.setting_update_backup) {
        backup = update_backup_dir(version);
    }
    // A backup of the projects folder into a folder inside it would copy
    // itself without end; the projects folder may not hold the installation.
    const QString projects = QDir::cleanPath(a.setting_project_folder.ToQString());
    if (!backup.ToQString().isEmpty() && !projects.isEmpty() &&
        (QDir::cleanPath(InstallFolder()) + QLatin1Char('/')).startsWith(projects + QLatin1Char('/'))) {
        UpdateKit::Log({VarType("Update not installed, the projects folder holds the program"), VarType(Str(projects))});
        return Failed(a, "errorupdateaccess", interactive);
    }

    // The downloaded archive is installed only while it still matches the
    // SHA-256 its signed entry named, tested right before it is extracted; a
    // file the user chose is their own.
    const bool downloaded = QFileInfo(archive.ToQString()).absoluteFilePath() ==
                            QFileInfo(UpdateKit::TempFolder() + QStringLiteral("update.zip")).absoluteFilePath();
    if (downloaded &&
        (a.update_sha256.ToQString().isEmpty() || file_sha256(archive).ToQString() != a.update_sha256.ToQString())) {
        UpdateKit::Log({VarType("Update archive does not match its SHA-256"), VarType(archive)});
        return Failed(a, "errorupdatefile", interactive);
    }
    UpdateKit::Log({VarType("Extracting update"), VarType(archive)});
    const StringType extractTo = Str(UpdateKit::TempFolder() + QStringLiteral("update/"));
    StringType root;
    if (UpdateKit::Call("unzip", {VarType(archive), VarType(extractTo)}).ToReal() > 0)
        root = update_find_root(VarType(extractTo));
    if (root.ToQString().isEmpty()) {
        UpdateKit::Log({VarType("No Tav Razezud build found in"), VarType(archive)});
        return Failed(a, "errorupdatefile", interactive);
    }
    const StringType exe = update_find_exe(VarType(root));
    const QString install = InstallFolder();
    UpdateKit::Log({VarType("Update found"), VarType(Str(root.ToQString() + exe.ToQString())), VarType("install to"),
                    VarType(Str(install))});

    const StringType probe = Str(install + QStringLiteral("/update_test.tmp"));
    const int64_t file = file_text_open_write(probe);
    if (file < 0) return Failed(a, "errorupdateaccess", interactive);
    file_text_close(VarType(file));
    lib_file_delete(probe);

    if (interactive) {
        if (a.project_changed >= 1) {
            const int64_t answer = Ask3("questionconfirmexit", a.project_name, "questionsave", "questiondontsave");
            if (answer == 0)
                UpdateKit::Call("project_save", {});
            else if (answer == 1)
                a.project_changed = 0;
            else
                return false;
            if (a.project_changed >= 1) return false;
        }
        UpdateKit::Call("settings_save", {});
    }

    UpdateKit::Log({VarType("Installing update"), VarType(root), VarType("to"), VarType(Str(install)), VarType("backup"),
                    VarType(backup)});
    const StringType problem = update_apply_files(root, Str(install), backup, a.setting_project_folder);
    if (!problem.ToQString().isEmpty()) {
        UpdateKit::Log({VarType("Update could not be installed"), VarType(problem)});
        a.update_state = StringType::FromCStr("error");
        a.update_error = UpdateKit::Text("errorupdateinstall", VarType(problem));
        if (interactive) {
            window_set_caption(UpdateKit::Text("errorupdateinstallcaption").ToStr());
            audio_play_file(Str(InstallFolder() + QStringLiteral("/Data/Audio/error.ogg")), false, 1, 0);
            show_message(a.update_error.ToStr());
            window_set_caption(StringType());
        }
        return false;
    }
    a.update_installed = true;
    if (interactive) {
        // A new program that does not start is reported; the running one
        // stays open so the user is not left with nothing.
        if (!update_start_program(Str(install + QLatin1Char('/') + exe.ToQString()), Str(install))) {
            UpdateKit::Log({VarType("Could not start the updated program"), VarType(exe)});
            a.update_error = UpdateKit::Text("errorupdatestart");
            show_message(a.update_error.ToStr());
            return true;
        }
        game_end();
    }
    return true;
}

void action_update_install() {
    app& a = AppFor("action_update_install");
    if (!a.update_state.EqualCStr("downloaded")) return;
    VarType args[] = {VarType(Str(UpdateKit::TempFolder() + QStringLiteral("update.zip"))), a.update_version,
                      VarType(false)};
    update_install(VarArgs(args, args + 3));
}

void action_update_from_file() {
    const VarType filter(Str(UpdateKit::Text("filedialogopenupdate").ToStr().ToQString() + QStringLiteral(" (*.zip)|*.zip;")));
    const VarType path = UpdateKit::Call(
        "file_dialog_open", {filter, VarType(StringType()), VarType(StringType()), UpdateKit::Text("filedialogopenupdatecaption")});
    if (path.ToStr().ToQString().isEmpty()) return;
    VarType args[] = {path, VarType(StringType()), VarType(false)};
    update_install(VarArgs(args, args + 3));
}

ZB_SCRIPT(update_find_exe);
ZB_SCRIPT(update_find_root);
ZB_SCRIPT(update_backup_dir);
ZB_SCRIPT(update_install);
ZB_SCRIPT(action_update_install);
ZB_SCRIPT(action_update_from_file);
ZB_SCRIPT(update_apply_files);
ZB_SCRIPT(update_remove_old);
ZB_SCRIPT(legacy_libraries_remove);
ZB_SCRIPT(update_start_program);

}  // namespace CppProject
