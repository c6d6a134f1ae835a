// Custom Minecraft data: the user's "Custom/" folder, its index entries and
// block textures merged into a copy of the set's index, its files laid over
// the unpacked set, and the fingerprint that tells when they changed.
#include "scripts/minecraft/assets/assets.h"

#include "runtime/log/log.h"
#include "runtime/builtins/core/system_builtins.h"
#include "runtime/core/script_adapter.h"
#include "scripts/minecraft/common/mc_kit.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>
#include <algorithm>

namespace CppProject {

using namespace McKit;

namespace {

const char* const CustomIndex = "custom.zbdata";
const char* const Marker = ".tav_custom";

// Every plain file below a folder, sub-folders included, hidden ones left out.
QStringList FilesBelow(const QString& folder) {
    QStringList files;
    QDirIterator it(folder, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) files.push_back(it.next());
    return files;
}

QString EntryName(const QJsonValue& v) {
    if (!v.isString()) return QString();
    const QString text = v.toString();
    const int space = int(text.indexOf(QLatin1Char(' ')));
    return space < 0 ? text : text.left(space);
}

int EntryFind(const QJsonArray& array, const QString& name) {
    for (int i = 0; i < array.size(); ++i)
        if (EntryName(array[i]) == name) return i;
    return -1;
}

QJsonArray MergeArray(const QJsonArray& set, const QJsonArray& custom) {
    QJsonArray result = set;
    for (const QJsonValue& c : custom) {
        if (c.isObject() && c.toObject().contains(QStringLiteral("name"))) {
            const QString name = c.toObject().value(QStringLiteral("name")).toVariant().toString();
            int at = -1;
            for (int i = 0; i < result.size() && at < 0; ++i)
                if (result[i].isObject() &&
                    result[i].toObject().value(QStringLiteral("name")).toVariant().toString() == name)
                    at = i;
            if (at >= 0) result[at] = c;
            else result.append(c);
        } else if (c.isString()) {
            if (EntryFind(result, EntryName(c)) < 0) result.append(c);
        } else if (!result.contains(c)) {
            result.append(c);
        }
    }
    return result;
}

bool IsAnimated(const QString& png) {
    QFile f(png + QStringLiteral(".mcmeta"));
    if (!f.open(QIODevice::ReadOnly)) return false;
    const QJsonDocument doc = QJsonDocument::fromJson(f.readAll());
    return doc.isObject() && doc.object().value(QStringLiteral("animation")).isObject();
}

bool AddBlockTextures(QJsonObject& index, const QString& custom) {
    const QString root = custom + QStringLiteral("assets/minecraft/textures/");
    if (!QFileInfo(root + QStringLiteral("block")).isDir()) return false;
    QJsonArray still = index.value(QStringLiteral("block_textures")).toArray();
    QJsonArray animated = index.value(QStringLiteral("block_textures_animated")).toArray();
    QStringList files;
    for (const QString& f : FilesBelow(root + QStringLiteral("block")))
        if (f.endsWith(QStringLiteral(".png"), Qt::CaseInsensitive)) files.push_back(f);
    std::sort(files.begin(), files.end());
    bool changed = false;
    for (const QString& file : files) {
        const QString name = file.mid(root.size()).chopped(4);
        const int s = EntryFind(still, name), a = EntryFind(animated, name);
        if (IsAnimated(file)) {
            if (s >= 0) {
                const QJsonValue entry = still.takeAt(s);
                if (a < 0) animated.append(entry);
                changed = true;
            } else if (a < 0) {
                animated.append(name);
                changed = true;
            }
        } else if (s < 0 && a < 0) {
            still.append(name);
            changed = true;
        }
    }
    if (changed) {
        index.insert(QStringLiteral("block_textures"), still);
        index.insert(QStringLiteral("block_textures_animated"), animated);
    }
    return changed;
}

QByteArray ReadMarker(const QString& unzipDir) {
    QFile f(unzipDir + QLatin1String(Marker));
    return f.open(QIODevice::ReadOnly) ? f.readAll().trimmed() : QByteArray();
}

}  // namespace

QByteArray mc_assets_custom_fingerprint(const QString& custom) {
    QStringList lines;
    auto line = [&](const QString& relative, const QFileInfo& info) {
        lines.push_back(relative + QLatin1Char('|') + QString::number(info.size()) + QLatin1Char('|') +
                        QString::number(info.lastModified().toMSecsSinceEpoch()));
    };
    if (QFileInfo(custom + QStringLiteral("assets")).isDir())
        for (const QString& f : FilesBelow(custom + QStringLiteral("assets"))) line(f.mid(custom.size()), QFileInfo(f));
    const QFileInfo index(custom + QLatin1String(CustomIndex));
    if (index.isFile()) line(QLatin1String(CustomIndex), index);
    if (lines.isEmpty()) return QByteArray();
    std::sort(lines.begin(), lines.end());
    return QCryptographicHash::hash(lines.join(QLatin1Char('\n')).toUtf8(), QCryptographicHash::Sha1).toHex();
}

StringType mc_assets_custom_dir() {
    const QString folder = mc_assets_user_dir().ToQString() + QStringLiteral("Custom/");
    QDir().mkpath(folder + QStringLiteral("assets/minecraft/textures/block"));
    const QFileInfo source(ProgramFolder() + QStringLiteral("Data/MinecraftCustom.txt"));
    const QFileInfo copy(folder + QStringLiteral("README.txt"));
    if (source.exists() && (!copy.exists() || copy.lastModified() < source.lastModified())) {
        QFile::remove(copy.filePath());
        QFile::copy(source.filePath(), copy.filePath());
    }
    return Str(folder);
}

StringType mc_assets_custom_zbdata(const StringType& indexPath, const StringType& customDir, const StringType& merged) {
    const QString custom = customDir.ToQString();
    const QString customFile = custom + QLatin1String(CustomIndex);
    const bool hasCustom = QFileInfo(customFile).isFile();
    if (!hasCustom && !QFileInfo(custom + QStringLiteral("assets/minecraft/textures/block")).isDir()) return indexPath;

    QFile indexFile(indexPath.ToQString());
    if (!indexFile.open(QIODevice::ReadOnly)) return indexPath;
    const QJsonDocument indexDoc = QJsonDocument::fromJson(indexFile.readAll());
    if (!indexDoc.isObject()) return indexPath;
    QJsonObject index = indexDoc.object();

    bool read = false;
    if (hasCustom) {
        QFile f(customFile);
        QJsonParseError error{};
        const QJsonDocument doc = f.open(QIODevice::ReadOnly) ? QJsonDocument::fromJson(f.readAll(), &error) : QJsonDocument();
        if (!doc.isObject()) {
            LogWarningAt(QStringLiteral("Custom Minecraft data: %1 can't be read (%2 at %3), left out")
                             .arg(customFile, error.errorString())
                             .arg(error.offset),
                         "CppProject::mc_assets_custom_zbdata", __LINE__);
        } else {
            read = true;
            const QJsonObject c = doc.object();
            static const QStringList ignored = {QStringLiteral("version"), QStringLiteral("format"), QStringLiteral("patch"),
                                                QStringLiteral("block_sheet_size"), QStringLiteral("block_animated_sheet_size"),
                                                QStringLiteral("item_sheet_size")};
            for (auto it = c.begin(); it != c.end(); ++it) {
                if (ignored.contains(it.key())) continue;
                if (!index.contains(it.key())) {
                    index.insert(it.key(), it.value());
                } else if (index.value(it.key()).isArray() && it.value().isArray()) {
                    index.insert(it.key(), MergeArray(index.value(it.key()).toArray(), it.value().toArray()));
                } else if (index.value(it.key()).isObject() && it.value().isObject()) {
                    QJsonObject target = index.value(it.key()).toObject();
                    const QJsonObject members = it.value().toObject();
                    for (auto m = members.begin(); m != members.end(); ++m) target.insert(m.key(), m.value());
                    index.insert(it.key(), target);
                }
            }
        }
    }
    const bool textures = AddBlockTextures(index, custom);
    if (!read && !textures) return indexPath;
    const QString out = merged.ToQString();
    QDir().mkpath(QFileInfo(out).absolutePath());
    QFile file(out);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) return indexPath;
    file.write(QJsonDocument(index).toJson(QJsonDocument::Compact));
    return merged;
}

bool mc_assets_custom_changed(const StringType& unzipDir, const StringType& custom) {
    return ReadMarker(unzipDir.ToQString()) != mc_assets_custom_fingerprint(custom.ToQString());
}

int64_t mc_assets_custom_apply(const StringType& unzipDir, const StringType& customDir) {
    const QString unzip = unzipDir.ToQString(), custom = customDir.ToQString();
    int64_t count = 0;
    if (QFileInfo(custom + QStringLiteral("assets")).isDir())
        for (const QString& f : FilesBelow(custom + QStringLiteral("assets"))) {
            const QString target = unzip + f.mid(custom.size());
            QDir().mkpath(QFileInfo(target).absolutePath());
            QFile::remove(target);
            if (QFile::copy(f, target)) ++count;
        }
    const QByteArray fingerprint = mc_assets_custom_fingerprint(custom);
    QFile marker(unzip + QLatin1String(Marker));
    if (fingerprint.isEmpty()) {
        marker.remove();
    } else if (marker.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        marker.write(fingerprint);
    }
    return count;
}

ZB_SCRIPT(mc_assets_custom_dir);
ZB_SCRIPT(mc_assets_custom_zbdata);
ZB_SCRIPT(mc_assets_custom_changed);
ZB_SCRIPT(mc_assets_custom_apply);

}  // namespace CppProject
