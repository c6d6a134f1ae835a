// Educational tips: the longer explanation of a control, shown below its
// tooltip while the setting is on. A control's tip is the text whose id is
// "edu" followed by the control's tip id, when English defines it.
#pragma once

#include "runtime/core/string_type.h"
#include "runtime/core/var_type.h"

namespace CppProject {

// The tip text in the current language, or "" when the id is "", the
// setting is off or English has no such tip.
StringType edu_tip(const VarType& tipId);
// The text with an empty line and the tip appended; the text unchanged when
// there is no tip, and the tip alone for an empty text.
VarType edu_tip_join(const VarType& text, const VarType& tipId);

}  // namespace CppProject
