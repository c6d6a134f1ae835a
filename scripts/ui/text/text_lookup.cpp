// The script side of the interface text lookup, and the choice of fonts able
// to show Chinese, Japanese and Korean text in 3D text objects.
#include "scripts/ui/text/ui_text.h"

#include "generated/project/objects/object_types.h"
#include "runtime/builtins/font_builtins.h"
#include "runtime/builtins/interface_text.h"
#include "runtime/core/asset.h"
#include "runtime/builtins/core/value_builtins.h"
#include "runtime/core/script.h"
#include "runtime/core/script_adapter.h"

namespace CppProject {

VarType text_cjk_fonts;

namespace {

bool IsCjk(char16_t c) {
    return (c >= 0x1100 && c <= 0x11FF) || (c >= 0x2E80 && c <= 0x9FFF) || (c >= 0xA960 && c <= 0xA97F) ||
           (c >= 0xAC00 && c <= 0xD7FF) || (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xFE30 && c <= 0xFE4F) ||
           (c >= 0xFF00 && c <= 0xFFEF);
}

}  // namespace

// The built-in lookup and this script form are one piece of code.
VarType text_get_scripted(const VarType& list) {
    if (list.type != VarType::TArray) {
        VarType one[1] = {list};
        return text_get(VarArgs(one, one + 1));
    }
    ArrType values = *list.Arr();
    return text_get(VarArgs(values.data, values.data + values.length));
}

bool text_has_cjk(const VarType& text) {
    for (QChar c : string(text).ToQString())
        if (IsCjk(c.unicode())) return true;
    return false;
}

double text_cjk_scale(const VarType& flag) { return flag > 0 ? 8 : 2; }

int64_t text_cjk_font(const VarType& smooth, const VarType& flat, double scale) {
    if (scale < 2) scale = smooth > 0 ? 8 : 2;
    const int64_t smoothed = smooth > 0 && !(flat > 0) ? 1 : 0;
    const int64_t scaleClass = scale >= 8 ? 8 : scale >= 4 ? 4 : 2;
    const int64_t slot = (scaleClass == 8 ? 4 : scaleClass == 4 ? 2 : 0) + smoothed;
    // The render start-up makes the six slots; a lookup before it starts them.
    if (text_cjk_fonts.type != VarType::TArray) {
        ArrType slots;
        for (int i = 0; i < 6; ++i) slots.Push(VarType(int64_t(-4)));
        text_cjk_fonts = VarType(slots);
    }
    const VarType current = ArrayElement(text_cjk_fonts, slot);
    if (current.IsNumeric() && current.ToInt() != -4 && font_exists(current.ToInt())) return current.ToInt();
    const int64_t made =
        CallScriptNamed("new_minecraft_font", {VarType(scaleClass), VarType(smoothed)}, "CppProject::text_cjk_font").ToInt();
    text_cjk_fonts[slot] = VarType(made);
    return made;
}

int64_t text_font_get(int64_t resource, const VarType& smooth, const VarType& flat, const VarType& text) {
    auto* res = static_cast<obj_resource*>(
        Asset::Find(resource, AssetKey(AssetKind::Object, obj_resource::TypeNumber, true)));
    if (res->font_minecraft > 0 && text_has_cjk(text)) return text_cjk_font(smooth, VarType(flat.ToBool()), 0);
    return smooth > 0 ? res->font : res->font_no_aa;
}

ZB_SCRIPT(text_get_scripted);
ZB_SCRIPT(text_has_cjk);
ZB_SCRIPT(text_cjk_scale);
ZB_SCRIPT(text_cjk_font, 0);
ZB_SCRIPT(text_font_get);

}  // namespace CppProject
