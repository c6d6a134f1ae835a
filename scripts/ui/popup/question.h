// Yes/no questions outside the popup system: a native modal box, or the
// self-test harness's answer given in advance.
#pragma once

#include "runtime/core/var_type.h"

namespace CppProject {

// 1 for Yes, 0 for No. With question_test_answer 0 or 1 the test answers
// at once and nothing is shown; with 2 or 3 the box is shown and the test
// clicks No or Yes in it; below 0 the user answers.
double question(const VarType& text);

}  // namespace CppProject
