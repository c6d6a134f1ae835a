// The program-wide selection state: the timeline whose values the editors
// show (the number of selected timelines is the program state's
// `tl_edit_amount`), the template of the template editor and the resource
// of the resources tab.
#pragma once

#include <cstdint>

namespace CppProject {

// The id of the timeline being edited; -4 when none.
extern int64_t tl_edit;
// The template being edited and the selected resource; -4 when none.
extern int64_t temp_edit;
extern int64_t res_edit;

}  // namespace CppProject
