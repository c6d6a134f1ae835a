// question: asks the user, or lets the self-test harness answer.
#include "scripts/ui/popups/question.h"

#include "generated/project/objects/object_types.h"
#include "runtime/app/encoder.h"
#include "runtime/app/window_builtins.h"
#include "runtime/builtins/core/system_builtins.h"
#include "runtime/builtins/core/value_builtins.h"
#include "runtime/core/script_adapter.h"
#include "scripts/app/log/app_log.h"

namespace CppProject {

double question(const VarType& text) {
    app* a = AppInstance;
    const double answer = a ? a->question_test_answer : -1;
    if (answer >= 0) {
        a->question_test_count += 1;
        a->question_test_last = text;
    }
    if (answer >= 2) {
        VarType line[3] = {VarType("Question shown, the test answers"), VarType(answer - 2), text};
        log(VarArgs(line, line + 3));
        QuestionState().pendingAnswer = int64_t(answer - 2);
    } else if (answer >= 0) {
        VarType line[3] = {VarType("Question answered by the test"), VarType(answer), text};
        log(VarArgs(line, line + 3));
        return answer == 1 ? 1 : 0;
    }
    // Nobody can answer a box in the headless encoder: it would wait forever.
    if (encoder_mode_get()) {
        VarType line[2] = {VarType("Question in the encoder, answered No"), text};
        log(VarArgs(line, line + 2));
        return 0;
    }
    window_set_caption(StringType::FromCStr("Tav Razezud"));
    const bool yes = show_question(string(text));
    window_set_caption(StringType());
    return yes ? 1 : 0;
}
// The log's words for a truth value: any text or a number above 0 is "yes".
StringType yesno(const VarType& value) {
    const bool yes = value.type == VarType::TString || (value.IsNumeric() && value.ToReal() > 0);
    return StringType::FromCStr(yes ? "yes" : "no");
}

ZB_SCRIPT(question);
ZB_SCRIPT(yesno);

}  // namespace CppProject
