// The two scripts a tooltip request reaches by name, bound as the program
// binds them: the shell's current window (window 1 here) and the short form
// of the tips. A test fixture that draws controls with tooltips holds one.
#pragma once

#include "runtime/core/script.h"
#include "scripts/ui/tooltip/tooltip.h"

namespace CppProject::Testing {

struct TooltipScripts {
    Script currentWindow{QStringLiteral("window_get_current"), 7372,
                         ScriptCallable{[](int64_t, int64_t, const VarArgs&) { return VarType(int64_t(1)); },
                                        "window_get_current"}};
    Script tipShort{QStringLiteral("tip_short_scripted"), 6896,
                    ScriptCallable{[](int64_t, int64_t, const VarArgs& args) {
                                       return VarType(tip_short_scripted(args[0]));
                                   },
                                   "tip_short_scripted"}};
};

}  // namespace CppProject::Testing
