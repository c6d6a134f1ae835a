// The video clip script functions: clip ids, queries of closed ids, and a
// sprite whose picture follows the asked time.
#include "tests/natives/media/audio_fixture.h"
#include "tests/natives/media/video_fixture.h"

#include "runtime/core/string_type.h"
#include "runtime/graphics/sprite.h"
#include "runtime/log/log.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace CppProject {

bool video_available();
int64_t video_open(const StringType&);
void video_close(int64_t);
int64_t video_count();
double video_get_duration(int64_t);
double video_get_fps(int64_t);
int64_t video_get_width(int64_t);
int64_t video_get_height(int64_t);
int64_t video_sprite_create(int64_t);
bool video_sprite_update(int64_t, double, int64_t);
int64_t video_sprite_pixel(int64_t, int64_t, int64_t);
double video_frames_decoded();
double video_audio_extract(const StringType&, const StringType&);

namespace {

using TestMedia::FrameNumber;

StringType Str(const QString& text) { return StringType::FromQString(text); }

class VideoScripts : public ::testing::Test {
  protected:
    QTemporaryDir dir;
    QString file;
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        file = dir.filePath("clip.mp4");
        ASSERT_TRUE(TestMedia::WriteTestVideo(file, TestMedia::TestVideo{64, 48, 20, 10, {1, 1}, 0, false}));
    }
    // The frame number a sprite shows, from its centre pixel.
    static int SpriteFrame(int64_t sprite) {
        const int64_t colour = video_sprite_pixel(sprite, 32, 24);
        const uint8_t rgba[4] = {uint8_t(colour & 255), uint8_t((colour >> 8) & 255), uint8_t((colour >> 16) & 255), 255};
        return FrameNumber(rgba);
    }
};

TEST_F(VideoScripts, IdsAreNeverReusedAndAFailedOpenTakesNone) {
    const int64_t count = video_count();
    const int64_t a = video_open(Str(file));
    ASSERT_GT(a, 0);
    EXPECT_EQ(video_open(Str(dir.filePath("missing.mp4"))), 0);
    const int64_t b = video_open(Str(file));
    EXPECT_EQ(b, a + 1);
    EXPECT_EQ(video_count(), count + 2);
    video_close(a);
    video_close(a);  // already closed: nothing
    EXPECT_EQ(video_count(), count + 1);
    EXPECT_EQ(video_open(Str(file)), a + 2);
    video_close(a + 2);
    video_close(b);
    EXPECT_EQ(video_count(), count);
    EXPECT_TRUE(video_available());
}

TEST_F(VideoScripts, QueriesOfAnOpenAndAClosedClip) {
    const int64_t id = video_open(Str(file));
    ASSERT_GT(id, 0);
    EXPECT_DOUBLE_EQ(video_get_duration(id), 2.0);
    EXPECT_DOUBLE_EQ(video_get_fps(id), 10.0);
    EXPECT_EQ(video_get_width(id), 64);
    EXPECT_EQ(video_get_height(id), 48);
    video_close(id);
    EXPECT_EQ(video_get_duration(id), 0);
    EXPECT_EQ(video_get_fps(id), 0);
    EXPECT_EQ(video_get_width(id), 0);
    EXPECT_EQ(video_get_height(id), 0);
    EXPECT_EQ(video_sprite_create(id), -1);
}

TEST_F(VideoScripts, TheSpriteFollowsTheClipsTime) {
    const int64_t id = video_open(Str(file));
    ASSERT_GT(id, 0);
    const double decoded = video_frames_decoded();
    const int64_t sprite = video_sprite_create(id);
    ASSERT_GE(sprite, Asset::FirstId);
    EXPECT_EQ(SpriteFrame(sprite), 0);
    EXPECT_FALSE(video_sprite_update(id, 0.0, sprite)) << "the first picture is already shown";
    EXPECT_TRUE(video_sprite_update(id, 0.55, sprite));
    EXPECT_FALSE(video_sprite_update(id, 0.55, sprite));
    EXPECT_EQ(SpriteFrame(sprite), 5);
    EXPECT_TRUE(video_sprite_update(id, 1.95, sprite));
    EXPECT_EQ(SpriteFrame(sprite), 19);
    EXPECT_GT(video_frames_decoded(), decoded);
    EXPECT_FALSE(video_sprite_update(id, 1.0, -5)) << "no such sprite";
    EXPECT_EQ(video_sprite_pixel(-5, 0, 0), 0);
    video_close(id);
    // The sprite outlives its clip.
    EXPECT_EQ(SpriteFrame(sprite), 19);
    EXPECT_FALSE(video_sprite_update(id, 0.0, sprite));
    delete static_cast<Sprite*>(Asset::FindOfKind(sprite, AssetKind::Sprite));
}

TEST_F(VideoScripts, SoundExtractionAnswersSecondsAndLogsThem) {
    const QString sound = dir.filePath("sound.mkv");
    ASSERT_TRUE(TestMedia::WritePcmTrack(sound, 1, {{0, 22050, 500}}));
    LogCapture log;
    EXPECT_DOUBLE_EQ(video_audio_extract(Str(sound), Str(dir.filePath("sound.wav"))), 0.5);
    EXPECT_TRUE(QFile::exists(dir.filePath("sound.wav")));
    EXPECT_DOUBLE_EQ(video_audio_extract(Str(file), Str(dir.filePath("none.wav"))), 0) << "a video without sound";
    EXPECT_FALSE(QFile::exists(dir.filePath("none.wav")));
    EXPECT_TRUE(log.Lines().value(0).startsWith("Video sound: " + sound + ", 0.5")) << log.Lines().value(0).toStdString();
    EXPECT_TRUE(log.Lines().value(1).startsWith("Video sound: " + file + ", 0")) << log.Lines().value(1).toStdString();
}

}  // namespace
}  // namespace CppProject
