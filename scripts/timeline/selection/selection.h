// The program-wide selection state of the timelines: the timeline whose
// values the editors show (the number of selected timelines is the program
// state's `tl_edit_amount`).
#pragma once

#include <cstdint>

namespace CppProject {

// The id of the timeline being edited; -4 when none.
extern int64_t tl_edit;

}  // namespace CppProject
