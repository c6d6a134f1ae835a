// Loading sound resources: waveform peaks per 441 frames and res_load_audio
// with stand-ins for the scripts it hands over to.
#include "generated/project/objects/object_types.h"
#include "project/objects/object_catalogue.h"
#include "project/objects/object_events.h"
#include "runtime/app/app_scripts.h"
#include "runtime/app/log.h"
#include "runtime/app/sound_resource.h"
#include "runtime/builtins/sound_instance.h"
#include "runtime/natives/media/sound.h"
#include "tests/app/shell_test_support.h"
#include "tests/natives/media/wav_fixture.h"

#include <AL/alc.h>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace CppProject {
namespace {

using TestMedia::WriteWav;

// A sound with the given frames; the file is written and decoded.
std::unique_ptr<Sound> MakeSound(const QTemporaryDir& dir, const std::vector<int16_t>& interleaved) {
    const QString path = dir.filePath("s.wav");
    EXPECT_TRUE(WriteWav(path, 44100, 2, interleaved));
    return std::make_unique<Sound>(path);
}

bool IsUndefined(const VarType& v) { return v.storage == VarType::TUndefined; }

class WaveformPeaks_ : public ::testing::Test {
  protected:
    QTemporaryDir dir;
    void SetUp() override { LogSetFolder(dir.path()); }
    void TearDown() override { LogSetFolder(QString()); }
};

TEST_F(WaveformPeaks_, BlocksOf441FramesAndAnUndefinedLastElement) {
    struct Case {
        const char* name;
        int frames;
        int16_t left, right;  // every frame of the sound
        int64_t length;       // array length
        double hi, lo;        // element 0 when there is a block
    } cases[] = {
        {"shorter than a block", 440, 1000, -1000, 1, 0, 0},
        {"exactly one block", 441, 16000, -8000, 2, 16000 / 32767.0, -8000 / 32767.0},
        {"silence", 441, 0, 0, 2, 0, 0},
        {"all positive", 441, 5, 300, 2, 300 / 32767.0, 0},
        {"all negative", 441, -5, -300, 2, 0, -300 / 32767.0},
        {"full scale negative", 441, -32768, 32767, 2, 1.0, -32768 / 32767.0},
        {"tail after the last block is not scanned", 500, 100, 100, 2, 100 / 32767.0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<int16_t> data;
        for (int i = 0; i < c.frames; ++i) {
            data.push_back(c.left);
            data.push_back(c.right);
        }
        auto sound = MakeSound(dir, data);
        ASSERT_EQ(sound->sample_count, c.frames);
        ArrType hi, lo;
        hi.Push(VarType(7.0));  // old elements go
        WaveformPeaks(*sound, hi, lo);
        ASSERT_EQ(hi.length, c.length);
        ASSERT_EQ(lo.length, c.length);
        EXPECT_TRUE(IsUndefined(hi.data[c.length - 1]));
        EXPECT_TRUE(IsUndefined(lo.data[c.length - 1]));
        if (c.length == 2) {
            ASSERT_EQ(hi.data[0].storage, VarType::TReal);
            EXPECT_DOUBLE_EQ(hi.data[0].real, c.hi);
            EXPECT_DOUBLE_EQ(lo.data[0].real, c.lo);
        }
    }
}

TEST_F(WaveformPeaks_, EachBlockHasItsOwnPeaksAcrossBothChannels) {
    const int blocks = 300;
    std::vector<int16_t> data(size_t(blocks) * 441 * 2, 0);
    for (int b = 0; b < blocks; ++b) {
        // One loud sample per block, alternating channels, at varying places.
        const size_t at = size_t(b) * 882 + size_t((b * 37) % 882);
        data[at] = int16_t(b * 100);
        data[at + (at % 2 ? -1 : 1)] = int16_t(-b * 50);
    }
    auto sound = MakeSound(dir, data);
    ArrType hi, lo;
    EXPECT_EQ(WaveformPeaks(*sound, hi, lo), blocks);
    ASSERT_EQ(hi.length, blocks + 1);
    for (int b = 0; b < blocks; ++b) {
        ASSERT_DOUBLE_EQ(hi.data[b].real, b * 100 / 32767.0) << b;
        ASSERT_DOUBLE_EQ(lo.data[b].real, -b * 50 / 32767.0) << b;
    }
}

TEST_F(WaveformPeaks_, FrameCountBeyondTheDataIsNotRead) {
    auto sound = MakeSound(dir, std::vector<int16_t>(2 * 882, 200));
    // A count that claims ten blocks over data of two.
    sound->sample_count = 4410;
    sound->samples.shrink_to_fit();
    ArrType hi, lo;
    EXPECT_EQ(WaveformPeaks(*sound, hi, lo), 10);
    ASSERT_EQ(hi.length, 11);
    EXPECT_DOUBLE_EQ(hi.data[1].real, 200 / 32767.0);
    for (int b = 2; b <= 10; ++b) EXPECT_TRUE(IsUndefined(hi.data[b])) << b;
}

// ---- res_load_audio ------------------------------------------------------

std::vector<std::string> calls;
VarType Record(const char* name) {
    calls.push_back(name);
    return VarType();
}

class ResLoadAudio : public ::testing::Test {
  protected:
    QTemporaryDir dir;
    app* appObject = nullptr;
    obj_resource* resource = nullptr;
    std::vector<std::pair<const char*, ScriptCallable::Function>> replaced;

    static VarType NoOp(int64_t, int64_t, const VarArgs&) { return VarType(); }

    void SetUp() override {
        ASSERT_TRUE(Testing::ShellGui());
        LogSetFolder(dir.path());
        calls.clear();
        for (int64_t type : {app::TypeNumber, obj_resource::TypeNumber}) {
            const TypeInfo* info = FindTypeInfo(type);
            ASSERT_NE(info, nullptr);
            if (info->createEvent) ObjectEvents::Bind(info->createEvent, ScriptCallable{&NoOp, nullptr});
            if (info->destroyEvent) ObjectEvents::Bind(info->destroyEvent, ScriptCallable{&NoOp, nullptr});
        }
        Stand("load_next", [](int64_t self, int64_t, const VarArgs&) {
            EXPECT_EQ(self, AppInstance->id);
            return Record("load_next");
        });
        Stand("tl_update_length", [](int64_t, int64_t, const VarArgs&) { return Record("tl_update_length"); });
        Stand("error", [](int64_t, int64_t, const VarArgs& args) {
            calls.push_back("error " + args[0].ToStr().ToQString().toStdString());
            return VarType();
        });
        Stand("file_exists_lib", [](int64_t, int64_t, const VarArgs& args) {
            return VarType(QFileInfo::exists(args[0].ToStr().ToQString()));
        });
        appObject = new app();
        appObject->project_folder = StringType::FromQString(dir.path());
        resource = new obj_resource();
        resource->ready = false;
    }
    void TearDown() override {
        for (auto& [name, f] : replaced) Testing::BindScript(name, f);
        if (auto* s = Asset::FindOfKind(resource->sound_index, AssetKind::Sound)) delete s;
        Object::Destroy(resource);
        Object::Destroy(appObject);
        Object::FreeDestroyed();
        LogSetFolder(QString());
    }
    void Stand(const char* name, ScriptCallable::Function f) { replaced.emplace_back(name, Testing::BindScript(name, f)); }
    void Load(const char* file) {
        resource->filename = VarType::FromCStr(file);
        ScriptNamed("res_load_audio")->Call(resource->id, -4, VarArgs(nullptr, nullptr));
    }
};

TEST_F(ResLoadAudio, LoadsPeaksAndHandsOver) {
    std::vector<int16_t> data(2 * 441 * 3, 0);
    data[5] = 3276;
    ASSERT_TRUE(WriteWav(dir.filePath("beep.wav"), 44100, 2, data));
    Load("beep.wav");
    auto* sound = static_cast<Sound*>(Asset::FindOfKind(resource->sound_index, AssetKind::Sound));
    ASSERT_NE(sound, nullptr);
    EXPECT_EQ(resource->sound_length, 1323.0);
    EXPECT_TRUE(resource->ready);
    ASSERT_EQ(resource->sound_waveform.length, 4);
    EXPECT_NEAR(resource->sound_waveform.data[0].real, 0.1, 1e-4);
    EXPECT_TRUE(IsUndefined(resource->sound_waveform_alt.data[3]));
    EXPECT_EQ(calls, (std::vector<std::string>{"tl_update_length", "load_next"}));

    // Loading again while the sound plays: its instances go with it.
    ALCdevice* device = alcOpenDevice(nullptr);
    ASSERT_NE(device, nullptr);
    ALCcontext* context = alcCreateContext(device, nullptr);
    alcMakeContextCurrent(context);
    sound->UploadBuffer();
    SoundInstance* playing = SoundInstance::Create(sound, true);
    ASSERT_NE(playing, nullptr);
    const int64_t playingId = playing->id;
    const int64_t first = resource->sound_index;
    calls.clear();
    Load("beep.wav");
    EXPECT_NE(resource->sound_index, first);
    EXPECT_EQ(Asset::FindOfKind(first, AssetKind::Sound), nullptr);
    EXPECT_EQ(Asset::FindOfKind(playingId, AssetKind::SoundInstance), nullptr);
    EXPECT_TRUE(SoundInstance::All().isEmpty());
    alcMakeContextCurrent(nullptr);
    alcDestroyContext(context);
    alcCloseDevice(device);
}

TEST_F(ResLoadAudio, MissingAndUndecodableFilesLeaveNoSound) {
    QFile junk(dir.filePath("junk.mp3"));
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    junk.write("no sound here");
    junk.close();
    struct Case {
        const char* file;
        std::vector<std::string> calls;
    } cases[] = {
        {"missing.wav", {"load_next"}},
        {"junk.mp3", {"error errorloadaudio", "load_next"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        calls.clear();
        const int64_t soundsBefore = Asset::LiveCount(AssetKind::Sound);
        resource->sound_index = 12345678;
        resource->sound_length = 9;
        Load(c.file);
        EXPECT_EQ(calls, c.calls);
        EXPECT_EQ(resource->sound_index, -4);
        EXPECT_EQ(resource->sound_length, 0);
        EXPECT_FALSE(resource->ready);
        EXPECT_EQ(Asset::LiveCount(AssetKind::Sound), soundsBefore);
    }
}

}  // namespace
}  // namespace CppProject
