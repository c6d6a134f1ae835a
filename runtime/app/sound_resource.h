// Loading of sound resources: the file decoded into a sound asset with the
// waveform peaks the timeline draws.
#pragma once

#include "runtime/core/script_scope.h"
#include "runtime/natives/media/waveform_peaks.h"

namespace CppProject {

// The loading step of a sound resource; self is the resource.
void res_load_audio(ScriptScope scope);

}  // namespace CppProject
