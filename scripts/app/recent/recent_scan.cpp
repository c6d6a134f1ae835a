// The projects-folder scan: finds project files the recent list does not
// know yet, in the projects folder and the program's "Projects/" folder (two
// levels of subfolders), and reads their name, author and description from
// the first bytes of each file.
#include "scripts/app/recent/recent.h"

#include "generated/project/objects/object_types.h"
#include "runtime/log/log.h"
#include "runtime/app/shell_globals.h"
#include "runtime/builtins/file_builtins.h"
#include "runtime/core/arr_type.h"
#include "runtime/core/ds_entry.h"
#include "runtime/core/list.h"
#include "runtime/core/script.h"
#include "runtime/core/script_adapter.h"
#include "runtime/core/string_literal.h"
#include "scripts/app/step/app_step.h"
#include "scripts/render/textures/textures.h"

#include <QDir>
#include <QFile>
#include <QSet>
#include <algorithm>
#include <deque>
#include <sys/stat.h>

namespace CppProject {

namespace {

constexpr int64_t FolderLimit = 500;
constexpr int64_t AddLimit = 50;
constexpr int64_t ListLimit = 108;
constexpr int64_t InfoBytes = 8192;

struct Folder {
    QString path;  // ends in a separator
    int depth;
};

bool IsFolder(const QString& path) { return QFileInfo(path).isDir(); }

// Only a regular file is read: a FIFO or a device would block the scan.
bool IsRegularFile(const QString& path) {
    struct stat s;
    return ::stat(QFile::encodeName(path).constData(), &s) == 0 && S_ISREG(s.st_mode);
}

bool IsBlank(QChar c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

}  // namespace

StringType recent_scan_json_string(const StringType& textValue, const StringType& keyValue) {
    const QString text = textValue.ToQString();
    const QString quoted = QLatin1Char('"') + keyValue.ToQString() + QLatin1Char('"');
    int i = text.indexOf(quoted);
    if (i < 0) return StringType();
    i += quoted.size();
    while (i < text.size() && (text[i] == ':' || IsBlank(text[i]))) ++i;
    if (i >= text.size() || text[i] != '"') return StringType();
    QString value;
    for (++i; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == '"') return StringType::FromQString(value);
        if (c == '\\' && i + 1 < text.size()) {
            const QChar e = text[++i];
            if (e == 'n') value += QLatin1Char('\n');
            else if (e == 't') value += QLatin1Char('\t');
            else if (e == 'u') {
                if (text.size() - (i + 1) < 4) return StringType();
                bool ok = false;
                const uint code = text.mid(i + 1, 4).toUInt(&ok, 16);
                value += ok ? QChar(code) : QChar(0);
                i += 4;
            } else value += e;
            continue;
        }
        value += c;
    }
    return StringType();
}

ArrType recent_scan_read_info(const StringType& pathValue) {
    const QString path = pathValue.ToQString();
    if (!IsRegularFile(path)) return ArrType();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return ArrType();
    QByteArray head = file.read(InfoBytes);
    const int zero = head.indexOf('\0');
    if (zero >= 0) head.truncate(zero);
    const QString text = QString::fromUtf8(head);

    int first = 0;
    while (first < text.size() && IsBlank(text[first])) ++first;
    if (first >= text.size() || text[first] != '{' || !text.contains(QStringLiteral("\"format\""))) return ArrType();
    StringType name, author, description;
    const QString marker = QStringLiteral("\"project\"");
    const int at = text.indexOf(marker);
    if (at >= 0) {
        const StringType rest = StringType::FromQString(text.mid(at + marker.size()));
        name = recent_scan_json_string(rest, ZB_LIT("name"));
        author = recent_scan_json_string(rest, ZB_LIT("author"));
        description = recent_scan_json_string(rest, ZB_LIT("description"));
    }
    if (name.ToQString().isEmpty()) name = StringType::FromQString(QFileInfo(path).completeBaseName());
    ArrType info;
    info.Push(VarType(name));
    info.Push(VarType(author));
    info.Push(VarType(description));
    return info;
}

int64_t recent_scan_folders(const ArrType& folders) {
    app& a = AppFor("recent_scan_folders");
    const char* caller = "CppProject::recent_scan_folders";
    List* recent = DsFindList(VarType(a.recent_list));
    List* known = DsFindList(a.recent_known_list);
    if (!recent || !known) FatalError(QStringLiteral("recent_scan_folders: the recent lists do not exist"));

    QSet<QString> seen, knownKeys;
    for (const DsEntry& e : recent->entries)
        if (obj_recent* entry = LiveInstance<obj_recent>(e.value))
            seen.insert(recent_path_key(entry->filename).ToQString());
    for (const DsEntry& e : known->entries) knownKeys.insert(e.value.ToStr().ToQString());

    std::deque<Folder> queue;
    for (int64_t i = 0; i < folders.length; ++i) queue.push_back({folders.Get(i).ToStr().ToQString(), 0});
    QStringList candidates;
    for (int64_t visited = 0; !queue.empty() && visited < FolderLimit; ++visited) {
        const Folder folder = queue.front();
        queue.pop_front();
        if (!IsFolder(folder.path)) continue;
        const QStringList names =
            QDir(folder.path).entryList(QDir::Dirs | QDir::Files | QDir::System | QDir::NoDotAndDotDot, QDir::NoSort);
        for (const QString& name : names) {
            const QString path = folder.path + name;
            if (IsFolder(path)) {
                if (folder.depth < 2) queue.push_back({path + QLatin1Char('/'), folder.depth + 1});
            } else if (QFileInfo(name).suffix().compare(QLatin1String("zbproject"), Qt::CaseInsensitive) == 0 &&
                       name.contains(QLatin1Char('.'))) {
                candidates << path;
            }
        }
    }

    const int64_t budget = std::min<int64_t>(AddLimit, ListLimit - recent->Size());
    int64_t added = 0;
    for (const QString& path : candidates) {
        if (added >= budget) break;
        const QString key = recent_path_key(VarType(StringType::FromQString(path))).ToQString();
        if (seen.contains(key) || knownKeys.contains(key)) continue;
        seen.insert(key);
        const ArrType info = recent_scan_read_info(StringType::FromQString(path));
        if (info.length == 0) {
            StepLog({VarType(ZB_LIT("Not a project, skipped")), VarType(StringType::FromQString(path))}, caller);
            continue;
        }
        obj_recent* entry = NewRecentEntry();
        entry->name = info.Get(0);
        entry->author = info.Get(1);
        entry->description = info.Get(2);
        entry->filename = VarType(StringType::FromQString(path));
        entry->last_opened = VarType(int64_t(-1));
        entry->pinned = VarType(false);
        const StringType picture =
            StringType::FromQString(QFileInfo(path).path() + QStringLiteral("/thumbnail.png"));
        entry->thumbnail = file_exists(picture) ? VarType(texture_create(picture)) : VarType(int64_t(-4));
        recent->Append(VarType(entry->id));
        recent_known_add(entry->filename);
        knownKeys.insert(key);
        StepLog({VarType(ZB_LIT("Found project")), entry->filename}, caller);
        ++added;
    }
    if (!(a.recent_known_loaded > 0)) {
        for (const QString& path : candidates) recent_known_add(VarType(StringType::FromQString(path)));
        a.recent_known_loaded = VarType(int64_t(1));
    }
    if (added > 0) recent_update();
    return added;
}

int64_t recent_scan() {
    app& a = AppFor("recent_scan");
    if (a.test_mode) return 0;
    ArrType folders;
    folders.Push(VarType(a.setting_project_folder));
    const StringType own = StringType::FromQString(working_directory.ToQString() + QStringLiteral("Projects/"));
    if (!(recent_path_key(VarType(own)) == recent_path_key(VarType(a.setting_project_folder)))) folders.Push(VarType(own));
    const bool knownLoaded = a.recent_known_loaded > 0;
    const int64_t found = recent_scan_folders(folders);
    if (found > 0 || !knownLoaded) recent_save();
    if (found > 0)
        CallScriptNamed("toast_new",
                        {VarType(int64_t(0)), Text("alertrecentfound", {VarType(found)}, "CppProject::recent_scan")},
                        "CppProject::recent_scan");
    return found;
}

ZB_SCRIPT(recent_scan_json_string);
ZB_SCRIPT(recent_scan_read_info);
ZB_SCRIPT(recent_scan_folders);
ZB_SCRIPT(recent_scan);

}  // namespace CppProject
