// The movie script functions: the export surface's picture becomes the
// movie's frames, a surface of another size or none fails the frame, and a
// scheduled sound plays even when its asset is freed during the export.
#include "tests/graphics/gl_test_context.h"
#include "tests/natives/media/video_fixture.h"
#include "tests/natives/media/wav_fixture.h"

#include "generated/project/objects/object_types.h"
#include "project/objects/object_catalogue.h"
#include "project/objects/object_events.h"
#include "runtime/builtins/core/surface_builtins.h"
#include "runtime/builtins/draw_builtins.h"
#include "runtime/log/log.h"
#include "runtime/natives/media/movie_writer.h"
#include "runtime/natives/media/sound.h"

#include <QTemporaryDir>

namespace CppProject {

double movie_set(double, double, double, double, double, double, double);
int64_t movie_start(const StringType&, const StringType&);
int64_t movie_audio_file_add(const StringType&);
double movie_audio_sound_add(int64_t, double, double, double, double, double);
int64_t movie_frame(const StringType&);
int64_t movie_done();
StringType movie_file_info(const StringType&);

namespace {

VarType NoEvent(int64_t, int64_t, const VarArgs&) { return VarType(); }

StringType Str(const QString& text) { return StringType::FromQString(text); }

class MovieScripts : public Testing::GlTest {
  protected:
    QTemporaryDir dir;
    app* a = nullptr;
    int64_t surface = -1;

    void SetUp() override {
        GlTest::SetUp();
        if (HasFatalFailure()) return;
        ASSERT_TRUE(dir.isValid());
        const TypeInfo* info = FindTypeInfo(app::TypeNumber);
        if (info->createEvent) ObjectEvents::Bind(QString::fromUtf8(info->createEvent), ScriptCallable{&NoEvent, nullptr});
        if (info->destroyEvent) ObjectEvents::Bind(QString::fromUtf8(info->destroyEvent), ScriptCallable{&NoEvent, nullptr});
        a = new app();
        surface = surface_create(64, 48);
        a->export_surface = VarType(surface);
    }
    void TearDown() override {
        if (MovieWriter::IsOpen()) movie_done();
        if (surface >= 0) surface_free(surface);
        if (a) {
            Object::Destroy(a);
            Object::FreeDestroyed();
        }
        GlTest::TearDown();
    }
    QString Path(const char* name) const { return dir.filePath(name); }
    void Fill(int64_t colour) {
        surface_set_target(surface);
        draw_clear(colour);
        surface_reset_target();
    }
};

TEST_F(MovieScripts, TheExportSurfaceBecomesTheFrames) {
    movie_set(64, 48, 100000, 10, 0, 0, 0);
    ASSERT_EQ(movie_start(Str(Path("m.mp4")), Str("mp4")), 0);
    // Red, then green, then blue (colours are 0xBBGGRR).
    const int64_t colours[] = {0x0000FF, 0x00FF00, 0xFF0000};
    for (int64_t colour : colours) {
        Fill(colour);
        ASSERT_EQ(movie_frame(Str("tmp.file")), 0);
    }
    ASSERT_EQ(movie_done(), 0);
    EXPECT_EQ(movie_file_info(Str(Path("m.mp4"))).ToQString(), "h264 64 48 3");
    const TestMedia::DecodedVideo read = TestMedia::DecodeVideo(Path("m.mp4"));
    ASSERT_EQ(read.frames.size(), 3u);
    for (int i = 0; i < 3; ++i) {
        const uint8_t* middle = &read.frames[i][(24 * 64 + 32) * 4];
        for (int c = 0; c < 3; ++c) EXPECT_NEAR(middle[c], c == i ? 255 : 0, 24) << "frame " << i << " channel " << c;
    }
}

TEST_F(MovieScripts, AMissingOrMisfitSurfaceFailsTheFrame) {
    movie_set(64, 48, 100000, 10, 0, 0, 0);
    ASSERT_EQ(movie_start(Str(Path("f.mp4")), Str("mp4")), 0);
    LogCapture log;
    surface_resize(surface, 66, 48);
    EXPECT_EQ(movie_frame(Str("tmp.file")), -1);
    EXPECT_EQ(log.Lines().value(0), "lib_movie_frame: the export surface has another size than the movie");
    log.Clear();
    a->export_surface = VarType(int64_t(-1));
    EXPECT_EQ(movie_frame(Str("tmp.file")), -1);
    EXPECT_EQ(log.Lines().value(0), "lib_movie_frame: the export surface doesn't exist (not enough graphics memory?)");
    EXPECT_TRUE(log.Lines().value(1).contains("in CppProject::lib_movie_frame:"));
    // The movie stays open and is finished with no frames.
    EXPECT_TRUE(MovieWriter::IsOpen());
    EXPECT_EQ(movie_done(), 0);
}

TEST_F(MovieScripts, AScheduledSoundOutlivesItsAsset) {
    std::vector<int16_t> tone;
    for (int i = 0; i < 44100; ++i) {
        const int16_t v = int16_t(15000 * std::sin(2 * M_PI * 300 * i / 44100.0));
        tone.push_back(v);
        tone.push_back(v);
    }
    ASSERT_TRUE(TestMedia::WriteWav(Path("t.wav"), 44100, 2, tone));
    auto* sound = new Sound(Path("t.wav"));
    ASSERT_EQ(sound->sample_count, 44100);
    a->export_movie_sound = sound->id;
    EXPECT_EQ(movie_audio_file_add(Str("x")), sound->id);

    movie_set(64, 48, 100000, 10, 1, 0, 0);
    ASSERT_EQ(movie_start(Str(Path("s.mp4")), Str("mp4")), 0);
    movie_audio_sound_add(sound->id, 0.2, 1.0, 1.0, 0, 0);
    delete sound;  // the resource goes while the export runs
    a->export_movie_sound = -1;
    EXPECT_EQ(movie_audio_file_add(Str("x")), -1);
    Fill(0);
    for (int i = 0; i < 10; ++i) ASSERT_EQ(movie_frame(Str("tmp.file")), 0);
    ASSERT_EQ(movie_done(), 0);

    Sound track(Path("s.mp4"));
    double quiet = 0, loud = 0;
    for (int i = 0; i < 8000; ++i) quiet += std::abs(track.samples[size_t(i * 2)]);
    for (int i = 10000; i < 40000; ++i) loud += std::abs(track.samples[size_t(i * 2)]);
    EXPECT_LT(quiet / 8000, 50);
    EXPECT_GT(loud / 30000, 5000);
}

}  // namespace
}  // namespace CppProject
