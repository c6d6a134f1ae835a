// The catalogue of asset sets: shipped sets in the program's
// "Data/Minecraft/", built sets in folders of the user's assets folder, and
// the recipe folders the build uses. Every call reads the folders afresh.
#include "scripts/minecraft/assets/assets.h"

#include "runtime/app/encoder.h"
#include "runtime/builtins/ds_builtins.h"
#include "runtime/builtins/json_builtins.h"
#include "runtime/builtins/core/system_builtins.h"
#include "runtime/core/script_adapter.h"
#include "scripts/minecraft/common/mc_kit.h"
#include "scripts/minecraft/versions/mc_version.h"

#include <QDir>
#include <QFileInfo>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QSet>

namespace CppProject {

using namespace McKit;

namespace {

const char* const NoneSet = "none";

bool Exists(const QString& path) { return !path.isEmpty() && QFileInfo::exists(path); }

VarType Record(const QString& version, const QString& index, const QString& archive, const QString& id,
               const QString& kind, const QString& jar, const ArrType& missing) {
    ArrType r;
    for (const QString& text : {version, index, archive, id, kind, jar}) r.Push(VarType(Str(text)));
    r.Push(VarType(missing));
    return VarType(std::move(r));
}

QString Field(const VarType& record, int64_t position) { return Text(record.Value(position)); }

}  // namespace

StringType mc_assets_user_dir() {
    QString folder = QProcessEnvironment::systemEnvironment().value(QStringLiteral("ZB_MC_ASSETS_DIR"));
    if (folder.isEmpty()) folder = file_directory_shared().ToQString() + QStringLiteral("Minecraft assets");
    folder = QDir::cleanPath(folder) + QLatin1Char('/');
    QDir().mkpath(folder);
    return Str(folder);
}

ArrType minecraft_assets_dirs(const StringType& folder) {
    ArrType names;
    const QDir dir(folder.ToQString());
    if (folder.ToQString().isEmpty() || !dir.exists()) return names;
    for (const QString& name : dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name))
        names.Push(VarType(Str(name)));
    return names;
}

bool minecraft_assets_set_before(const VarType& a, const VarType& b) {
    if (Field(a, 4) == QLatin1String(NoneSet)) return false;
    if (Field(b, 4) == QLatin1String(NoneSet)) return true;
    return mc_version_order(Field(a, 0), Field(b, 0)) > 0;
}

ArrType minecraft_assets_sets() {
    std::vector<VarType> sets;
    QSet<QString> listed;

    if (QProcessEnvironment::systemEnvironment().value(QStringLiteral("ZB_MC_ASSETS")) != QLatin1String("built")) {
        const QString shipped = ProgramFolder() + QStringLiteral("Data/Minecraft/");
        for (const QFileInfo& file : QDir(shipped).entryInfoList({QStringLiteral("*.zbdata")}, QDir::Files, QDir::Name)) {
            const QString version = file.completeBaseName();
            if (!Exists(shipped + version + QStringLiteral(".zip"))) continue;
            listed.insert(version);
            // The name "none" is reserved for the set of the program's own
            // files, wherever it lies.
            const QString kind = version == QLatin1String(NoneSet) ? QString::fromLatin1(NoneSet) : QStringLiteral("bundled");
            sets.push_back(Record(version, shipped + version + QStringLiteral(".zbdata"),
                                  shipped + version + QStringLiteral(".zip"), version, kind, QString(), ArrType()));
        }
    }

    const QString user = mc_assets_user_dir().ToQString();
    const ArrType names = minecraft_assets_dirs(Str(user));
    for (int64_t i = 0; i < names.length; ++i) {
        const QString name = Text(names.Get(i));
        if (listed.contains(name)) continue;
        const QString folder = user + name + QLatin1Char('/');
        if (!Exists(folder + name + QStringLiteral(".zbdata")) || !Exists(folder + name + QStringLiteral(".zip")) ||
            !Exists(folder + QStringLiteral("build.json")))
            continue;
        QString jar, date;
        ArrType missing;
        const int64_t record = json_load(Str(folder + QStringLiteral("build.json")), VarType());
        if (IsMap(VarType(record))) {
            const VarType j = MapGet(VarType(record), "jar");
            if (j.type == VarType::TString) jar = Text(j);
            const VarType d = MapGet(VarType(record), "date");
            if (d.type == VarType::TString) date = Text(d).remove(QRegularExpression(QStringLiteral("[^0-9]")));
            const VarType m = MapGet(VarType(record), "missing");
            for (int64_t k = 0; k < ListSize(m); ++k) missing.Push(VarType(ListAt(m, k).ToStr()));
            ds_map_destroy(record);
        } else if (IsList(VarType(record))) {
            ds_list_destroy(record);
        }
        listed.insert(name);
        const QString kind = name == QLatin1String(NoneSet) ? QString::fromLatin1(NoneSet) : QStringLiteral("built");
        sets.push_back(Record(name, folder + name + QStringLiteral(".zbdata"), folder + name + QStringLiteral(".zip"),
                              QStringLiteral("built_") + name + QLatin1Char('_') + date, kind, jar, missing));
    }

    // Stable insertion sort: each record moves in front of the earlier
    // records it goes before.
    for (size_t i = 1; i < sets.size(); ++i) {
        VarType r = sets[i];
        size_t j = i;
        while (j > 0 && minecraft_assets_set_before(r, sets[j - 1])) {
            sets[j] = sets[j - 1];
            --j;
        }
        sets[j] = r;
    }
    ArrType result;
    for (const VarType& r : sets) result.Push(r);
    return result;
}

ArrType minecraft_assets_find(const VarType& version) {
    const ArrType sets = minecraft_assets_sets();
    VarType none, newer, older;
    const QString wanted = Text(version);
    for (int64_t i = 0; i < sets.length; ++i) {
        const VarType r = sets.Get(i);
        if (Field(r, 4) == QLatin1String(NoneSet)) {
            none = r;
        } else if (version.type == VarType::TString && Field(r, 0) == wanted) {
            return *r.Arr();
        } else if (mc_version_order(Field(r, 0), wanted) > 0) {
            newer = r;
        } else if (older.type == VarType::TUndefined) {
            older = r;
        }
    }
    if (version.type == VarType::TString && wanted == QLatin1String(NoneSet) && none.type != VarType::TUndefined)
        return *none.Arr();
    for (const VarType* pick : {&newer, &older, &none})
        if (pick->type != VarType::TUndefined) return *pick->Arr();
    return ArrType();
}

namespace {

// The names of the recipe folders that hold "recipe.json", in listing order.
QStringList RecipeNames(const QString& root) {
    QStringList names;
    const ArrType dirs = minecraft_assets_dirs(Str(root));
    for (int64_t i = 0; i < dirs.length; ++i) {
        const QString name = Text(dirs.Get(i));
        if (Exists(root + name + QStringLiteral("/recipe.json"))) names.push_back(name);
    }
    return names;
}

QString RecipeRoot() { return ProgramFolder() + QStringLiteral("Data/MinecraftRecipe/"); }

}  // namespace

StringType minecraft_assets_recipe(const VarType& version) {
    const QString root = RecipeRoot();
    const QString wanted = Text(version);
    QString below, oldest;
    for (const QString& name : RecipeNames(root)) {
        if (version.type == VarType::TString && name == wanted) return Str(root + name + QLatin1Char('/'));
        if (mc_version_order(name, wanted) < 0 && (below.isEmpty() || mc_version_order(name, below) > 0)) below = name;
        if (oldest.isEmpty() || mc_version_order(name, oldest) < 0) oldest = name;
    }
    if (!below.isEmpty()) return Str(root + below + QLatin1Char('/'));
    if (!oldest.isEmpty()) return Str(root + oldest + QLatin1Char('/'));
    return StringType();
}

StringType minecraft_assets_recipe_newest() {
    QString newest;
    for (const QString& name : RecipeNames(RecipeRoot()))
        if (newest.isEmpty() || mc_version_order(name, newest) > 0) newest = name;
    return Str(newest);
}

ZB_SCRIPT(mc_assets_user_dir);
ZB_SCRIPT(minecraft_assets_dirs);
ZB_SCRIPT(minecraft_assets_set_before);
ZB_SCRIPT(minecraft_assets_sets);
ZB_SCRIPT(minecraft_assets_find);
ZB_SCRIPT(minecraft_assets_recipe);
ZB_SCRIPT(minecraft_assets_recipe_newest);

}  // namespace CppProject
