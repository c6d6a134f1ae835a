// The per-tick sound cleanup over the built-in library's sound instances.
#include "runtime/app/sound.h"

#include "runtime/builtins/sound_instance.h"

namespace CppProject {

void SoundInstanceCleanup() { SoundInstance::RemoveStopped(); }

}  // namespace CppProject
