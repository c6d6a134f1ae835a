// file_exists_lib, and the start values of the update check and of the
// remote loading-screen list.
#include "project/objects/app_instance.h"
#include "runtime/natives/files/file_ops.h"
#include "runtime/log/log.h"
#include "runtime/app/shell_globals.h"
#include "runtime/core/script_adapter.h"

#include <QDir>
#include <QFile>

namespace CppProject {

// How often the update check runs (milliseconds) and when it runs next.
double update_check_interval = 0;
double update_check_next = 0;
StringType update_message;

bool file_exists_lib(const StringType& path) { return !path.ToQString().isEmpty() && lib_file_exists(path) > 0; }

void update_startup() {
    app& a = AppFor("update_startup");
    a.update_check_request = -4;
    a.update_download_request = -4;
    a.update_check_manual = false;
    a.update_installed = false;
    a.update_state = StringType();
    a.update_version = VarType(StringType());
    a.update_notes = VarType(StringType());
    a.update_download_url = VarType(StringType());
    a.update_sha256 = StringType();
    a.update_news_url = VarType(StringType());
    update_message = StringType();
    update_check_interval = 21600000;
    update_check_next = 0;
    // What an earlier download left in the temporary folder. This program
    // installs no update over its own files, so the install folder holds no
    // old program or library files to clear.
    if (a.encoder_mode > 0) return;
    const QString temp = temporary_directory.ToQString();
    if (temp.isEmpty()) return;
    QDir(temp + QStringLiteral("update/")).removeRecursively();
    QFile::remove(temp + QStringLiteral("update.zip"));
}

void splash_remote_startup() {
    app& a = AppFor("splash_remote_startup");
    a.splash_remote_folder = StringType::FromQString(temporary_directory.ToQString() + QStringLiteral("Splashes/"));
    a.splash_remote_url = StringType();
    a.splash_remote_list_request = -4;
    a.splash_remote_image_request = -4;
    a.splash_remote_queue = ArrType();
    a.splash_remote_queue_pos = 0;
    a.splash_remote_file = VarType(StringType());
    a.splash_remote_sha256 = VarType(StringType());
}

ZB_SCRIPT(file_exists_lib);
ZB_SCRIPT(update_startup);
ZB_SCRIPT(splash_remote_startup);

}  // namespace CppProject
