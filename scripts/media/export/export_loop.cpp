// The export loop's timing: frame positions, sample-spread motion blur and
// the end of the range.
#include "scripts/media/export/export_loop.h"

#include <cmath>

namespace CppProject {

ExportLoop::ExportLoop(const ExportSettings& s, ExportFrameSource& frames) : settings(s), source(frames) {
    if (!std::isfinite(s.tempo) || s.tempo < 1) error = QStringLiteral("The project's tempo must be at least 1");
    else if (s.movie && (!std::isfinite(s.fps) || s.fps < 1))
        error = QStringLiteral("The movie's frames per second must be at least 1");
    else if (!std::isfinite(s.start) || !std::isfinite(s.end) || s.end < s.start)
        error = QStringLiteral("The export range is empty");
    if (settings.samples < 1) settings.samples = 1;
    marker = s.start;
}

ExportLoop::Outcome ExportLoop::Step() {
    if (!Valid()) return Outcome::Finished;
    const bool newFrame = !frameStarted;
    bool cut = false;
    if (settings.movie && newFrame) {
        marker = settings.start + (double(frame) / settings.fps) * settings.tempo;
        if (marker > settings.end) return Outcome::Finished;
        if (!SpreadBlur()) source.Animate(false);
    }
    if (settings.movie && SpreadBlur()) {
        if (newFrame) {
            blurStep = settings.motionBlurPower / (double(settings.samples) * settings.fps / settings.tempo);
            const double span = double(settings.samples - 1) * blurStep;
            const double c = source.FirstCut(marker, marker + span);
            if (c >= 0) {
                cut = true;
                blurStep = (c - marker) / double(settings.samples);
            }
        }
        // Sample k renders at the frame's time + k steps, so every sample
        // stays before a cut.
        source.Animate(cut);
        source.SetMarker(marker);
        marker += blurStep;
    } else {
        source.SetMarker(marker);
    }
    frameStarted = true;
    const bool ok = source.Render(settings.highQuality);
    if (!ok) return Outcome::OutOfMemory;
    ++renders;
    if (settings.highQuality && source.SamplesDone() < settings.samples) return Outcome::Continue;
    frameStarted = false;
    if (!source.WriteFrame(frame)) return Outcome::WriteFailed;
    if (!settings.movie) return Outcome::Finished;
    ++frame;
    steps += int64_t(std::round(60.0 / settings.fps));
    return Outcome::Continue;
}

}  // namespace CppProject
