// Sound instances on OpenAL's null output, over sounds decoded from WAV
// files written here: playing to the end, pausing, destroying a sound under
// its instances, files that decode to nothing and the device's source limit.
#include "runtime/builtins/sound_instance.h"

#include <AL/al.h>
#include <AL/alc.h>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>
#include <cmath>
#include <cstdlib>
#include <gtest/gtest.h>
#include <utility>
#include <vector>

namespace CppProject {
namespace {

// A WAV file of a 440 Hz tone, 16-bit mono at 22,050 Hz.
void WriteToneWav(const QString& path, double seconds) {
    const uint32_t rate = 22050, frames = uint32_t(seconds * rate), bytes = frames * 2;
    QByteArray out;
    auto u32 = [&](uint32_t v) { for (int i = 0; i < 4; ++i) out.append(char((v >> (8 * i)) & 0xff)); };
    auto u16 = [&](uint16_t v) { out.append(char(v & 0xff)).append(char(v >> 8)); };
    out.append("RIFF");
    u32(36 + bytes);
    out.append("WAVEfmt ");
    u32(16), u16(1), u16(1), u32(rate), u32(rate * 2), u16(2), u16(16);
    out.append("data");
    u32(bytes);
    for (uint32_t i = 0; i < frames; ++i) u16(uint16_t(int16_t(8000 * std::sin(2 * M_PI * 440 * i / rate))));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(out);
}

class Audio : public ::testing::Test {
  protected:
    static ALCdevice* device;
    static ALCcontext* context;
    static bool supported;
    static void SetUpTestSuite() {
        setenv("ALSOFT_DRIVERS", "null", 0);
        device = alcOpenDevice(nullptr);
        if (device) context = alcCreateContext(device, nullptr);
        supported = context && alcMakeContextCurrent(context);
    }
    static void TearDownTestSuite() {
        alcMakeContextCurrent(nullptr);
        if (context) alcDestroyContext(context);
        if (device) alcCloseDevice(device);
    }
    void SetUp() override {
        ASSERT_TRUE(supported) << "OpenAL's null output could not be opened";
        BindAudioSupported(&supported);
        Sound::SetOutputAvailable(true);
        ASSERT_TRUE(dir.isValid());
    }
    void TearDown() override {
        audio_stop_all();
        for (Sound* s : sounds) delete s;
        Sound::SetOutputAvailable(false);
        BindAudioSupported(nullptr);
    }
    QString ToneFile(double seconds) {
        const QString path = dir.filePath(QString("tone%1.wav").arg(seconds));
        WriteToneWav(path, seconds);
        return path;
    }
    int64_t Tone(double seconds) {
        sounds.push_back(new Sound(ToneFile(seconds)));
        EXPECT_NE(sounds.back()->buffer, 0u);
        return sounds.back()->id;
    }
    // Ticks the removal like the frame timer until the instance is gone.
    static bool EndsWithin(int64_t instance, int ms) {
        QElapsedTimer clock;
        clock.start();
        while (clock.elapsed() < ms) {
            SoundInstance::RemoveStopped();
            if (!audio_is_playing(instance)) return true;
            QThread::msleep(20);
        }
        return false;
    }
    std::vector<Sound*> sounds;
    QTemporaryDir dir;
};
ALCdevice* Audio::device = nullptr;
ALCcontext* Audio::context = nullptr;
bool Audio::supported = false;

TEST_F(Audio, OneSecondSoundPlaysThenIsRemovedAtTheFirstTickAfterItsEnd) {
    const int64_t sound = Tone(1.0);
    QElapsedTimer clock;
    clock.start();
    const int64_t id = audio_play_sound(sound, 0, false);
    ASSERT_GE(id, Asset::FirstId);
    SoundInstance::RemoveStopped();
    EXPECT_TRUE(audio_is_playing(id));
    EXPECT_FALSE(audio_is_paused(id));
    ASSERT_TRUE(EndsWithin(id, 4000));
    EXPECT_GE(clock.elapsed(), 900);
    EXPECT_TRUE(SoundInstance::All().isEmpty());
    // The sound itself stays for further plays.
    EXPECT_NE(Asset::Find(sound, AssetKey(AssetKind::Sound)), nullptr);
}

TEST_F(Audio, PausedAndLoopingInstancesStayAndPositionsMove) {
    const int64_t sound = Tone(0.2);
    const int64_t looping = audio_play_sound(sound, 0, true);
    const int64_t paused = audio_play_sound(sound, 0, false);
    audio_pause_sound(paused);
    QThread::msleep(400);
    SoundInstance::RemoveStopped();
    EXPECT_TRUE(audio_is_playing(looping));
    EXPECT_TRUE(audio_is_playing(paused));
    EXPECT_TRUE(audio_is_paused(paused));

    audio_sound_set_track_position(paused, 0.15);
    EXPECT_NEAR(audio_sound_get_track_position(paused), 0.15, 0.01);
    audio_resume_sound(paused);
    EXPECT_FALSE(audio_is_paused(paused));
    EXPECT_TRUE(EndsWithin(paused, 2000));
    EXPECT_TRUE(audio_is_playing(looping));

    audio_stop_sound(looping);
    EXPECT_FALSE(audio_is_playing(looping));
    audio_stop_sound(looping);  // an ended id changes nothing
}

TEST_F(Audio, DestroyingASoundStopsOnlyItsInstances) {
    const int64_t a = Tone(5), b = Tone(5);
    const int64_t a1 = audio_play_sound(a, 0, false), a2 = audio_play_sound(a, 0, true);
    const int64_t b1 = audio_play_sound(b, 0, false);
    sounds.erase(sounds.begin());  // the built-in destroys it
    audio_destroy_sound(a);
    EXPECT_FALSE(audio_is_playing(a1));
    EXPECT_FALSE(audio_is_playing(a2));
    EXPECT_EQ(Asset::Find(a, AssetKey(AssetKind::Sound)), nullptr);
    EXPECT_TRUE(audio_is_playing(b1));
    EXPECT_EQ(audio_play_sound(a, 0, false), -1);
}

TEST_F(Audio, FilesPlayOneShotAndTakeTheirSoundAlong) {
    const QString notAudio = dir.filePath("notes.wav");
    QFile f(notAudio);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("these are not samples");
    f.close();
    const size_t before = Sound::LiveSounds().size();
    EXPECT_EQ(audio_play_file(StringType::FromQString(notAudio), false, 1, 0), -1);
    EXPECT_EQ(audio_play_file(StringType::FromQString(dir.filePath("missing.wav")), false, 1, 0), -1);
    EXPECT_EQ(audio_play_file(StringType(), false, 1, 0), -1);
    EXPECT_EQ(Sound::LiveSounds().size(), before);

    const int64_t id = audio_play_file(StringType::FromQString(ToneFile(3)), false, 0.25, 0);
    ASSERT_GE(id, Asset::FirstId);
    EXPECT_EQ(Sound::LiveSounds().size(), before + 1);
    ALfloat gain = 0;
    alGetSourcef(SoundInstance::All().front()->source, AL_GAIN, &gain);
    EXPECT_FLOAT_EQ(gain, 0.25f);
    // Destroying the one-shot's sound by id goes through the instance, once.
    audio_destroy_sound(SoundInstance::All().front()->sound->id);
    EXPECT_FALSE(audio_is_playing(id));
    EXPECT_EQ(Sound::LiveSounds().size(), before);

    // A short one-shot file ends by itself and takes its sound along.
    const int64_t shortId = audio_play_file(StringType::FromQString(ToneFile(0.1)), false, 1, 0);
    ASSERT_GE(shortId, Asset::FirstId);
    EXPECT_TRUE(EndsWithin(shortId, 2000));
    EXPECT_EQ(Sound::LiveSounds().size(), before);
}

TEST_F(Audio, MissingIdsAndAudioOffGiveNeutralAnswers) {
    const int64_t sound = Tone(0.5);
    EXPECT_EQ(audio_play_sound(123456789, 0, false), -1);
    EXPECT_EQ(audio_play_sound(-1, 0, false), -1);
    EXPECT_EQ(audio_play_sound(sound, 0, false) == -1, false);
    // An instance id is no sound and a sound id is no instance.
    EXPECT_EQ(audio_play_sound(SoundInstance::All().front()->id, 0, false), -1);
    EXPECT_FALSE(audio_is_playing(sound));
    EXPECT_EQ(audio_sound_get_track_position(sound), 0.0);
    EXPECT_EQ(audio_create_buffer_sound(1, 1, 44100, 0), 0);

    bool off = false;
    BindAudioSupported(&off);
    EXPECT_EQ(audio_play_sound(sound, 0, false), -1);
    EXPECT_EQ(audio_play_file(StringType::FromQString(ToneFile(0.5)), false, 1, 0), -1);
}

TEST_F(Audio, RefusedSourceIsAFailedPlay) {
    const int64_t sound = Tone(5);
    std::vector<int64_t> played;
    int64_t refused = 0;
    for (int i = 0; i < 2000 && refused == 0; ++i) {
        const int64_t id = audio_play_sound(sound, 0, true);
        if (id == -1) ++refused;
        else played.push_back(id);
    }
    ASSERT_EQ(refused, 1) << "the device never refused a source";
    EXPECT_EQ(SoundInstance::All().size(), int(played.size()));
    for (int64_t id : played) EXPECT_TRUE(audio_is_playing(id));
    audio_stop_all();
    EXPECT_TRUE(SoundInstance::All().isEmpty());
    EXPECT_GE(audio_play_sound(sound, 0, false), Asset::FirstId);
}

}  // namespace
}  // namespace CppProject
