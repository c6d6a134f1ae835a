// The update manifest: version comparison, the signed text of an entry, the
// entries and the news item, and the choice between the release and the beta.
#include "scripts/app/update/update.h"
#include "scripts/app/update/update_kit.h"

#include "project/objects/app_instance.h"
#include "runtime/builtins/ds_builtins.h"
#include "runtime/builtins/json_builtins.h"
#include "runtime/builtins/update_natives.h"
#include "runtime/core/ds_entry.h"
#include "runtime/core/map.h"
#include "runtime/core/script_adapter.h"

#include <QRegularExpression>
#include <QStringList>

namespace CppProject {

namespace {

QString& OfficialBaseOverride() {
    static QString base;
    static bool set = false;
    if (!set) {
        set = true;
#ifdef ZB_UPDATE_HOST
        base = QStringLiteral(ZB_UPDATE_HOST "/").toLower();
#endif
    }
    return base;
}

// The maximal runs of ASCII digits of a text, leading zeros dropped ("007"
// is "7", "000" is "0").
QStringList DigitRuns(const VarType& value) {
    const QString text = value.ToStr().ToQString();
    QStringList runs;
    QString run;
    auto flush = [&] {
        if (run.isEmpty()) return;
        int zeros = 0;
        while (zeros < run.size() - 1 && run[zeros] == QLatin1Char('0')) ++zeros;
        runs << run.mid(zeros);
        run.clear();
    };
    for (const QChar c : text) {
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
            run += c;
        else
            flush();
    }
    flush();
    return runs;
}

// Digit strings without leading zeros order by length, then by text.
int CompareRuns(const QString& x, const QString& y) {
    if (x.size() != y.size()) return x.size() > y.size() ? 1 : -1;
    const int c = QString::compare(x, y);
    return c > 0 ? 1 : c < 0 ? -1 : 0;
}

// A string value of the map, or "".
StringType StringAt(Map* map, const char* key) {
    const VarType value = map ? map->FindCStr(key) : VarType();
    return value.type == VarType::TString ? value.ToStr() : StringType();
}

bool StartsWithBase(const QString& url) {
    const QString base = UpdateOfficialBase();
    return !base.isEmpty() && url.toLower().startsWith(base);
}

}  // namespace

QString UpdateOfficialBase() { return OfficialBaseOverride(); }
void SetUpdateOfficialBaseForTest(const QString& base) { OfficialBaseOverride() = base.toLower(); }
QString UpdateOfficialManifest() {
    const QString base = UpdateOfficialBase();
    return base.isEmpty() ? QString() : base + QStringLiteral("zb-tav/update.json");
}

ArrType update_version_numbers(const VarType& value) {
    ArrType numbers;
    for (const QString& run : DigitRuns(value)) numbers.Push(VarType(run.toDouble()));
    return numbers;
}

double update_version_compare(const VarType& a, const VarType& b) {
    const QStringList x = DigitRuns(a), y = DigitRuns(b);
    for (int i = 0; i < std::max(x.size(), y.size()); ++i) {
        const int c = CompareRuns(i < x.size() ? x[i] : QStringLiteral("0"), i < y.size() ? y[i] : QStringLiteral("0"));
        if (c != 0) return c;
    }
    return 0;
}

StringType update_sig_message(const VarType& version, const VarType& url, const VarType& sha256,
                              const VarType& channel, const VarType& date) {
    const QStringList lines{QLatin1String(UpdateSignatureTag), version.ToStr().ToQString(), url.ToStr().ToQString(),
                            sha256.ToStr().ToQString().toLower(), channel.ToStr().ToQString(), date.ToStr().ToQString()};
    return StringType::FromQString(lines.join(QLatin1Char('\n')));
}

bool update_url_safe(const VarType& url) {
    const QString text = url.ToStr().ToQString().toLower();
    return text.startsWith(QLatin1String("https://")) || text.startsWith(QLatin1String("file://"));
}

VarType update_manifest_url() {
    const app& a = AppFor("update_manifest_url");
    if (!a.setting_update_url.ToQString().isEmpty()) return VarType(a.setting_update_url);
    return VarType(StringType::FromQString(UpdateOfficialManifest()));
}

StringType update_manifest_text(const VarType& mapId, const VarType& key) {
    Map* map = DsFindMap(mapId);
    if (!map) return StringType();
    const QString code = UpdateKit::Call("language_cjk_code", {}).ToStr().ToQString();
    const QByteArray name = key.ToStr().ToQString().toUtf8();
    if (!code.isEmpty()) {
        const StringType variant = StringAt(map, (name + "_" + code.toUtf8()).constData());
        if (!variant.ToQString().isEmpty()) return variant;
    }
    return StringAt(map, name.constData());
}

VarType update_manifest_entry(const VarArgs& args) {
    const VarType value = args.Count() > 0 ? args[0] : VarType();
    const VarType channel = args.Count() > 1 ? args[1] : VarType("release");
    const VarType none(int64_t(-4));
    if (!ds_exists(value, 1)) return none;
    Map* map = DsFindMap(value);
    const VarType versionValue = map->FindCStr("version");
    const StringType version = versionValue.IsNumeric() && versionValue.type != VarType::TBoolean
                                   ? versionValue.ToStr()
                                   : versionValue.type == VarType::TString ? versionValue.ToStr() : StringType();
    const StringType url = StringAt(map, "url");
    if (version.ToQString().isEmpty() || url.ToQString().isEmpty()) return none;
    const StringType sha256 = StringAt(map, "sha256");
    const StringType date = StringAt(map, "date");
    const QString sig = StringAt(map, "sig").ToQString();

    // Every entry is signed, from the official manifest or one the user
    // chose: an official entry must point into the official site, any entry
    // needs a SHA-256 of 64 hex digits and a signature over its fields.
    static const QRegularExpression hex64(QStringLiteral("^[0-9a-fA-F]{64}$"));
    static const QRegularExpression hex128(QStringLiteral("^[0-9a-fA-F]{128}$"));
    const app& a = AppFor("update_manifest_entry");
    const bool official = a.setting_update_url.ToQString().isEmpty();
    const bool placeOk = official ? StartsWithBase(url.ToQString()) : update_url_safe(VarType(url));
    const bool signedOk =
        placeOk && hex64.match(sha256.ToQString()).hasMatch() && hex128.match(sig).hasMatch() &&
        update_sig_verify(update_sig_message(VarType(version), VarType(url), VarType(sha256), channel, VarType(date)),
                          StringType::FromQString(sig));
    if (!signedOk) {
        UpdateKit::Log({VarType("Update manifest: not signed for"), VarType(version), VarType(url)});
        return none;
    }
    ArrType entry;
    entry.Push(VarType(version));
    entry.Push(VarType(url));
    entry.Push(VarType(update_manifest_text(value, VarType("notes"))));
    entry.Push(VarType(date));
    entry.Push(VarType(sha256));
    return VarType(entry);
}

double update_manifest_compare(const VarType& entry) {
    const VarType version = ArrayElement(entry, 0), date = ArrayElement(entry, 3);
    double r = update_version_compare(version, VarType(UpdateProgramVersion));
    if (r == 0 && !date.ToStr().ToQString().isEmpty()) r = update_version_compare(date, VarType(UpdateBuildDate));
    return r;
}

void update_manifest_news(const VarType& value) {
    if (!ds_exists(value, 1)) return;
    Map* map = DsFindMap(value);
    const StringType id = StringAt(map, "id");
    const StringType text = update_manifest_text(value, VarType("text"));
    const QString link = StringAt(map, "url").ToQString();
    if (id.ToQString().isEmpty() || text.ToQString().isEmpty()) return;
    app& a = AppFor("update_manifest_news");
    if (a.setting_update_news_seen == VarType(id)) return;
    a.setting_update_news_seen = VarType(id);
    a.update_news_url = VarType(StringType::FromQString(StartsWithBase(link) ? link : QString()));
    UpdateKit::Log({VarType("Update news"), VarType(id)});
    UpdateKit::Toast(0, VarType(text), a.update_news_url.ToStr().ToQString().isEmpty() ? nullptr : "alertupdatenewsopen",
                     "action_update_news_open", true);
}

bool update_manifest_read(const VarType& text) {
    const int64_t doc = json_decode(text.ToStr());
    if (!ds_exists(VarType(doc), 1)) {
        if (ds_exists(VarType(doc), 2)) ds_list_destroy(doc);
        return false;
    }
    Map* map = DsFindMap(VarType(doc));
    update_manifest_news(map->FindCStr("news"));
    VarType releaseArgs[] = {VarType(doc), VarType("release")};
    VarType betaArgs[] = {map->FindCStr("beta"), VarType("beta")};
    const VarType release = update_manifest_entry(VarArgs(releaseArgs, releaseArgs + 2));
    const VarType beta = update_manifest_entry(VarArgs(betaArgs, betaArgs + 2));
    ds_map_destroy(doc);
    if (release.type != VarType::TArray) return false;

    app& a = AppFor("update_manifest_read");
    VarType chosen = release;
    double newer = update_manifest_compare(release);
    const char* channel = "release";
    if (a.setting_update_beta && beta.type == VarType::TArray) {
        const double betaNewer = update_manifest_compare(beta);
        if (betaNewer > 0 &&
            (newer <= 0 || update_version_compare(ArrayElement(beta, 0), ArrayElement(release, 0)) > 0)) {
            chosen = beta;
            newer = betaNewer;
            channel = "beta";
        }
    }
    UpdateKit::Log({VarType("Update manifest"), ArrayElement(chosen, 0), ArrayElement(chosen, 3), VarType(channel),
                    VarType(newer > 0 ? "newer" : "not newer")});
    if (newer > 0) {
        a.update_state = StringType::FromCStr("available");
        a.update_version = ArrayElement(chosen, 0);
        a.update_download_url = ArrayElement(chosen, 1);
        a.update_notes = ArrayElement(chosen, 2);
        a.update_sha256 = StringType::FromQString(ArrayElement(chosen, 4).ToStr().ToQString().toLower());
        a.update_error = VarType(StringType());
        if (a.setting_update_auto > 0)
            UpdateKit::Call("action_update_download", {});
        else
            UpdateKit::Toast(0, UpdateKit::Text("alertupdateavailable", a.update_version), "alertupdatedownload",
                             "action_update_download", true);
    } else {
        a.update_state = StringType::FromCStr("latest");
        a.update_error = VarType(StringType());
        if (a.update_check_manual) UpdateKit::Toast(1, UpdateKit::Text("alertupdatelatest"), nullptr, nullptr, false);
    }
    return true;
}

ZB_SCRIPT(update_version_numbers);
ZB_SCRIPT(update_version_compare);
ZB_SCRIPT(update_sig_message, "release", "");
ZB_SCRIPT(update_url_safe);
ZB_SCRIPT(update_manifest_url);
ZB_SCRIPT(update_manifest_text);
ZB_SCRIPT(update_manifest_entry);
ZB_SCRIPT(update_manifest_compare);
ZB_SCRIPT(update_manifest_news);
ZB_SCRIPT(update_manifest_read);
ZB_SCRIPT(update_sig_verify);

}  // namespace CppProject
