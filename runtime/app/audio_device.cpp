// Following of the default audio output on OpenAL Soft: a watch thread polls
// the default output name and raises a flag when it changes (the library
// enumerates outputs slowly, so never on the GUI thread's frame); the frame
// step's check polls ALC_CONNECTED. A move uses alcReopenDeviceSOFT, or,
// where the library lacks it, opens the new output as a new device and
// carries the sounds and playing sources over to it.
#include "runtime/app/audio_device.h"

#include "runtime/app/app_handler.h"
#include "runtime/log/log.h"
#include "runtime/builtins/sound_instance.h"
#include "runtime/natives/media/sound.h"

#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <unordered_map>

namespace CppProject {

namespace {

AudioFollowState state;
// The program's device during a check; a move that replaces the device
// updates it.
ALCdevice* checkDevice = nullptr;
std::vector<SilentTestSource*> silentSources;

constexpr int64_t SettleMs = 300;
constexpr int64_t CheckIntervalMs = 1000;
constexpr int64_t DefaultRetryMs = 30000;
constexpr int64_t WatchMs = 5000;

// Every device-list query of this file: the library hands out the list in
// one shared buffer that the next query replaces.
std::mutex enumerationMutex;

std::string QueryDefaultOutput() {
    std::lock_guard<std::mutex> lock(enumerationMutex);
    const bool all = alcIsExtensionPresent(nullptr, "ALC_ENUMERATE_ALL_EXT") == ALC_TRUE;
    // The library keeps the default of its last enumeration: enumerate anew.
    (void)alcGetString(nullptr, all ? ALC_ALL_DEVICES_SPECIFIER : ALC_DEVICE_SPECIFIER);
    const ALCchar* name = alcGetString(nullptr, all ? ALC_DEFAULT_ALL_DEVICES_SPECIFIER : ALC_DEFAULT_DEVICE_SPECIFIER);
    return name ? std::string(name) : std::string();
}

// The stand-in for the system's default-output notifications: a thread that
// polls the default output name and raises `changed` when it differs.
class DefaultOutputWatch {
  public:
    std::atomic<uint8_t> changed{0};

    // A process that ends without AudioFollowStop still joins the thread.
    ~DefaultOutputWatch() { Stop(); }

    void Start() {
        cached = QueryDefaultOutput();
        stopping = false;
        thread = std::thread([this] { Run(); });
    }
    void Stop() {
        {
            std::lock_guard<std::mutex> lock(mutex);
            stopping = true;
        }
        wake.notify_all();
        if (thread.joinable()) thread.join();
    }
    bool Running() const { return thread.joinable(); }
    std::string Default() {
        std::lock_guard<std::mutex> lock(mutex);
        return cached;
    }

  private:
    static constexpr auto PollInterval = std::chrono::milliseconds(500);
    std::thread thread;
    std::mutex mutex;
    std::condition_variable wake;
    bool stopping = false;
    std::string cached;

    void Run() {
        std::unique_lock<std::mutex> lock(mutex);
        while (!wake.wait_for(lock, PollInterval, [this] { return stopping; })) {
            lock.unlock();
            const std::string now = QueryDefaultOutput();
            lock.lock();
            if (now != cached) {
                cached = now;
                changed.exchange(1);
            }
        }
    }
};
DefaultOutputWatch watcher;

ALCdevice* ProgramDevice() { return state.deviceSlot && *state.deviceSlot ? *state.deviceSlot : checkDevice; }

bool OutputConnected(ALCdevice* device) {
    if (!state.hasDisconnectExt) return true;
    ALCint connected = 1;
    alcGetIntegerv(device, ALC_CONNECTED, 1, &connected);
    return connected != 0;
}

bool CurrentOutputConnected() {
    if (state.reportDisconnectedOnce) {
        state.reportDisconnectedOnce = false;
        return false;
    }
    if (state.reportDisconnected) return false;
    return OutputConnected(ProgramDevice());
}

void QueryDeviceList() {
    std::lock_guard<std::mutex> lock(enumerationMutex);
    (void)alcGetString(nullptr, ALC_ALL_DEVICES_SPECIFIER);
}

OutputFailure* FindFailure(const std::string& id) {
    for (OutputFailure& f : state.failures)
        if (f.id == id) return &f;
    return nullptr;
}

bool PausedAt(const std::string& id, int64_t now) {
    const OutputFailure* f = FindFailure(id);
    return f && f->retryAtMs > now;
}

void NoteOutputFailure(const std::string& id, int64_t now) {
    OutputFailure* f = FindFailure(id);
    if (!f) {
        state.failures.push_back(OutputFailure{id, 0, 0});
        f = &state.failures.back();
    }
    f->failures += 1;
    const int64_t pause = f->failures == 1 ? 30000 : f->failures == 2 ? 60000 : f->failures == 3 ? 120000 : 600000;
    f->retryAtMs = now + pause;
}

void LogOutputFailure(const std::string& id, const QString& text) {
    if (std::find(state.loggedOutputs.begin(), state.loggedOutputs.end(), id) != state.loggedOutputs.end()) return;
    state.loggedOutputs.push_back(id);
    state.failureLogCount += 1;
    ALCdevice* device = ProgramDevice();
    QString line = "Audio output: " + text + ", on " + OutputDisplayName(device);
    if (state.hasDisconnectExt && !OutputConnected(device)) line += " (disconnected)";
    LogWrite(line);
}

// A trial open of the output on a second, temporary device.
bool ProbeOutput(const std::string& id, int64_t now) {
    state.probeCount += 1;
    if (state.refuseOpen || now < state.refuseOpenUntilMs) return false;
    QueryDeviceList();
    ALCdevice* trial = alcOpenDevice(id.c_str());
    if (!trial) return false;
    ALCcontext* context = alcCreateContext(trial, nullptr);
    const bool passed = context && OutputConnected(trial);
    if (context) alcDestroyContext(context);
    alcCloseDevice(trial);
    return passed;
}

bool ReopenOutput(const std::string& id, const QString& reason, int64_t now) {
    state.reopenCount += 1;
    QueryDeviceList();
    if (!state.reopenEntry) return false;
    if (state.reopenEntry(ProgramDevice(), id.c_str(), nullptr) != ALC_TRUE) return false;
    if (state.deviceSlot && *state.deviceSlot) checkDevice = *state.deviceSlot;
    if (state.hasDisconnectExt && !OutputConnected(ProgramDevice())) return false;
    state.previousOutput = state.currentOutput;
    state.currentOutput = id;
    state.movedAtMs = now;
    if (state.failAfterEveryMove || (state.failAfterMoveTo && id == state.failAfterMoveTarget)) {
        state.reportDisconnectedOnce = true;
        if (state.failAfterMoveOnce) state.failAfterMoveTo = false;
    }
    LogWrite("Audio output " + reason + ", now on " + OutputDisplayName(ProgramDevice()));
    return true;
}

// An attempt of the watch after a move; true when the device moved.
bool TryOutput(const std::string& id, const QString& reason, int64_t now) {
    if (id.empty() || PausedAt(id, now)) return false;
    if (!ProbeOutput(id, now)) return false;
    if (ReopenOutput(id, reason, now)) return true;
    NoteOutputFailure(id, now);
    LogOutputFailure(id, reason + ", the new output didn't start");
    return false;
}

// ---- Moving to a new device where the library cannot reopen one ----------

struct SourceSnapshot {
    uint32_t* name;  // where the owner keeps the source name
    ALint buffer = 0, state = AL_INITIAL, looping = 0, sampleOffset = 0;
    ALfloat gain = 1, pitch = 1;
    ALfloat position[3] = {0, 0, 0}, velocity[3] = {0, 0, 0};
};

SourceSnapshot Capture(uint32_t* name) {
    SourceSnapshot s{name};
    const ALuint source = *name;
    alGetSourcei(source, AL_BUFFER, &s.buffer);
    alGetSourcei(source, AL_SOURCE_STATE, &s.state);
    alGetSourcei(source, AL_LOOPING, &s.looping);
    alGetSourcei(source, AL_SAMPLE_OFFSET, &s.sampleOffset);
    alGetSourcef(source, AL_GAIN, &s.gain);
    alGetSourcef(source, AL_PITCH, &s.pitch);
    alGetSourcefv(source, AL_POSITION, s.position);
    alGetSourcefv(source, AL_VELOCITY, s.velocity);
    return s;
}

// Makes the source again in the current context, in the state it had.
void Restore(const SourceSnapshot& s, const std::unordered_map<ALuint, ALuint>& buffers) {
    ALuint source = 0;
    alGenSources(1, &source);
    const auto moved = buffers.find(ALuint(s.buffer));
    alSourcei(source, AL_BUFFER, moved != buffers.end() ? ALint(moved->second) : 0);
    alSourcef(source, AL_GAIN, s.gain);
    alSourcef(source, AL_PITCH, s.pitch);
    alSourcefv(source, AL_POSITION, s.position);
    alSourcefv(source, AL_VELOCITY, s.velocity);
    alSourcei(source, AL_LOOPING, s.looping);
    if (s.state == AL_PLAYING || s.state == AL_PAUSED || s.state == AL_STOPPED) {
        alSourcePlay(source);
        alSourcei(source, AL_SAMPLE_OFFSET, s.sampleOffset);
        // Stopped sources must read as stopped again: the per-tick removal
        // of sound instances looks for exactly that state.
        if (s.state == AL_PAUSED) alSourcePause(source);
        if (s.state == AL_STOPPED) alSourceStop(source);
    }
    *s.name = source;
}

ALCboolean ReplaceDevice(ALCdevice* device, const ALCchar* name, const ALCint* attributes) {
    if (!state.deviceSlot || !state.contextSlot || *state.deviceSlot != device || !*state.contextSlot) return ALC_FALSE;
    ALCcontext* oldContext = *state.contextSlot;
    ALCdevice* newDevice = alcOpenDevice(name);
    if (!newDevice) return ALC_FALSE;
    ALCcontext* newContext = alcCreateContext(newDevice, attributes);
    if (!newContext) {
        alcCloseDevice(newDevice);
        return ALC_FALSE;
    }

    // Everything that plays, read while the old context is current.
    alcMakeContextCurrent(oldContext);
    std::vector<SourceSnapshot> sources;
    for (SoundInstance* instance : SoundInstance::All()) sources.push_back(Capture(&instance->source));
    for (SilentTestSource* silent : silentSources) sources.push_back(Capture(&silent->source));
    if (!alcMakeContextCurrent(newContext)) {
        alcMakeContextCurrent(oldContext);
        alcDestroyContext(newContext);
        alcCloseDevice(newDevice);
        return ALC_FALSE;
    }

    std::unordered_map<ALuint, ALuint> buffers;
    std::vector<ALuint> oldBuffers;
    for (Sound* sound : Sound::LiveSounds()) {
        if (!sound->buffer) continue;
        const ALuint old = sound->buffer;
        oldBuffers.push_back(old);
        sound->UploadBuffer();
        buffers[old] = sound->buffer;
    }
    for (SilentTestSource* silent : silentSources) {
        const ALuint old = silent->buffer;
        oldBuffers.push_back(old);
        std::vector<char> silence(17640, 0);
        ALuint fresh = 0;
        alGenBuffers(1, &fresh);
        alBufferData(fresh, AL_FORMAT_STEREO16, silence.data(), ALsizei(silence.size()), 44100);
        silent->buffer = fresh;
        buffers[old] = fresh;
    }
    std::vector<ALuint> oldSources;
    for (const SourceSnapshot& s : sources) {
        oldSources.push_back(*s.name);
        Restore(s, buffers);
    }

    // The old objects go with their device; delete them first so the
    // library has nothing left over to complain about.
    alcMakeContextCurrent(oldContext);
    if (!oldSources.empty()) alDeleteSources(ALsizei(oldSources.size()), oldSources.data());
    if (!oldBuffers.empty()) alDeleteBuffers(ALsizei(oldBuffers.size()), oldBuffers.data());
    alcMakeContextCurrent(newContext);
    alcDestroyContext(oldContext);
    alcCloseDevice(device);
    *state.deviceSlot = newDevice;
    *state.contextSlot = newContext;
    return ALC_TRUE;
}

}  // namespace

AudioFollowState& AudioFollow() { return state; }

QString OutputDisplayName(ALCdevice* device) {
    const ALCchar* name = device ? alcGetString(device, ALC_ALL_DEVICES_SPECIFIER) : nullptr;
    return name ? QString::fromUtf8(name) : QStringLiteral("?");
}

std::string DefaultOutputId() {
    if (!state.defaultOutputOverride.empty()) return state.defaultOutputOverride;
    return watcher.Running() ? watcher.Default() : QueryDefaultOutput();
}

bool AudioFollowActive() { return state.watch; }

void AudioFollowStartOn(ALCdevice** device, ALCcontext** context) {
    if (!device || !*device) return;
    state.deviceSlot = device;
    state.contextSlot = context;
    checkDevice = *device;
    Sound::SetOutputAvailable(true);
    state.reopenReplacesDevice = false;
    state.reopenEntry = nullptr;
    if (alcIsExtensionPresent(*device, "ALC_SOFT_reopen_device") == ALC_TRUE)
        state.reopenEntry = reinterpret_cast<AudioReopenFunction>(alcGetProcAddress(*device, "alcReopenDeviceSOFT"));
    if (!state.reopenEntry && context && *context) {
        state.reopenEntry = reinterpret_cast<AudioReopenFunction>(&ReplaceDevice);
        state.reopenReplacesDevice = true;
    }
    state.hasDisconnectExt = alcIsExtensionPresent(*device, "ALC_EXT_disconnect") == ALC_TRUE;
    if (!state.reopenEntry) {
        LogWrite("Audio output: ALC_SOFT_reopen_device missing, sounds stay on the output of the start");
        return;
    }
    watcher.Stop();
    watcher.changed = 0;
    watcher.Start();
    state.watch = watcher.Running();
    state.currentOutput = DefaultOutputId();
    LogWrite(QString("Audio output follows the default device: ") +
             (state.watch ? "yes" : "no (notifications not available)"));
}

void AudioFollowStart() {
    if (!appHandler || !appHandler->alDevice) return;
    AudioFollowStartOn(&appHandler->alDevice, &appHandler->alContext);
}

void AudioFollowStep() {
    if (!appHandler || !appHandler->audioSupported || !appHandler->alDevice || !state.reopenEntry) return;
    // Taken on every tick, also when the check's throttle then skips.
    const bool changed = state.watch && watcher.changed.exchange(0) != 0;
    AudioFollowCheck(appHandler->alDevice, appHandler->ElapsedMs(), changed);
}

void AudioFollowStop() {
    watcher.Stop();
    state.reopenEntry = nullptr;
    state.watch = false;
    state.deviceSlot = nullptr;
    state.contextSlot = nullptr;
    checkDevice = nullptr;
    Sound::SetOutputAvailable(false);
}

void AudioFollowCheck(ALCdevice* device, int64_t now, bool changed) {
    checkDevice = device;
    bool settled = false;
    if (changed) state.changeSignalledAtMs = now;
    if (state.changeSignalledAtMs >= 0 && now - state.changeSignalledAtMs >= SettleMs) {
        state.changeSignalledAtMs = -1;
        settled = true;
    } else if (now - state.lastCheckMs < CheckIntervalMs) {
        return;
    }
    state.lastCheckMs = now;
    const bool connected = CurrentOutputConnected();

    if (state.movedAtMs >= 0) {
        if (connected) {
            if (now - state.movedAtMs >= WatchMs) state.movedAtMs = -1;
        } else {
            // The new output stopped: go back, else to the default.
            const std::string moved = state.currentOutput, before = state.previousOutput;
            state.movedAtMs = -1;
            NoteOutputFailure(moved, now);
            LogOutputFailure(moved, "the new output stopped after the move");
            if (before != moved && TryOutput(before, "back on the output before", now)) return;
            const std::string fallback = DefaultOutputId();
            if (fallback != moved && fallback != before) TryOutput(fallback, "on the default output", now);
            return;
        }
    }

    const std::string target = DefaultOutputId();
    if (target.empty() || (target == state.currentOutput && connected)) return;
    if (settled) {
        state.nextDefaultTryMs = 0;
        if (OutputFailure* f = FindFailure(target)) f->retryAtMs = 0;
    }
    if (now < state.nextDefaultTryMs) return;
    state.nextDefaultTryMs = now + DefaultRetryMs;
    if (const OutputFailure* f = FindFailure(target); f && f->retryAtMs > now && f->retryAtMs < state.nextDefaultTryMs)
        state.nextDefaultTryMs = f->retryAtMs;
    if (!ProbeOutput(target, now)) {
        LogOutputFailure(target, "the default output can't start");
        return;
    }
    if (PausedAt(target, now)) return;
    if (!ReopenOutput(target, connected ? "follows the new default device" : "was disconnected", now)) {
        NoteOutputFailure(target, now);
        LogOutputFailure(target, "the default output didn't start");
    }
}

void SilentTestSource::Start() {
    std::vector<char> silence(17640, 0);
    ALuint b = 0, s = 0;
    alGenBuffers(1, &b);
    alBufferData(b, AL_FORMAT_STEREO16, silence.data(), ALsizei(silence.size()), 44100);
    alGenSources(1, &s);
    alSourcei(s, AL_BUFFER, ALint(b));
    alSourcei(s, AL_LOOPING, 1);
    alSourcef(s, AL_GAIN, 0.0f);
    alSourcePlay(s);
    buffer = b;
    source = s;
    silentSources.push_back(this);
}

void SilentTestSource::Stop() {
    silentSources.erase(std::remove(silentSources.begin(), silentSources.end(), this), silentSources.end());
    ALuint s = source, b = buffer;
    alSourceStop(s);
    alDeleteSources(1, &s);
    alDeleteBuffers(1, &b);
    source = buffer = 0;
}

bool SilentTestSource::IsPlaying() const {
    ALint value = 0;
    alGetSourcei(source, AL_SOURCE_STATE, &value);
    return value == AL_PLAYING;
}

}  // namespace CppProject
