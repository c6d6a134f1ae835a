// Following of the default audio output, driven with simulated times on
// OpenAL's null output ("OpenAL Soft" opens the default output too, so two
// output ids can be opened; any other id cannot).
#include "runtime/app/audio_device.h"
#include "runtime/log/log.h"
#include "runtime/builtins/sound_instance.h"
#include "runtime/natives/media/sound.h"
#include "tests/natives/media/wav_fixture.h"

#include <AL/al.h>
#include <AL/alc.h>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace CppProject {
namespace {

class AudioFollowTest : public ::testing::Test {
  protected:
    QTemporaryDir dir;
    ALCdevice* device = nullptr;
    ALCcontext* context = nullptr;

    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        LogSetFolder(dir.path());
        device = alcOpenDevice(nullptr);
        ASSERT_NE(device, nullptr);
        context = alcCreateContext(device, nullptr);
        ASSERT_NE(context, nullptr);
        ASSERT_TRUE(alcMakeContextCurrent(context));
        AudioFollow() = AudioFollowState{};
        AudioFollowStartOn(&device, &context);
        ASSERT_NE(AudioFollow().reopenEntry, nullptr);
    }
    void TearDown() override {
        AudioFollowStop();
        AudioFollow() = AudioFollowState{};
        alcMakeContextCurrent(nullptr);
        if (context) alcDestroyContext(context);
        if (device) alcCloseDevice(device);
        LogSetFolder(QString());
    }
    // One check; the device may be replaced by a move.
    void Check(int64_t now, bool changed = false) { AudioFollowCheck(device, now, changed); }
    QString Name() { return OutputDisplayName(device); }
};

TEST_F(AudioFollowTest, StartsOnTheDefaultAndChecksOncePerSecondFromOneSecond) {
    AudioFollowStop();
    AudioFollow() = AudioFollowState{};
    LogCapture log;
    AudioFollowStartOn(&device, &context);
    EXPECT_EQ(log.Lines(), QStringList{"Audio output follows the default device: yes"});
    EXPECT_TRUE(AudioFollowActive());
    EXPECT_FALSE(AudioFollow().currentOutput.empty());
    EXPECT_EQ(AudioFollow().currentOutput, DefaultOutputId());

    // The default in use and connected: no work beyond the lookup, no line.
    Check(1000);
    EXPECT_EQ(AudioFollow().lastCheckMs, 1000);
    EXPECT_EQ(AudioFollow().probeCount, 0);

    // A disconnected output is checked at 1,000 ms and not before.
    AudioFollow() = AudioFollowState{};
    AudioFollowStartOn(&device, &context);
    AudioFollow().reportDisconnectedOnce = true;
    log.Clear();
    Check(999);
    EXPECT_EQ(AudioFollow().lastCheckMs, 0);
    EXPECT_EQ(AudioFollow().probeCount, 0);
    Check(1000);
    EXPECT_EQ(AudioFollow().probeCount, 1);
    EXPECT_EQ(AudioFollow().reopenCount, 1);
    EXPECT_EQ(AudioFollow().movedAtMs, 1000);
    EXPECT_EQ(log.Lines(), QStringList{"Audio output was disconnected, now on " + Name()});
    // The same time again does nothing.
    Check(1000);
    EXPECT_EQ(AudioFollow().probeCount, 1);
    EXPECT_EQ(AudioFollow().reopenCount, 1);
}

TEST_F(AudioFollowTest, SettledNotificationMovesAfterThreeHundredMsAndLiftsThePause) {
    AudioFollowState& s = AudioFollow();
    s.currentOutput = "Old Output";
    s.defaultOutputOverride = "No Output";
    s.failures = {OutputFailure{"No Output", 2, 1000000000}};
    s.nextDefaultTryMs = 1000000000;
    s.lastCheckMs = 4800;
    LogCapture log;
    // Notifications at 5,000 and 5,100 ms; checks every 100 ms.
    struct Step {
        int64_t now;
        bool changed;
        int64_t lastCheck;
    } steps[] = {{5000, true, 4800}, {5100, true, 4800}, {5200, false, 4800}, {5300, false, 4800}, {5400, false, 5400}};
    for (const Step& step : steps) {
        Check(step.now, step.changed);
        EXPECT_EQ(s.lastCheckMs, step.lastCheck) << step.now;
    }
    EXPECT_EQ(s.changeSignalledAtMs, -1);
    EXPECT_EQ(s.currentOutput, "No Output");
    EXPECT_EQ(s.previousOutput, "Old Output");
    EXPECT_EQ(s.movedAtMs, 5400);
    ASSERT_EQ(s.failures.size(), 1u);
    EXPECT_EQ(s.failures[0].failures, 2) << "the pause is lifted, the count stays";
    EXPECT_EQ(s.failures[0].retryAtMs, 0);
    EXPECT_EQ(log.Lines(), QStringList{"Audio output follows the new default device, now on " + Name()});
}

TEST_F(AudioFollowTest, FailingOutputWaitsThirtySixtyOneHundredTwentySecondsThenTenMinutes) {
    AudioFollowState& s = AudioFollow();
    s.reportDisconnected = true;  // every move is seen to stop right away
    LogCapture log;
    std::vector<int64_t> moves;
    for (int64_t now = 1000; now <= 815000; now += 1000) {
        const int64_t before = s.reopenCount;
        Check(now);
        if (s.reopenCount != before) moves.push_back(now);
    }
    // Each move is undone one check later; the next waits for the pause.
    EXPECT_EQ(moves, (std::vector<int64_t>{1000, 32000, 93000, 214000, 815000}));
    ASSERT_EQ(s.failures.size(), 1u);
    EXPECT_EQ(s.failures[0].failures, 4);
    // One failure line for the output, however often it fails.
    EXPECT_EQ(s.failureLogCount, 1);
    EXPECT_EQ(log.Lines().filter("Audio output: ").size(), 1);
    EXPECT_TRUE(log.Lines().contains("Audio output: the new output stopped after the move, on " + Name()));
}

TEST_F(AudioFollowTest, DefaultThatCannotOpenIsTriedEveryThirtySecondsAndReportedOnce) {
    AudioFollowState& s = AudioFollow();
    s.defaultOutputOverride = "Missing Output";
    const std::string start = s.currentOutput;
    LogCapture log;
    for (int64_t now = 1000; now <= 61000; now += 1000) Check(now);
    EXPECT_EQ(s.probeCount, 3) << "at 1, 31 and 61 s";
    EXPECT_EQ(s.reopenCount, 0);
    EXPECT_TRUE(s.failures.empty());
    EXPECT_EQ(s.currentOutput, start);
    EXPECT_EQ(log.Lines(), QStringList{"Audio output: the default output can't start, on " + Name()});
}

TEST_F(AudioFollowTest, StoppedNewOutputGoesBackAndPlayingSoundsFollowEveryMove) {
    // A looping sound and the silent source play through both moves.
    const QString wav = dir.filePath("loop.wav");
    ASSERT_TRUE(TestMedia::WriteWav(wav, 44100, 2, std::vector<int16_t>(2 * 4410, 100)));
    Sound* sound = new Sound(wav);
    ASSERT_NE(sound->buffer, 0u);
    SoundInstance* instance = SoundInstance::Create(sound, true);
    ASSERT_NE(instance, nullptr);
    SilentTestSource silent;
    silent.Start();

    AudioFollowState& s = AudioFollow();
    s.currentOutput = "OpenAL Soft";
    s.defaultOutputOverride = "No Output";
    s.failAfterMoveTo = true;
    s.failAfterMoveTarget = "No Output";
    LogCapture log;
    Check(1000);  // moves to the new default, which then stops
    EXPECT_EQ(s.currentOutput, "No Output");
    Check(2000);  // the move is undone: back on the output before
    EXPECT_EQ(s.currentOutput, "OpenAL Soft");
    EXPECT_EQ(s.previousOutput, "No Output");
    EXPECT_EQ(s.movedAtMs, 2000);
    ASSERT_EQ(s.failures.size(), 1u);
    EXPECT_EQ(s.failures[0].id, "No Output");
    EXPECT_EQ(s.failures[0].retryAtMs, 32000);
    const QString name = Name();
    EXPECT_EQ(log.Lines(), (QStringList{"Audio output follows the new default device, now on " + name,
                                        "Audio output: the new output stopped after the move, on " + name,
                                        "Audio output back on the output before, now on " + name}));

    // The return is watched for 5 s, then it holds.
    Check(6000);
    EXPECT_EQ(s.movedAtMs, 2000);
    Check(7000);
    EXPECT_EQ(s.movedAtMs, -1);

    EXPECT_EQ(alcGetCurrentContext(), context);
    EXPECT_TRUE(silent.IsPlaying());
    ALint state = 0, buffer = 0;
    alGetSourcei(instance->source, AL_SOURCE_STATE, &state);
    alGetSourcei(instance->source, AL_BUFFER, &buffer);
    EXPECT_EQ(state, AL_PLAYING);
    EXPECT_EQ(ALuint(buffer), sound->buffer);
    EXPECT_EQ(alGetError(), AL_NO_ERROR);
    silent.Stop();
    delete instance;
    delete sound;
}

}  // namespace
}  // namespace CppProject
