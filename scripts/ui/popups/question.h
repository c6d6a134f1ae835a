// Yes/no questions and error reports outside the popup system: native
// modal boxes, or the self-test harness's answer given in advance.
#pragma once

#include "runtime/core/string_type.h"
#include "runtime/core/var_type.h"

#include <cstdint>

namespace CppProject {

// 1 for Yes, 0 for No. With question_test_answer 0 or 1 the test answers
// at once and nothing is shown; with 2 or 3 the box is shown and the test
// clicks No or Yes in it; below 0 the user answers.
double question(const VarType& text);
// "yes" for a text or a number above 0, otherwise "no".
StringType yesno(const VarType& value);
// Reports the error of a text id: in the encoder the text goes to the job,
// in a self-test run the log gets "Error" and the id, otherwise the error
// sound plays and a message box shows the text, with the id + "caption"
// text as the window's title meanwhile. Gives -4.
int64_t error(const VarType& id);

}  // namespace CppProject
