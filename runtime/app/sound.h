// The frame loop's per-tick cleanup of sound instances whose playback ended.
#pragma once

namespace CppProject {

// Destroys every sound instance whose source has stopped (once per tick).
void SoundInstanceCleanup();

}  // namespace CppProject
