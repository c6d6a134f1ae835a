// The hooks every clickable control calls: a self-test names the element it
// wants pressed, and the element presses itself when next drawn and free to
// take a click; while recording, the drawn elements are listed. Outside a
// self-test run no press is requested and both cost a comparison or two.
#pragma once

#include "runtime/core/var_type.h"

namespace CppProject {

// True when the element id is requested (test_press_name) or is the armed
// follow-up, and no popup transition, busy interaction or covering popup
// blocks it; the request is then consumed and the press logged as the
// crawler's follow-up needs.
bool phys_test_press(const VarType& id);
// Adds the id to the seen list once.
void phys_test_button_seen(const VarType& id);

}  // namespace CppProject
