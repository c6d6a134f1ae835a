// The movie script functions: the export start sets and opens the movie,
// schedules its sounds, the export loop adds the export surface's picture
// frame by frame, and the export's end finishes the file.
#include "generated/project/objects/object_types.h"
#include "project/objects/app_instance.h"
#include "runtime/core/script_adapter.h"
#include "runtime/graphics/frame_buffer.h"
#include "runtime/graphics/surface.h"
#include "runtime/natives/media/movie_writer.h"
#include "runtime/natives/media/sound.h"

#include <map>
#include <memory>

namespace CppProject {

namespace {

// The samples of every sound scheduled into the current movie, shared with
// the writer so that a sound asset freed during the export stays playable.
std::map<int64_t, std::shared_ptr<const std::vector<int16_t>>> movieSoundSamples;

Sound* FindSound(int64_t id) { return static_cast<Sound*>(Asset::FindOfKind(id, AssetKind::Sound)); }

}  // namespace

double movie_set(double width, double height, double bitRate, double frameRate, double audio, double fullColor,
                 double legacy) {
    MovieWriter::Set(width, height, bitRate, frameRate, audio, fullColor, legacy);
    return 0;
}

int64_t movie_start(const StringType& fileName, const StringType& format) {
    movieSoundSamples.clear();
    return MovieWriter::Start(fileName.ToQString(), format.ToQString());
}

int64_t movie_audio_file_add(const StringType&) {
    const int64_t id = AppFor("movie_audio_file_add").export_movie_sound;
    return FindSound(id) ? id : -1;
}

double movie_audio_file_decode(const StringType&, const StringType&) { return 0; }

double movie_audio_sound_add(int64_t soundId, double position, double volume, double pitch, double soundStart,
                             double soundEnd) {
    const Sound* sound = FindSound(soundId);
    if (!sound || !MovieWriter::IsOpen() || !MovieWriter::HasAudio()) return 0;
    auto& samples = movieSoundSamples[soundId];
    if (!samples) {
        const int64_t frames = sound->FramesHeld();
        samples = std::make_shared<const std::vector<int16_t>>(sound->samples.begin(),
                                                               sound->samples.begin() + frames * Sound::Channels);
    }
    MovieWriter::AddSound(samples, position, volume, pitch, soundStart, soundEnd);
    return 0;
}

int64_t movie_frame(const StringType&) {
    if (!MovieWriter::IsOpen()) return MovieWriter::Frame();
    const VarType& surfaceId = AppFor("movie_frame").export_surface;
    auto* surface = static_cast<Surface*>(Asset::FindValue(surfaceId, AssetKey(AssetKind::Surface)));
    if (!surface)
        return MovieWriter::Fail("CppProject::lib_movie_frame",
                                 QStringLiteral("lib_movie_frame: the export surface doesn't exist (not enough graphics memory?)"),
                                 __LINE__);
    if (surface->Width() != MovieWriter::Width() || surface->Height() != MovieWriter::Height() ||
        surface->frameBuffer->size != surface->size)
        return MovieWriter::Fail("CppProject::lib_movie_frame",
                                 QStringLiteral("lib_movie_frame: the export surface has another size than the movie"),
                                 __LINE__);
    surface->frameBuffer->ReadRgba8(MovieWriter::Staging());
    return MovieWriter::Frame();
}

int64_t movie_done() {
    const int64_t result = MovieWriter::Done();
    movieSoundSamples.clear();
    return result;
}

StringType movie_file_info(const StringType& fileName) {
    return StringType::FromQString(MovieWriter::FileInfo(fileName.ToQString()));
}

ZB_SCRIPT(movie_set);
ZB_SCRIPT(movie_start);
ZB_SCRIPT(movie_audio_file_add);
ZB_SCRIPT(movie_audio_file_decode);
ZB_SCRIPT(movie_audio_sound_add);
ZB_SCRIPT(movie_frame);
ZB_SCRIPT(movie_done);
ZB_SCRIPT(movie_file_info);

}  // namespace CppProject
