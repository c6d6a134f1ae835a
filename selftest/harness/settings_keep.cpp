// phys_settings_keep: a self-test run keeps the user's settings file aside
// (its contents and SHA-256) so that the run's end can put it back.
#include "project/objects/app_instance.h"
#include "runtime/app/shell_globals.h"
#include "runtime/core/script.h"
#include "runtime/core/script_adapter.h"

#include <QCryptographicHash>
#include <QFile>

namespace CppProject {

struct KeptSettings {
    bool kept = false;
    QByteArray contents;
    QByteArray sha256;
    QString path;
};
KeptSettings keptSettings;

void phys_settings_keep() {
    if (!AppFor("phys_settings_keep").test_mode) return;
    keptSettings = KeptSettings();
    keptSettings.path = working_directory.ToQString() + QStringLiteral("Data/settings.zbdata");
    QFile file(keptSettings.path);
    if (file.open(QIODevice::ReadOnly)) {
        keptSettings.contents = file.readAll();
        keptSettings.sha256 = QCryptographicHash::hash(keptSettings.contents, QCryptographicHash::Sha256);
        keptSettings.kept = true;
    }
    CallScriptNamed("log",
                    {VarType("Self-test"), VarType("settings file kept"),
                     VarType(keptSettings.kept ? StringType::FromQString(keptSettings.path) : StringType::FromQString(QStringLiteral("none")))},
                    "phys_settings_keep");
}

ZB_SCRIPT(phys_settings_keep);

}  // namespace CppProject
