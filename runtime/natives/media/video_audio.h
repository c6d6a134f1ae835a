// The sound of a video file written as a 16-bit stereo WAV file, lined up
// with the pictures: late starts and gaps become silence, sound before time 0
// is dropped, and encoder priming that an MP4 edit list skips is removed when
// the decoder kept it.
#pragma once

#include <QString>

namespace CppProject {

// Seconds of sound written; 0 when the source has no sound (no file is left);
// -1 on failure. With demuxerEditLists off the file's samples are read as
// stored, edit lists ignored.
double VideoAudioExtract(const QString& source, const QString& destination, bool demuxerEditLists = true);

}  // namespace CppProject
