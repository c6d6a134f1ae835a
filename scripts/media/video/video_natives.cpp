// The video clip script functions: clips are opened into a registry of
// plain ids (not assets), asked for their size and timing, and shown through
// sprites whose picture follows the clip's time.
#include "runtime/core/asset.h"
#include "runtime/core/script_adapter.h"
#include "runtime/graphics/sprite.h"
#include "runtime/natives/media/video_audio.h"
#include "runtime/natives/media/video_clip.h"
#include "scripts/app/log/app_log.h"

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <climits>
#include <map>
#include <memory>

namespace CppProject {

namespace {

struct OpenClip {
    std::unique_ptr<VideoClip> clip;
    int64_t shownTime = INT64_MIN;  // sample time of the picture last put into a sprite
};

std::map<int64_t, OpenClip> clips;
int64_t nextClipId = 1;
bool asyncFrames = false;

OpenClip* FindClip(int64_t id) {
    auto found = clips.find(id);
    return found == clips.end() ? nullptr : &found->second;
}

// The picture as an image that shares its pixels.
QImage ToImage(const std::shared_ptr<const VideoPicture>& picture) {
    auto* holder = new std::shared_ptr<const VideoPicture>(picture);
    return QImage(
        picture->pixels.data(), picture->width, picture->height, picture->width * 4, QImage::Format_RGBA8888,
        [](void* info) { delete static_cast<std::shared_ptr<const VideoPicture>*>(info); }, holder);
}

Sprite* FindSprite(int64_t id) { return static_cast<Sprite*>(Asset::FindOfKind(id, AssetKind::Sprite)); }

}  // namespace

bool video_available() { return true; }

int64_t video_open(const StringType& fileName) {
    std::unique_ptr<VideoClip> clip = VideoClip::Open(fileName.ToQString());
    if (!clip) return 0;
    const int64_t id = nextClipId++;
    clips[id].clip = std::move(clip);
    return id;
}

void video_close(int64_t id) { clips.erase(id); }

int64_t video_count() { return int64_t(clips.size()); }

double video_get_duration(int64_t id) {
    const OpenClip* open = FindClip(id);
    return open ? double(open->clip->Duration()) / VideoClip::TicksPerSecond : 0;
}

double video_get_fps(int64_t id) {
    const OpenClip* open = FindClip(id);
    return open ? open->clip->FrameRate() : 0;
}

int64_t video_get_width(int64_t id) {
    const OpenClip* open = FindClip(id);
    return open ? open->clip->DisplayWidth() : 0;
}

int64_t video_get_height(int64_t id) {
    const OpenClip* open = FindClip(id);
    return open ? open->clip->DisplayHeight() : 0;
}

void video_set_async(bool flag) { asyncFrames = flag; }

int64_t video_sprite_create(int64_t id) {
    OpenClip* open = FindClip(id);
    if (!open) return -1;
    const VideoFrameResult frame = open->clip->GetFrame(0, true);
    QImage image;
    if (frame.found) {
        image = ToImage(frame.picture);
        open->shownTime = frame.sampleTime;
    } else {
        image = QImage(int(std::max<int64_t>(open->clip->PictureWidth(), 1)),
                       int(std::max<int64_t>(open->clip->PictureHeight(), 1)), QImage::Format_RGBA8888);
        image.fill(QColor(0, 0, 0, 255));
    }
    return Sprite::FromImage(image)->id;
}

bool video_sprite_update(int64_t id, double time, int64_t spriteId) {
    OpenClip* open = FindClip(id);
    Sprite* sprite = FindSprite(spriteId);
    if (!open || !sprite || sprite->frames.isEmpty() || sprite->frames[0]->entry) return false;
    if (!std::isfinite(time)) return false;
    const int64_t ticks = int64_t(std::clamp(time * VideoClip::TicksPerSecond, -9e18, 9e18));
    const VideoFrameResult frame = open->clip->GetFrame(ticks, !asyncFrames);
    if (!frame.found || frame.sampleTime == open->shownTime) return false;
    sprite->UpdateFrameImage(ToImage(frame.picture));
    open->shownTime = frame.sampleTime;
    return true;
}

int64_t video_sprite_pixel(int64_t spriteId, int64_t x, int64_t y) {
    const Sprite* sprite = FindSprite(spriteId);
    if (!sprite) return 0;
    const QColor c = sprite->GetPixel(0, int32_t(x), int32_t(y));
    return c.red() + c.green() * 256 + c.blue() * 65536;
}

double video_frames_decoded() { return double(VideoClip::FramesDecoded()); }

double video_audio_extract(const StringType& source, const StringType& destination) {
    const QString sourcePath = QFileInfo(source.ToQString()).absoluteFilePath();
    const double seconds = VideoAudioExtract(sourcePath, QFileInfo(destination.ToQString()).absoluteFilePath());
    VarType line[3] = {VarType("Video sound"), VarType(StringType::FromQString(QDir::toNativeSeparators(sourcePath))),
                       VarType(seconds)};
    log(VarArgs(line, line + 3));
    return seconds;
}

ZB_SCRIPT(video_available);
ZB_SCRIPT(video_open);
ZB_SCRIPT(video_close);
ZB_SCRIPT(video_count);
ZB_SCRIPT(video_get_duration);
ZB_SCRIPT(video_get_fps);
ZB_SCRIPT(video_get_width);
ZB_SCRIPT(video_get_height);
ZB_SCRIPT(video_set_async);
ZB_SCRIPT(video_sprite_create);
ZB_SCRIPT(video_sprite_update);
ZB_SCRIPT(video_sprite_pixel);
ZB_SCRIPT(video_frames_decoded);
ZB_SCRIPT(video_audio_extract);

}  // namespace CppProject
