// Following of the default audio output: the one OpenAL device of the
// program is moved onto the output the system names as its default, or off
// an output that disappeared, and moved back when the new output fails.
// Everything here runs on the GUI thread.
#pragma once

#include <QString>
#include <cstdint>
#include <string>
#include <vector>

// OpenAL Soft 1.19 names its device and context types this way (alc.h).
struct ALCdevice_struct;
struct ALCcontext_struct;
using ALCdevice = ALCdevice_struct;
using ALCcontext = ALCcontext_struct;

namespace CppProject {

// alcReopenDeviceSOFT's shape: (device, output name, attributes) -> ALC_TRUE
// when the device now plays on that output.
using AudioReopenFunction = char (*)(ALCdevice* device, const char* name, const int* attributes);

// One output that failed: no move to it before retryAtMs.
struct OutputFailure {
    std::string id;
    int64_t failures = 0;
    int64_t retryAtMs = 0;
};

struct AudioFollowState {
    // The library's reopen call, or the replacement that moves the device by
    // opening a new one (libraries without ALC_SOFT_reopen_device); null
    // while following is off.
    AudioReopenFunction reopenEntry = nullptr;
    bool reopenReplacesDevice = false;
    bool hasDisconnectExt = false;
    // The watch thread that reports changes of the default output runs.
    bool watch = false;
    std::string currentOutput;   // output id the device is on
    std::string previousOutput;  // output id before the last successful move
    int64_t movedAtMs = -1;      // last move while it is watched, else -1
    int64_t changeSignalledAtMs = -1;
    int64_t lastCheckMs = 0;
    int64_t nextDefaultTryMs = 0;
    std::vector<OutputFailure> failures;    // in order of first failure
    std::vector<std::string> loggedOutputs; // ids whose failure line was written
    int64_t probeCount = 0;
    int64_t reopenCount = 0;
    int64_t failureLogCount = 0;

    // Test controls: off in ordinary runs; set by the self-test natives.
    std::string defaultOutputOverride;
    bool refuseOpen = false;
    int64_t refuseOpenUntilMs = 0;
    bool reportDisconnectedOnce = false;
    bool reportDisconnected = false;
    bool failAfterMoveTo = false;
    std::string failAfterMoveTarget;
    bool failAfterMoveOnce = false;
    bool failAfterEveryMove = false;

    // Where the program keeps its device and context: a move that replaces
    // the device writes the new ones there.
    ALCdevice** deviceSlot = nullptr;
    ALCcontext** contextSlot = nullptr;
};

// The one state of the process.
AudioFollowState& AudioFollow();

// Start-up, right after "Audio is supported": on the application handler's
// device and context.
void AudioFollowStart();
// The same on a device and context kept elsewhere (the current context must
// be *context).
void AudioFollowStartOn(ALCdevice** device, ALCcontext** context);
// Once per frame tick: the check at the handler's elapsed time.
void AudioFollowStep();
// Before the handler closes the device: following is off afterwards.
void AudioFollowStop();

// The check: never reads the clock; `now` in ms. `device` is the program's
// device (after a move that replaced it, the slot holds the new one).
void AudioFollowCheck(ALCdevice* device, int64_t now, bool changed);

// The system's default output id (the override when set); empty when none.
std::string DefaultOutputId();
// True while the watch of the default output runs.
bool AudioFollowActive();
// The name of the output a device plays on, "?" when the library gives none.
QString OutputDisplayName(ALCdevice* device);

// A looping silent source at gain 0 that shows whether playing sources
// survive a move. Started sources are carried over by device replacements.
struct SilentTestSource {
    uint32_t buffer = 0;
    uint32_t source = 0;
    void Start();
    void Stop();
    bool IsPlaying() const;
};

}  // namespace CppProject
