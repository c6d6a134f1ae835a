// Educational tips joined to the tooltips of controls.
#include "scripts/ui/tips/edu_tips.h"

#include "generated/project/objects/object_types.h"
#include "runtime/builtins/interface_text.h"
#include "runtime/builtins/core/value_builtins.h"
#include "runtime/core/script_adapter.h"

namespace CppProject {

StringType edu_tip(const VarType& tipId) {
    if (tipId.type == VarType::TString && tipId.Str()->ToQString().isEmpty()) return StringType();
    if (!AppInstance || !AppInstance->setting_edu_tips) return StringType();
    // Texts are looked up at every call: a change of language or setting
    // shows at once.
    const VarType key(StringType::FromQString(QStringLiteral("edu") + string(tipId).ToQString()));
    if (!text_exists(key)) return StringType();
    return string(TextOf(key));
}

VarType edu_tip_join(const VarType& text, const VarType& tipId) {
    const StringType tip = edu_tip(tipId);
    if (tip.ToQString().isEmpty()) return text;
    if (text.type == VarType::TString && text.Str()->ToQString().isEmpty()) return VarType(tip);
    return VarType(StringType::FromQString(string(text).ToQString() + QStringLiteral("\n\n") + tip.ToQString()));
}

ZB_SCRIPT(edu_tip);
ZB_SCRIPT(edu_tip_join);

}  // namespace CppProject
