// The loading screen's picture: the candidates of the shipped list, of the
// shipped folder's own pictures and of the downloaded list, one of them
// picked at random and loaded.
#include "scripts/app/splash/splash.h"

#include "project/objects/app_instance.h"
#include "runtime/builtins/ds_builtins.h"
#include "runtime/builtins/json_builtins.h"
#include "runtime/builtins/sprite_builtins.h"
#include "runtime/builtins/core/system_builtins.h"
#include "runtime/builtins/core/value_builtins.h"
#include "runtime/core/ds_entry.h"
#include "runtime/core/list.h"
#include "runtime/core/map.h"
#include "runtime/core/script_adapter.h"
#include "scripts/app/log/app_log.h"
#include "scripts/app/screens/screens.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>
#include <vector>

namespace CppProject {

namespace {

struct Candidate {
    QString path;
    StringType credits, description;
};

StringType TextOr(const VarType& v) { return v.type == VarType::TString ? v.ToStr() : StringType(); }

// Reads one folder's "splashes.json" into `pool`; true when the list asks to
// replace the shipped pictures (downloaded lists only).
bool ReadList(const QString& folder, bool downloaded, QSet<QString>& listed, std::vector<Candidate>& pool) {
    if (folder.isEmpty() || !QFileInfo::exists(folder + QStringLiteral("splashes.json"))) return false;
    const int64_t doc = json_load(StringType::FromQString(folder + QStringLiteral("splashes.json")), VarType());
    if (!ds_exists(VarType(doc), 1)) {
        if (ds_exists(VarType(doc), 2)) ds_list_destroy(doc);
        return false;
    }
    Map* list = DsFindMap(VarType(doc));
    List* splashes = DsFindList(list->FindCStr("splashes"));
    for (int64_t i = 0; splashes && i < splashes->Size(); ++i) {
        const VarType entry = (*splashes)[i].value;
        Map* e = DsFindMap(entry);
        if (!e) continue;
        const VarType file = e->FindCStr("file");
        if (file.type != VarType::TString) continue;
        const QString name = file.ToStr().ToQString();
        if (downloaded) {
            if (!splash_remote_name_ok(file) || listed.contains(QLatin1Char('/') + name)) continue;
            listed.insert(QLatin1Char('/') + name);
        } else {
            listed.insert(name.toLower());
        }
        if (!QFileInfo::exists(folder + name)) continue;
        pool.push_back({folder + name, TextOr(e->FindCStr("credits")), TextOr(e->FindCStr("description"))});
    }
    const VarType replace = list->FindCStr("replace_bundled");
    ds_map_destroy(doc);
    return downloaded && replace.IsNumeric() && replace.ToReal() > 0;
}

}  // namespace

bool splash_remote_name_ok(const VarType& name) {
    static const QRegularExpression rule(QStringLiteral("^[a-z0-9_-]{1,60}\\.png$"));
    return name.type == VarType::TString && rule.match(name.ToStr().ToQString()).hasMatch();
}

void splash_load() {
    splash_sprite = VarType(int64_t(-4));
    splash_credits = StringType();
    splash_description = StringType();

    const QString shippedFolder = ProgramFolder() + QStringLiteral("Data/Splashes/");
    const QString remoteFolder = AppInstance ? AppInstance->splash_remote_folder.ToQString() : QString();
    QSet<QString> listed;
    std::vector<Candidate> shipped, downloaded;
    ReadList(shippedFolder, false, listed, shipped);
    const bool replace = ReadList(remoteFolder, true, listed, downloaded);

    // Pictures dropped into the shipped folder are offered even when the
    // list does not name them.
    for (const QFileInfo& file : QDir(shippedFolder).entryInfoList(QDir::Files, QDir::Name))
        if (file.suffix().compare(QLatin1String("png"), Qt::CaseInsensitive) == 0 &&
            !listed.contains(file.fileName().toLower()))
            shipped.push_back({file.absoluteFilePath(), StringType(), StringType()});

    if (replace && !downloaded.empty()) shipped.clear();
    shipped.insert(shipped.end(), downloaded.begin(), downloaded.end());
    if (shipped.empty()) return;

    const Candidate& chosen = shipped[size_t(irandom(int64_t(shipped.size()) - 1))];
    const int64_t sprite = sprite_add(StringType::FromQString(chosen.path), 1, 0, 0, 0, 0);
    if (sprite < 0) {
        VarType line[2] = {VarType("Could not load splash"), VarType(StringType::FromQString(chosen.path))};
        log(VarArgs(line, line + 2));
        return;
    }
    splash_sprite = VarType(sprite);
    splash_description = chosen.description;
    splash_credits = chosen.credits;
}

ZB_SCRIPT(splash_load);
ZB_SCRIPT(splash_remote_name_ok);

}  // namespace CppProject
