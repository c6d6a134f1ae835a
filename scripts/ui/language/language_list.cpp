// The list of installed interface languages: one obj_language per language
// file, saved in "languages.zbdata", with the built-in CJK languages and the
// command that installs a language file chosen by the user.
#include "scripts/ui/language/language_files.h"

#include "generated/project/objects/object_types.h"
#include "runtime/log/log.h"
#include "runtime/builtins/ds_builtins.h"
#include "runtime/builtins/file_builtins.h"
#include "runtime/builtins/interface_text.h"
#include "runtime/builtins/json_builtins.h"
#include "runtime/builtins/core/system_builtins.h"
#include "runtime/core/ds_entry.h"
#include "runtime/builtins/core/value_builtins.h"
#include "runtime/core/instance_list.h"
#include "runtime/core/list.h"
#include "runtime/core/map.h"
#include "runtime/core/script.h"
#include "runtime/core/script_adapter.h"
#include "scripts/app/json/json_writer.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace CppProject {

namespace {

struct BuiltinLanguage {
    const char* filename;
    const char* name;
    const char* locale;
};
const BuiltinLanguage builtinLanguages[] = {
    {"korean.zblanguage", "한국어 (Korean)", "ko-KR"},
    {"japanese.zblanguage", "日本語 (Japanese)", "ja-JP"},
    {"chinese_simplified.zblanguage", "简体中文 (Simplified Chinese)", "zh-CN"},
};

VarType Str(const QString& s) { return VarType(StringType::FromQString(s)); }

QString ListPath() { return ProgramFolder() + QStringLiteral("Data/languages.zbdata"); }

std::vector<obj_language*> Languages() {
    std::vector<obj_language*> out;
    for (int64_t id : InstanceList::Ids(InstanceList::Find(obj_language::TypeNumber, false)))
        if (auto* l = static_cast<obj_language*>(Asset::Find(id, AssetKey(AssetKind::Object, obj_language::TypeNumber))))
            out.push_back(l);
    return out;
}

bool Listed(const QString& filename) {
    for (obj_language* l : Languages())
        if (l->filename.type == VarType::TString && l->filename.Str()->ToQString() == filename) return true;
    return false;
}

void MakeLanguage(const QString& name, const QString& locale, const QString& filename) {
    auto* l = new obj_language();
    l->name = Str(name);
    l->locale = Str(locale);
    l->filename = Str(filename);
}

// A member of a list entry as text; anything but a string gives "".
QString EntryText(int64_t entry, const char* key) {
    const VarType v = ds_map_find_value(entry, VarType(key));
    return v.type == VarType::TString ? v.Str()->ToQString() : QString();
}

}  // namespace

QString LanguageFolder() { return ProgramFolder() + QStringLiteral("Data/Languages/"); }

bool LanguageFileNameIsBare(const QString& name) {
    return !name.isEmpty() && name != QStringLiteral(".") && name != QStringLiteral("..") && !name.contains(u'/') &&
           !name.contains(u'\\') && !name.contains(QChar(0));
}

void langauge_new(const VarType& path) {
    const VarType locale = text_exists(VarType("filelocale")) ? VarType(string(TextOf(VarType("filelocale")))) : Str(QString());
    auto* l = new obj_language();
    l->filename = VarType(filename_name(string(path)));
    l->name = TextOf(VarType("filelanguage"));
    l->locale = locale;
}

void language_remove(const VarType& file) {
    const QString name = filename_name(string(file)).ToQString();
    for (obj_language* l : Languages()) {
        if (l->filename.type == VarType::TString && l->filename.Str()->ToQString() == name) {
            Object::Destroy(l);
            break;
        }
    }
    text_cache_clear();
}

void languages_add_builtin() {
    for (const BuiltinLanguage& b : builtinLanguages) {
        const QString filename = QString::fromUtf8(b.filename);
        if (QFileInfo::exists(LanguageFolder() + filename) && !Listed(filename))
            MakeLanguage(QString::fromUtf8(b.name), QString::fromUtf8(b.locale), filename);
    }
}

void languages_load() {
    const QString path = ListPath();
    if (!QFileInfo::exists(path)) return;
    LogWrite(QStringLiteral("Loading languages: ") + path);
    const int64_t document = json_load(StringType::FromQString(path), VarType());
    if (!DsFindMap(VarType(document))) return;
    const VarType format = ds_map_find_value(document, VarType("format"));
    LogWrite(QStringLiteral("load_format: ") + string(format).ToQString());
    const VarType list = ds_map_find_value(document, VarType("languages"));
    if (DsFindList(list)) {
        for (int64_t i = 0; i < ds_list_size(list.ToInt()); ++i) {
            const VarType entry = ds_list_find_value(list.ToInt(), i);
            if (!DsFindMap(entry)) continue;
            const QString filename = EntryText(entry.ToInt(), "filename");
            // The entry names a file of the language folder: a name with a
            // folder part would reach outside it.
            if (!LanguageFileNameIsBare(filename)) {
                LogWrite(QStringLiteral("Skipped language entry with an invalid file name: ") + filename);
                continue;
            }
            language_remove(Str(filename));
            MakeLanguage(EntryText(entry.ToInt(), "name"), EntryText(entry.ToInt(), "locale"), filename);
        }
    }
    ds_map_destroy(document);
}

void languages_save() {
    const QString path = ListPath();
    LogWrite(QStringLiteral("Saving languages: ") + path);
    QDir().mkpath(QFileInfo(path).absolutePath());
    json_save_start(Str(path));
    VarType noName[1];
    json_save_object_start(VarArgs(noName, noName));
    json_save_var(VarType("format"), VarType(int64_t(29)));
    VarType arrayName[1] = {VarType("languages")};
    json_save_array_start(VarArgs(arrayName, arrayName + 1));
    for (obj_language* l : Languages()) {
        json_save_object_start(VarArgs(noName, noName));
        json_save_var(VarType("name"), l->name);
        json_save_var(VarType("locale"), l->locale);
        json_save_var(VarType("filename"), l->filename);
        json_save_object_done();
    }
    json_save_array_done();
    json_save_object_done();
    json_save_done(VarType(false));
}

void language_add() {
    const QString source =
        string(CallScriptNamed("file_dialog_open_language", {}, "CppProject::language_add")).ToQString();
    if (source.isEmpty()) return;
    const QString name = filename_name(StringType::FromQString(source)).ToQString();
    const QString target = LanguageFolder() + name;
    if (QFileInfo::exists(target)) {
        const VarType yes = CallScriptNamed(
            "question",
            {Str(QStringLiteral("This file already exists the language file directory. Do you want to replace the file?"))},
            "CppProject::language_add");
        if (!yes.ToBool()) return;
    }
    if (QFileInfo(source).canonicalFilePath() != QFileInfo(target).canonicalFilePath()) {
        // The copy must be in place before the language is switched to it.
        QDir().mkpath(LanguageFolder());
        if (QFileInfo::exists(target)) {
            QFile(target).setPermissions(QFile(target).permissions() | QFileDevice::WriteOwner);
            QFile::remove(target);
        }
        if (!QFile::copy(source, target)) {
            const QString message = QStringLiteral("The language file could not be copied into the language folder:\n") +
                                    target + QStringLiteral("\nCheck that the folder can be written to and try again.");
            LogWrite(message);
            show_message(StringType::FromQString(message));
            return;
        }
    }
    CallScriptNamed("action_setting_language_load", {Str(target)}, "CppProject::language_add");
    language_remove(Str(source));
    langauge_new(Str(source));
    languages_save();
    text_cache_clear();
}

ZB_SCRIPT(langauge_new);
ZB_SCRIPT(language_remove);
ZB_SCRIPT(languages_add_builtin);
ZB_SCRIPT(languages_load);
ZB_SCRIPT(languages_save);
ZB_SCRIPT(language_add);

}  // namespace CppProject
