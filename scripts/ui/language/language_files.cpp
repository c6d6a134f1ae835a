// Language files: the ".zblanguage" JSON format with its groups, the older
// line format, the error messages for unreadable files and the report of the
// texts a translation lacks.
#include "scripts/ui/language/language_files.h"

#include "runtime/log/log.h"
#include "runtime/builtins/ds_builtins.h"
#include "runtime/builtins/interface_text.h"
#include "runtime/builtins/json_builtins.h"
#include "runtime/builtins/core/system_builtins.h"
#include "runtime/builtins/core/value_builtins.h"
#include "runtime/core/map.h"
#include "runtime/core/script_adapter.h"

#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <algorithm>

namespace CppProject {

namespace {

Map* FindMap(int64_t id) { return static_cast<Map*>(Asset::Find(id, AssetKey(AssetKind::Map))); }

}  // namespace

void language_load_map(StringType prefixText, int64_t document, int64_t map) {
    const QString prefix = prefixText.ToQString();
    Map* source = FindMap(document);
    Map* target = FindMap(map);
    if (!source || !target) return;
    source->ForEachPair([&](const VarType& key, const DsEntry& entry) {
        const QString k = string(key).ToQString();
        if (k.contains(u'/')) {
            QString group = k;
            group.remove(group.indexOf(u'/'), 1);
            // A group whose value is not a map contributes nothing.
            if (entry.marker == DsMarker::NestedMap)
                language_load_map(StringType::FromQString(prefix + group), entry.value.ToInt(), map);
            return;
        }
        target->Set(VarType(StringType::FromQString(prefix + k)), DsEntry{entry.value, 0});
    });
}

void language_load_legacy(StringType path, int64_t map) {
    Map* target = FindMap(map);
    QFile file(path.ToQString());
    if (!target || !file.exists() || !file.open(QIODevice::ReadOnly)) return;
    const QString content = QString::fromUtf8(file.readAll());
    for (QString line : content.split(u'\n')) {
        if (line.endsWith(u'\r')) line.chop(1);
        const int p = line.indexOf(u':');
        if (p < 0) continue;
        target->Set(VarType(StringType::FromQString(line.left(p))),
                    DsEntry{VarType(StringType::FromQString(line.mid(p + 2))), 0});
    }
}

namespace {

// Whether the first character after white space (and a byte order mark)
// opens an object.
bool TopLevelIsObject(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return false;
    QByteArray head = file.read(3);
    if (head.startsWith("\xEF\xBB\xBF")) head.remove(0, 3);
    char c = 0;
    while (true) {
        if (!head.isEmpty()) {
            c = head[0];
            head.remove(0, 1);
        } else if (!file.getChar(&c)) {
            return false;
        }
        if (c != ' ' && c != '\t' && c != '\r' && c != '\n') return c == '{';
    }
}

void LanguageError(const QString& message) {
    LogWrite(message);
    show_message(StringType::FromQString(message));
}

}  // namespace

void language_load(StringType path, int64_t map, bool skipReport) {
    const QString file = path.ToQString();
    LogWrite(QStringLiteral("Loading language file: ") + file);
    Map* target = FindMap(map);
    if (target) target->Clear();
    text_cache_clear();
    const int slash = file.lastIndexOf(u'/');
    const int dot = file.lastIndexOf(u'.');
    const QString ext = dot > slash ? file.mid(dot) : QString();
    if (ext != QStringLiteral(".zblanguage")) {
        language_load_legacy(path, map);
    } else {
        // A missing file (a stored language deleted since) is logged, not
        // shown: a message box at every start helps no one. The map stays
        // empty, so the English texts answer.
        if (!QFileInfo::exists(file)) {
            LogWrite(QStringLiteral("An error occurred while reading the language file:\nCould not convert.\n") +
                     QStringLiteral("The file does not exist: ") + file + QStringLiteral("; the English texts are used."));
            return;
        }
        const int64_t document = json_load(path, VarType());
        if (!FindMap(document)) {
            LanguageError(QStringLiteral("An error occured while reading the language file:\n") +
                          JsonErrorText().ToQString());
            return;
        }
        // The reader answers a top-level array with an empty object; a
        // language file must be an object.
        if (!TopLevelIsObject(file)) {
            ds_map_destroy(document);
            LanguageError(QStringLiteral("An error occured while reading the language file:\n") +
                          QStringLiteral("The file does not hold a JSON object"));
            return;
        }
        language_load_map(StringType(), document, map);
        ds_map_destroy(document);
    }
    text_cache_clear();

    Map* english = FindMap(languageMaps.english);
    if (skipReport || map == languageMaps.english || !english || !target) return;
    QStringList missing;
    english->ForEachPair([&](const VarType& key, const DsEntry&) {
        if (!target->Exists(key)) missing.append(string(key).ToQString());
    });
    if (missing.isEmpty()) return;
    std::sort(missing.begin(), missing.end());
    QString report = QStringLiteral("The following texts are missing in the translation and will display as English:\n");
    for (const QString& id : missing) {
        QString text = string(english->Find(VarType(StringType::FromQString(id)))).ToQString();
        text.replace(u'\n', QStringLiteral("\\n"));
        report += id + QStringLiteral(": ") + text + u'\n';
    }
    LogWrite(report);
}
ZB_SCRIPT(language_load, false);
ZB_SCRIPT(language_load_map);
ZB_SCRIPT(language_load_legacy);

}  // namespace CppProject
