// Zip archives: extraction into an emptied folder, and the search of the
// extracted files for a project, library object or model.
#include "scripts/app/lib/file_lib.h"

#include "runtime/app/shell_globals.h"
#include "runtime/app/zip.h"
#include "runtime/builtins/file_builtins.h"
#include "runtime/core/script_adapter.h"
#include "runtime/log/log.h"
#include "runtime/natives/files/file_ops.h"
#include "scripts/app/log/app_log.h"

#include <QDir>
#include <QFileInfo>

namespace CppProject {

namespace {

QString ExtractionFolder() { return temporary_directory.ToQString() + QStringLiteral("unzip/"); }

// Only a folder strictly inside the program's temporary folder is ever
// emptied: never "", "/", a relative path or a folder outside it.
bool MayEmpty(const QString& folder) {
    const QString temp = temporary_directory.ToQString();
    if (folder.isEmpty() || temp.isEmpty() || QDir::isRelativePath(folder) || QDir::isRelativePath(temp)) return false;
    const QString cleanTemp = QDir::cleanPath(temp) + QLatin1Char('/');
    const QString clean = QDir::cleanPath(folder) + QLatin1Char('/');
    return clean.startsWith(cleanTemp) && clean.size() > cleanTemp.size();
}

// The first file matching the extension list in the folder, then in the
// base-name folder inside it.
QString FindIn(const QString& folder, const QString& baseName, const QString& extensions) {
    for (const QString& place : {folder, folder + baseName + QLatin1Char('/')}) {
        const QStringList found = FileFind(place, extensions);
        if (!found.isEmpty()) return found.first();
    }
    return QString();
}

StringType Existing(const QString& path) {
    return !path.isEmpty() && QFileInfo(path).isFile() ? StringType::FromQString(path) : StringType();
}

}  // namespace

double unzip(const VarType& source, const VarType& destination) {
    QString folder = FileOps::ScriptPath(destination.ToStr());
    if (!folder.endsWith(QLatin1Char('/'))) folder += QLatin1Char('/');
    if (MayEmpty(folder)) {
        lib_directory_delete(StringType::FromQString(folder));
    } else if (QFileInfo(folder).isDir() && !QDir(folder).isEmpty()) {
        // A folder elsewhere is extracted into as it is, never emptied.
        LogWarningAt(QStringLiteral("Not emptied before unzipping (outside the temporary folder): ") + folder,
                     "CppProject::unzip", __LINE__);
    }
    lib_directory_create(StringType::FromQString(folder));
    VarType line[] = {VarType("Unzipping"), source, VarType(StringType::FromQString(folder))};
    log(VarArgs(line, line + 3));
    const double result = lib_unzip(source.ToStr(), StringType::FromQString(folder));
    LogWrite(QStringLiteral("Unzip result %1: 1 all files were extracted, 0 some, -1 none").arg(result));
    return result;
}

StringType unzip_asset(const VarType& source) {
    const QString base = QFileInfo(source.ToStr().ToQString()).completeBaseName();
    const QString folder = ExtractionFolder();
    unzip(source, VarType(StringType::FromQString(folder)));
    QString found = FindIn(folder, base, QStringLiteral(".zbproject;.zbproj;.zbani;"));
    if (found.isEmpty()) found = FindIn(folder, base, QStringLiteral(".zbobject;.zbparticles;.object;.particles;.json;"));
    return Existing(found);
}

StringType unzip_model(const VarType& source) {
    const QString base = QFileInfo(source.ToStr().ToQString()).completeBaseName();
    const QString folder = ExtractionFolder();
    unzip(source, VarType(StringType::FromQString(folder)));
    for (const QString& place : {folder, folder + base + QLatin1Char('/'), folder + QStringLiteral("assets/minecraft/models/item/"),
                                 folder + QStringLiteral("assets/minecraft/models/block/")}) {
        const QStringList found = FileFind(place, QStringLiteral(".json;"));
        if (!found.isEmpty()) return Existing(found.first());
    }
    return StringType();
}

ZB_SCRIPT(unzip, [] { return VarType(StringType::FromQString(temporary_directory.ToQString() + QStringLiteral("unzip/"))); });
ZB_SCRIPT(unzip_asset);
ZB_SCRIPT(unzip_model);

}  // namespace CppProject
