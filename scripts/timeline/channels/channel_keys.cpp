// The channel key string: splitting, joining, testing and keying a slot,
// reading and setting a slot's own ease, the ease text and its array form,
// and the ease a slot uses on a keyframe. Plain substring searches on the
// delimited patterns, so one name never matches inside another.
#include "generated/project/objects/object_types.h"
#include "runtime/log/log.h"
#include "runtime/builtins/ds_builtins.h"
#include "runtime/builtins/core/value_builtins.h"
#include "runtime/core/ds_entry.h"
#include "runtime/core/list.h"
#include "runtime/core/script.h"
#include "runtime/core/script_adapter.h"
#include "scripts/math/math.h"
#include "scripts/timeline/channels/channels.h"

#include <QStringList>

namespace CppProject {

int64_t value_name_list = -4;

namespace {

QString Text(const VarType& value) { return *string(value).QStrPtr(); }


// The value name of a slot; a slot outside the list has no name.
QString SlotName(const VarType& slot) {
    const List* names = DsFindList(VarType(value_name_list));
    if (!names)
        FatalError(QStringLiteral("Channel keys need the keyframe value names (value_name_list), which are not built"));
    const int64_t index = slot.ToInt();
    if (index < 0 || index >= names->Size()) return QString();
    return Text(names->Get(index).value);
}

// The non-empty tokens of the text, in order.
QStringList Tokens(const QString& text) { return text.split(u';', Qt::SkipEmptyParts); }

QString Join(const QStringList& tokens) {
    if (tokens.size() == 1 && tokens[0] == QLatin1String("*")) return QString();
    QString out = QStringLiteral(";");
    for (const QString& token : tokens) out += token + u';';
    return out;
}

QString TokenName(QString token) {
    if (token.startsWith(u'-')) token.remove(0, 1);
    const int equals = token.indexOf(u'=');
    return equals >= 0 ? token.left(equals) : token;
}

// The tokens of a key string (the empty string keys everything: "*") less
// every token of the name; `all` tells whether "*" was among them.
struct OtherTokens {
    QStringList kept;
    bool all = false;
};
OtherTokens TokensWithout(const VarType& channels, const QString& name) {
    OtherTokens out;
    const QStringList tokens = IsEmptyText(channels) ? QStringList{QStringLiteral("*")} : Tokens(Text(channels));
    for (const QString& token : tokens) {
        if (token == QLatin1String("*")) out.all = true;
        if (TokenName(token) != name) out.kept.push_back(token);
    }
    return out;
}

// Whether a non-empty key string keys the name.
bool Has(const QString& text, const QString& name) {
    if (text.contains(u';' + name + u';') || text.contains(u';' + name + u'=')) return true;
    if (!text.contains(QLatin1String(";*;"))) return false;
    return !text.contains(QStringLiteral(";-") + name + u';');
}

// A field read as a typed decimal number: spaces around it, an optional
// sign, digits with at most one point, at least one digit ("-.5" is -0.5).
// Anything else (exponents, "nan", "inf", a second sign or point, a space
// inside) is no number and gives the fallback.
double PartNumber(const QString& part, double fallback) {
    int from = 0, to = part.size();
    while (from < to && part[from] == u' ') ++from;
    while (to > from && part[to - 1] == u' ') --to;
    int i = from;
    if (i < to && (part[i] == u'-' || part[i] == u'+')) ++i;
    bool digits = false, point = false;
    for (; i < to; ++i) {
        const QChar c = part[i];
        if (c >= u'0' && c <= u'9') {
            digits = true;
        } else if (c == u'.' && !point) {
            point = true;
        } else {
            return fallback;
        }
    }
    if (!digits) return fallback;
    bool ok = false;
    const double v = part.mid(from, to - from).toDouble(&ok);
    return ok ? v : fallback;
}

// The texts of the elements of an array value; nothing for another value.
QStringList TextsOf(const VarType& array) {
    QStringList out;
    if (array.type != VarType::TArray) return out;
    const ArrType& a = *array.Arr();
    for (int64_t i = 0; i < a.length; ++i) out.push_back(Text(a.Get(i)));
    return out;
}

QString Decimals(const VarType& number) { return QString::number(real(number), 'f', 6); }

// Slots 312 to 316 of a keyframe: its own transition and ease numbers.
constexpr int64_t SlotTransition = 312;

const obj_keyframe& KeyframeNamed(const VarType& keyframe, const char* script) {
    const obj_keyframe* kf = KeyframeOf(keyframe);
    if (!kf)
        FatalError(QStringLiteral("%1: %2 is not a keyframe").arg(QLatin1String(script), Text(keyframe)));
    return *kf;
}

ArrType OwnEase(const obj_keyframe& kf) {
    ArrType out;
    out.Push(SlotValue(kf.value, SlotTransition));
    for (int64_t i = 1; i < 5; ++i) out.Push(VarType(real(SlotValue(kf.value, SlotTransition + i))));
    return out;
}

}  // namespace

void tl_channels() {}

ArrType tl_channels_tokens(const VarType& channels) {
    ArrType out;
    for (const QString& token : Tokens(Text(channels))) out.Push(VarType(StringType::FromQString(token)));
    return out;
}

StringType tl_channels_join(const VarType& tokens) { return StringType::FromQString(Join(TextsOf(tokens))); }

StringType tl_channels_token_name(const VarType& token) { return StringType::FromQString(TokenName(Text(token))); }

bool tl_channels_has(const VarType& channels, const VarType& slot) {
    if (IsEmptyText(channels)) return true;
    return Has(Text(channels), SlotName(slot));
}

bool tl_channels_all(const VarType& channels) {
    return IsEmptyText(channels) || Text(channels).contains(QLatin1String(";*;"));
}

VarType tl_channels_key(const VarType& channels, const VarType& slot, bool keyed) {
    if (tl_channels_has(channels, slot) == keyed) return channels;
    const QString name = SlotName(slot);
    auto [kept, all] = TokensWithout(channels, name);
    if (keyed && !all) kept.push_back(name);
    if (!keyed && all) kept.push_back(u'-' + name);
    return VarType(StringType::FromQString(Join(kept)));
}

VarType tl_channels_key_list(const VarType& channels, const VarType& slots) {
    VarType out = channels;
    if (slots.type != VarType::TArray) return out;
    const ArrType& list = *slots.Arr();
    for (int64_t i = 0; i < list.length; ++i) out = tl_channels_key(out, list.Get(i), true);
    return out;
}

StringType tl_channels_ease_get(const VarType& channels, const VarType& slot) {
    if (IsEmptyText(channels)) return StringType();
    const QString text = Text(channels);
    const QString pattern = u';' + SlotName(slot) + u'=';
    const int at = text.indexOf(pattern);
    if (at < 0) return StringType();
    const int from = at + int(pattern.size());
    const int end = text.indexOf(u';', from);
    return StringType::FromQString(end < 0 ? text.mid(from) : text.mid(from, end - from));
}

StringType tl_channels_ease_set(const VarType& channels, const VarType& slot, const VarType& ease) {
    const QString name = SlotName(slot);
    const QString easeText = Text(ease);
    auto [kept, all] = TokensWithout(channels, name);
    if (!easeText.isEmpty())
        kept.push_back(name + u'=' + easeText);
    else if (!all)
        kept.push_back(name);
    return StringType::FromQString(Join(kept));
}

StringType tl_channels_ease_string(const VarType& ease) {
    const VarType e = ease.type == VarType::TArray ? ease : VarType(ArrType());
    const ArrType& a = *e.Arr();
    QString out = Text(a.Get(0));
    for (int64_t i = 1; i < 5; ++i) out += u',' + Decimals(a.Get(i));
    if (a.length > 9) {
        for (int64_t i = 5; i < 9; ++i) out += u',' + Decimals(a.Get(i));
        out += u',' + Text(a.Get(9));
    }
    return StringType::FromQString(out);
}

ArrType tl_channels_ease_parse(const VarType& text) {
    const QStringList parts = Text(text).split(u',');
    const double defaults[5] = {0, 1, 0, 0, 1};
    ArrType out;
    out.Push(VarType(StringType::FromQString(parts[0])));
    for (int i = 1; i < 5; ++i) out.Push(VarType(i < parts.size() ? PartNumber(parts[i], defaults[i]) : defaults[i]));
    if (parts.size() >= 10) {
        for (int i = 5; i < 9; ++i) out.Push(VarType(PartNumber(parts[i], 0)));
        out.Push(VarType(StringType::FromQString(parts[9])));
    }
    return out;
}

ArrType tl_channels_kf_ease(const VarType& keyframe, const VarType& slot) {
    const obj_keyframe& kf = KeyframeNamed(keyframe, "tl_channels_kf_ease");
    const StringType own = tl_channels_ease_get(SlotValue(kf.value, SlotKeyChannels), slot);
    return own.Length() == 0 ? OwnEase(kf) : tl_channels_ease_parse(VarType(own));
}

StringType tl_channels_kf_own_ease(const VarType& keyframe) {
    return tl_channels_ease_string(VarType(OwnEase(KeyframeNamed(keyframe, "tl_channels_kf_own_ease"))));
}

VarType tl_channels_kf_transition(const VarType& keyframe, const VarType& slot) {
    const obj_keyframe& kf = KeyframeNamed(keyframe, "tl_channels_kf_transition");
    const StringType own = tl_channels_ease_get(SlotValue(kf.value, SlotKeyChannels), slot);
    if (own.Length() == 0) return SlotValue(kf.value, SlotTransition);
    return VarType(string(tl_channels_ease_parse(VarType(own)).Get(0)));
}

double tl_channels_ease_progress(const VarType& ease, double x) {
    const VarType transition(string(ArrayElement(ease, 0)));
    if (*transition.Str()->QStrPtr() != QLatin1String("bezier")) return real(CppProject::ease(transition, VarType(x)));
    auto point = [](const VarType& px, const VarType& py) {
        ArrType p;
        p.Push(VarType(real(px)));
        p.Push(VarType(real(py)));
        return VarType(p);
    };
    return ease_bezier_curve(point(VarType(0.0), VarType(0.0)), point(ArrayElement(ease, 1), ArrayElement(ease, 2)),
                             point(ArrayElement(ease, 3), ArrayElement(ease, 4)), point(VarType(1.0), VarType(1.0)), x);
}

bool tl_channel_internal(const VarType& slot) {
    const double s = real(slot);
    return s == 9 || (s >= 312 && s <= 317) || (s >= 328 && s <= 337) || s == 506;
}

// ---- Shared helpers -------------------------------------------------------------

void SetSlotValue(VarType& values, int64_t slot, const VarType& v) {
    if (values.type != VarType::TArray) values = VarType(ArrType());
    (*values.ArrRef())[slot] = v;
}

obj_timeline* TimelineOf(const VarType& id) {
    if (!id.IsNumeric()) return nullptr;
    auto* t = static_cast<obj_timeline*>(Asset::Find(id.ToInt(), AssetKey(AssetKind::Object, obj_timeline::TypeNumber)));
    return t && t->IsLive() ? t : nullptr;
}

obj_keyframe* KeyframeOf(const VarType& id) {
    if (!id.IsNumeric()) return nullptr;
    auto* k = static_cast<obj_keyframe*>(Asset::Find(id.ToInt(), AssetKey(AssetKind::Object, obj_keyframe::TypeNumber)));
    return k && k->IsLive() ? k : nullptr;
}

VarType SlotValue(const VarType& values, int64_t slot) { return ArrayElement(values, slot); }

obj_timeline& SelfTimeline(const ScriptScope& scope, const char* script) {
    if (!scope.self || scope.self->index != obj_timeline::TypeNumber)
        FatalError(QStringLiteral("%1 runs on a timeline").arg(QLatin1String(script)));
    return *static_cast<obj_timeline*>(scope.self);
}

ZB_SCRIPT(tl_channels);
ZB_SCRIPT(tl_channels_tokens);
ZB_SCRIPT(tl_channels_join);
ZB_SCRIPT(tl_channels_token_name);
ZB_SCRIPT(tl_channels_has);
ZB_SCRIPT(tl_channels_all);
ZB_SCRIPT(tl_channels_key);
ZB_SCRIPT(tl_channels_key_list);
ZB_SCRIPT(tl_channels_ease_get);
ZB_SCRIPT(tl_channels_ease_set);
ZB_SCRIPT(tl_channels_ease_string);
ZB_SCRIPT(tl_channels_ease_parse);
ZB_SCRIPT(tl_channels_kf_ease);
ZB_SCRIPT(tl_channels_kf_own_ease);
ZB_SCRIPT(tl_channels_kf_transition);
ZB_SCRIPT(tl_channels_ease_progress);
ZB_SCRIPT(tl_channel_internal);

}  // namespace CppProject
