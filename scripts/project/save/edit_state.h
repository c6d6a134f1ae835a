// The objects the editors have open, kept by the project start-up: the
// template, particle type and resource being edited (-4 when none).
#pragma once

#include <cstdint>

namespace CppProject {

extern int64_t temp_edit;
extern int64_t ptype_edit;
extern int64_t res_edit;
// The object new templates record as their creator: the app, or the
// creation bench while the history makes its templates again.
extern int64_t temp_creator;

}  // namespace CppProject
