// Getters that take a value out of a loaded JSON document, check its kind
// and fall back to a default when it is missing or of another kind.
#include "runtime/log/log.h"
#include "runtime/builtins/core/point_scripts.h"
#include "runtime/builtins/core/value_builtins.h"
#include "runtime/core/list.h"
#include "runtime/core/map.h"
#include "runtime/core/script.h"
#include "runtime/core/script_adapter.h"
#include "runtime/core/string_literal.h"
#include "scripts/math/math.h"

namespace CppProject {

namespace {

bool IsNullText(const VarType& v) { return v.type == VarType::TString && *v.Str() == ZB_LIT("null"); }

int HexDigit(QChar c) {
    const ushort u = c.unicode();
    if (u >= '0' && u <= '9') return u - '0';
    if (u >= 'a' && u <= 'f') return u - 'a' + 10;
    if (u >= 'A' && u <= 'F') return u - 'A' + 10;
    return 0;
}

// The live list or map whose id the value is; only numbers are ids.
List* ListOf(const VarType& v) { return v.IsPlainNumber() ? DsFindList(v) : nullptr; }
Map* MapOf(const VarType& v) { return v.IsPlainNumber() ? DsFindMap(v) : nullptr; }

}  // namespace

int64_t HexTextToColor(const StringType& text) {
    QString hex = text.ToQString();
    if (hex.startsWith(QLatin1Char('#'))) hex.remove(0, 1);
    while (hex.size() < 6) hex.append(QLatin1Char('0'));
    int64_t channels[3];
    for (int c = 0; c < 3; ++c) channels[c] = HexDigit(hex[2 * c]) * 16 + HexDigit(hex[2 * c + 1]);
    return channels[0] | channels[1] << 8 | channels[2] << 16;
}

VarType value_get_real(const VarType& value, const VarType& fallback) {
    switch (value.type) {
        case VarType::TReal:
        case VarType::TInteger:
        case VarType::TBoolean:
            return value;
        default:
            return IsNullText(value) ? VarType(int64_t(-4)) : fallback;
    }
}

VarType value_get_string(const VarType& value, const VarType& fallback) {
    return value.type == VarType::TString ? value : fallback;
}

VarType value_get_color(const VarType& value, const VarType& fallback) {
    return value.type == VarType::TString ? VarType(HexTextToColor(*value.Str())) : fallback;
}

namespace {

// save_id_get(object), called by its asset-table name: a script that is not
// built is the fatal "Script not implemented: " error.
VarType SaveIdOf(const VarType& object) {
    return CallScriptNamed("save_id_get", {object}, "CppProject::value_get_save_id");
}

}  // namespace

VarType value_get_save_id(VarArgs args) {
    const VarType& value = args[0];
    const VarType fallback = args.Count() > 1 ? SaveIdOf(args[1]) : VarType(StringType());
    if (value.type == VarType::TString) return IsNullText(value) ? VarType(int64_t(-4)) : value;
    return fallback;
}

VarType value_random(const VarType& value, const VarType& random, double min, double max) {
    if (random.type == VarType::TString || random > 0.0) return VarType(random_range(min, max));
    return value;
}

VarType value_get_array(const VarType& value, const VarType& fallback) {
    const List* list = ListOf(value);
    if (!list) return fallback;
    ArrType out;
    out.Reserve(list->Size());
    for (int64_t i = 0; i < list->Size(); ++i) out.Push(list->Get(i).value);
    return VarType(std::move(out));
}

VarType value_get_point2D(const VarType& value, const VarType& fallback) {
    const List* list = ListOf(value);
    if (!list || list->Size() <= 1) return fallback;
    return VarType(point2D(real(list->Get(0).value), real(list->Get(1).value)));
}

VarType value_get_point3D(const VarType& value, const VarType& fallback) {
    const List* list = ListOf(value);
    if (!list || list->Size() <= 2) return fallback;
    return VarType(point3D(real(list->Get(0).value), real(list->Get(1).value), real(list->Get(2).value)));
}

ArrType value_get_state_vars(const VarType& value) {
    ArrType out;
    const Map* map = MapOf(value);
    if (!map) return out;
    map->ForEachPair([&](const VarType& key, const DsEntry& entry) {
        out.Push(key);
        out.Push(entry.value);
    });
    return out;
}

ZB_SCRIPT(value_get_array, -4);
ZB_SCRIPT(value_get_point2D, -4);
ZB_SCRIPT(value_get_point3D, -4);
ZB_SCRIPT(value_get_state_vars);
ZB_SCRIPT(value_get_real, -4);
ZB_SCRIPT(value_get_string, "");
ZB_SCRIPT(value_get_color, -1);
ZB_SCRIPT(value_get_save_id);
ZB_SCRIPT(value_random);

}  // namespace CppProject
