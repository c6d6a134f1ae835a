// The scripts' one way to write a line to the program's log.
#pragma once

#include "runtime/core/var_args.h"

namespace CppProject {

// Named as the script is: code of this namespace that wants the logarithm
// writes std::log.
// log(text, values...): the text, and when more arguments follow, ": " and
// their texts joined by ", ", written as one line. Returns 1.
double log(const VarArgs& args);
// The line that log writes for these arguments.
StringType LogLine(const VarArgs& args);

// Writes nothing; gives its last argument (Undefined without any).
VarType debug(const VarArgs& args);

}  // namespace CppProject
