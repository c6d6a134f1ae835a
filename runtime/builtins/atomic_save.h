// Atomic saving: a buffer's bytes replace a file in one step through a
// temporary file beside it, keeping the previous version as ".backup0" on
// request; a crash or failure during the save leaves the old file whole.
#pragma once

#include "runtime/core/string_type.h"
#include "runtime/core/var_type.h"

namespace CppProject {

// Writes the buffer's bytes (all of its size) to the path; true when the new
// content was committed. Reports and clears the writer's count of non-finite
// numbers first.
bool file_save_atomic(const VarType& bufferId, StringType path, bool keepBefore);

// The save-safety self-test's switch `test_save_cut_off` of the program state
// object: while the source answers true, saves stop halfway and discard
// their temporary file. The program state object installs the source when
// it is made and removes it (null) when it goes; without one there is no
// cut-off. Gives the previous source.
using SaveCutOffSource = bool (*)();
SaveCutOffSource SetSaveCutOffSource(SaveCutOffSource source);

}  // namespace CppProject
