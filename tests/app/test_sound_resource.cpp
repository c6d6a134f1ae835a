// res_load_audio with stand-ins for the scripts it hands over to.
#include "generated/project/objects/object_types.h"
#include "project/objects/object_catalogue.h"
#include "project/objects/object_events.h"
#include "runtime/app/app_scripts.h"
#include "runtime/log/log.h"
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

bool IsUndefined(const VarType& v) { return v.storage == VarType::TUndefined; }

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
