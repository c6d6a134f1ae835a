// The data-folder rule: beside the program when writable, else per user.
#include "runtime/app/data_folder.h"

#include <QCoreApplication>
#include <QDir>
#include <QStandardPaths>
#include <QTemporaryFile>

namespace CppProject {

namespace {
// Asks the file system itself: permission bits alone miss read-only mounts.
bool FolderWritable(const QString& folder) {
    QTemporaryFile probe(folder + "/.write_probe_XXXXXX");
    return probe.open();
}
}  // namespace

QString UserRootFolder(const QString& programFolder, const QString& appDataFolder) {
    QString program = programFolder.isEmpty() ? QCoreApplication::applicationDirPath() : programFolder;
    while (program.endsWith('/') && program.size() > 1) program.chop(1);
    if (FolderWritable(program)) return program + "/";
    QString appData = appDataFolder;
    if (appData.isEmpty()) {
        const QStringList locations = QStandardPaths::standardLocations(QStandardPaths::AppDataLocation);
        appData = locations.isEmpty() ? QDir::homePath() + "/.local/share/Tav Razezud" : locations.first();
    }
    while (appData.endsWith('/') && appData.size() > 1) appData.chop(1);
    return appData + "/";
}

}  // namespace CppProject
