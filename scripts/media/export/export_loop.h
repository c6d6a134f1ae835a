// ExportLoop: one step of a movie or image export: place the timeline at the
// frame being made, render once (a low-quality frame or one high-quality
// sample), and write the frame when it is complete. What renders and where
// frames go is the FrameSource's; the loop owns the timing.
#pragma once

#include <QString>
#include <cstdint>

namespace CppProject {

class ExportFrameSource {
  public:
    virtual ~ExportFrameSource() = default;
    // Places the timeline at marker (timeline frames) for the next render.
    virtual void SetMarker(double marker) = 0;
    // Updates the animation once; cut: the shutter interval holds cut keys.
    virtual void Animate(bool cut) = 0;
    // The first cut key in [from, to], or a negative value when none.
    virtual double FirstCut(double from, double to) = 0;
    // Renders once: a whole low-quality frame, or the next high-quality
    // sample. False when graphics memory ran out.
    virtual bool Render(bool highQuality) = 0;
    // High quality: samples rendered for the current frame.
    virtual int64_t SamplesDone() const = 0;
    // Writes the finished frame (movie frame, sequence file or image); false
    // when writing failed.
    virtual bool WriteFrame(int64_t frameIndex) = 0;
};

struct ExportSettings {
    bool movie = true;  // else a single image
    double start = 0, end = 0;  // timeline frames
    double tempo = 20;          // timeline frames per second
    double fps = 30;            // movie frames per second
    bool highQuality = false;
    int64_t samples = 1;        // per high-quality frame
    bool motionBlur = false, motionBlurFast = false;
    double motionBlurPower = 0.5;
};

class ExportLoop {
  public:
    enum class Outcome { Continue, Finished, WriteFailed, OutOfMemory };

    // Refuses settings that would never end (tempo or fps not a finite
    // number of at least 1, an end before the start): Valid() is false and
    // Error() says why.
    ExportLoop(const ExportSettings& settings, ExportFrameSource& source);
    bool Valid() const { return error.isEmpty(); }
    const QString& Error() const { return error; }

    Outcome Step();

    int64_t FramesWritten() const { return frame; }
    int64_t RenderCount() const { return renders; }
    double Marker() const { return marker; }
    double MotionBlurStep() const { return blurStep; }
    // The program's step counter advanced per written movie frame: 60 steps
    // per second of movie time.
    int64_t Steps() const { return steps; }

  private:
    bool SpreadBlur() const { return settings.motionBlur && !settings.motionBlurFast; }

    ExportSettings settings;
    ExportFrameSource& source;
    QString error;
    bool frameStarted = false;
    int64_t frame = 0, renders = 0, steps = 0;
    double marker = 0, blurStep = 0;
};

}  // namespace CppProject
