// Mp4TrackTiming: where an MP4/MOV track's edit list starts its media and how
// long the track's media is, read from the file's boxes.
#pragma once

#include <QString>

namespace CppProject {

struct Mp4Timing {
    bool found = false;
    double editStart = 0;  // seconds; 0 without a usable edit list
    double duration = 0;   // media duration in seconds
};

// The first track whose handler is handlerType ("vide", "soun").
Mp4Timing Mp4TrackTiming(const QString& path, const char* handlerType);

}  // namespace CppProject
