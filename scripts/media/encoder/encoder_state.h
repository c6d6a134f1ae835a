// The background encoder's state, set in every process at start-up.
#pragma once

#include "runtime/core/string_type.h"
#include "runtime/core/var_type.h"

#include <cstdint>

namespace CppProject {

struct EncoderState {
    StringType folder;  // the jobs folder served, ending in "/"
    bool lockHeld = false;
    int64_t jobs = -4;  // list of job maps
    int64_t job = -4;
    StringType phase;
    VarType jobError;
    VarType loadWarning;
    int64_t jobTime = 0;
    int64_t jobStarted = 0;
    int64_t loadTotal = 1;
    int64_t scanNext = 0;
    VarType closeWhenDone;
    VarType lowPriority;
    bool closing = false;
    bool exportStopping = false;
    VarType message;
    double scroll = 0;
    StringType jobsDirCustom;
    int64_t handoffTotal = 0, handoffDone = 0, handoffSent = 0;
    VarType handoffError;
    StringType handoffLastFile, handoffSnapshot;
    bool handoffDrawn = false;
    int64_t processId = 0, watchUntil = 0, watchNext = 0;
};
extern EncoderState encoderState;

}  // namespace CppProject
