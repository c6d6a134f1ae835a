// Finding installed Minecraft game versions: the launchers' game folders, a
// client archive or a folder the user names; and the folder dialog.
#include "scripts/minecraft/setup/setup.h"

#include "runtime/builtins/file_builtins.h"
#include "runtime/core/script_adapter.h"
#include "scripts/minecraft/setup/zip_reader.h"
#include "scripts/minecraft/versions/mc_version.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QSet>
#include <algorithm>

namespace CppProject {

namespace {

QString JsonText(const QJsonObject& object, const char* key) {
    const QJsonValue v = object.value(QLatin1String(key));
    return v.isString() ? v.toString() : QString();
}

QStringList SubFolders(const QString& folder) {
    return QDir(folder).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
}

}  // namespace

QStringList mc_launcher_dirs() {
    const QString chosen = QProcessEnvironment::systemEnvironment().value(QStringLiteral("ZB_MC_LAUNCHER_DIR"));
    if (!chosen.isEmpty()) return {chosen};
    const QString home = QDir::homePath();
    return {home + QStringLiteral("/.minecraft"), home + QStringLiteral("/PrismLauncher"),
            home + QStringLiteral("/MultiMC")};
}

void mc_game_dir_scan(const QString& gameDir, QList<McInstall>& installs) {
    const QString game = QDir::cleanPath(gameDir);
    const QDir versions(gameDir + QStringLiteral("/versions"));
    for (const QString& v : SubFolders(versions.path())) {
        const QString folder = versions.absoluteFilePath(v) + QLatin1Char('/');
        const QString jar = folder + v + QStringLiteral(".jar");
        if (!QFileInfo(jar).isFile()) continue;
        QString released;
        QFile json(folder + v + QStringLiteral(".json"));
        if (json.open(QIODevice::ReadOnly))
            released = JsonText(QJsonDocument::fromJson(json.readAll()).object(), "releaseTime");
        installs.push_back({v, QDir::cleanPath(jar), released, game});
    }
    const QDir libraries(gameDir + QStringLiteral("/libraries/com/mojang/minecraft"));
    for (const QString& v : SubFolders(libraries.path())) {
        const QString jar = libraries.absoluteFilePath(v) + QStringLiteral("/minecraft-") + v + QStringLiteral("-client.jar");
        if (QFileInfo(jar).isFile()) installs.push_back({v, QDir::cleanPath(jar), QString(), game});
    }
}

QString mc_jar_version_name(const QString& path) {
    ZipArchiveReader reader;
    QString error;
    QByteArray bytes;
    if (mc_zip_open(reader, path, error) && reader.Read(QStringLiteral("version.json"), bytes)) {
        const QJsonObject version = QJsonDocument::fromJson(bytes).object();
        QString name = JsonText(version, "id");
        if (name.isEmpty()) name = JsonText(version, "name");
        if (!name.isEmpty()) return name;
    }
    QString name = QFileInfo(path).completeBaseName();
    name.remove(QRegularExpression(QStringLiteral("^minecraft-")));
    name.remove(QRegularExpression(QStringLiteral("-client$")));
    return name;
}

ArrType mc_installs_find(const StringType& pathText) {
    const QString path = pathText.ToQString();
    QList<McInstall> found;
    const QFileInfo info(path);
    if (path.isEmpty()) {
        for (const QString& game : mc_launcher_dirs()) mc_game_dir_scan(game, found);
    } else if (info.isFile()) {
        found.push_back({mc_jar_version_name(path), QDir::cleanPath(path), QString(), info.absolutePath()});
    } else if (info.isDir()) {
        mc_game_dir_scan(path, found);
        const QDir folder(path);
        for (const QFileInfo& jar : folder.entryInfoList({QStringLiteral("*.jar")}, QDir::Files, QDir::Name)) {
            const QString clean = QDir::cleanPath(jar.absoluteFilePath());
            found.push_back({mc_jar_version_name(clean), clean, QString(), QDir::cleanPath(path)});
        }
        for (const QFileInfo& sub : folder.entryInfoList(QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot, QDir::NoSort))
            if (sub.fileName() == QLatin1String(".minecraft") || sub.fileName() == QLatin1String("minecraft"))
                mc_game_dir_scan(sub.absoluteFilePath(), found);
    }

    // Newest first by the first word of the name; equal names keep their order.
    std::stable_sort(found.begin(), found.end(), [](const McInstall& a, const McInstall& b) {
        return mc_version_order(a.name.section(QLatin1Char(' '), 0, 0), b.name.section(QLatin1Char(' '), 0, 0)) == 1;
    });
    ArrType rows;
    QSet<QString> seen;
    for (const McInstall& install : found) {
        const QString key = QFileInfo(install.jar).absoluteFilePath().toLower();
        if (seen.contains(key)) continue;
        seen.insert(key);
        ArrType row;
        for (const QString* text : {&install.name, &install.jar, &install.game_dir, &install.release_time})
            row.Push(VarType(StringType::FromQString(*text)));
        rows.Push(VarType(std::move(row)));
    }
    return rows;
}

StringType mc_dialog_folder(const StringType& title) { return get_open_folder(title); }

ZB_SCRIPT(mc_installs_find);
ZB_SCRIPT(mc_dialog_folder);

}  // namespace CppProject
