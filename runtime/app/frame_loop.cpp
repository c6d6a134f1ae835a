// The frame loop: one tick per timer event steps, draws and presents every
// window through the app object's scripts, hands over deferred work, keeps
// the frame rate and re-arms the single timer.
#include "runtime/app/app_handler.h"

#include "generated/project/objects/object_types.h"
#include "runtime/app/app_scripts.h"
#include "runtime/app/app_services.h"
#include "runtime/app/app_window.h"
#include "runtime/log/log.h"
#include "runtime/app/shell_globals.h"
#include "runtime/builtins/core/system_builtins.h"
#include "runtime/core/object.h"
#include "runtime/core/string_table.h"
#include "runtime/core/vec_type.h"
#include "runtime/graphics/font.h"
#include "runtime/graphics/graphics_handler.h"
#include "runtime/graphics/primitive_renderer.h"
#include "runtime/graphics/shader.h"
#include "runtime/graphics/surface.h"
#include "runtime/graphics/vertex_batch.h"

#include <QCoreApplication>
#include <QTimerEvent>
#include <algorithm>
#include <exception>

namespace CppProject {

bool IdleLogEnabled();

int AppHandler::RearmInterval(const RearmInput& in) {
    if (in.encoderIdle) return 50;
    if (in.goIdle) return 100;
    if (in.highQualityRendering || in.exportingMovie) return 0;
    // Scripts may set any rate; below 1 it would divide by zero or go negative.
    const double r = double(std::max<int64_t>(1, in.targetRate));
    const double f = double(in.measuredRate);
    if (f >= r) return int(500.0 / r);
    if (f >= r * 0.5) return int(100.0 / r);
    return 0;
}

void AppHandler::timerEvent(QTimerEvent*) { Tick(); }

bool AppHandler::WindowsQuiet() {
    bool quiet = true;
    for (AppWindow* w : windows) {
        if (w->closed || !w->comparer.enabled) continue;
        if (w->comparer.changed || w->comparer.unchangedFrames < 30) quiet = false;
        w->comparer.changed = false;
    }
    return quiet;
}

void AppHandler::StepWindows(bool idleAllowed, bool& frameUnchanged, double& presentMs) {
    const QVector<AppWindow*> snapshot = windows;
    for (AppWindow* w : snapshot) {
        if (!windows.contains(w) || w->closed) continue;
        currentWindow = w;
        InputState::SetCurrentMouse(&w->mouse);
        const QPoint p = w->FrameMousePosition();
        pointer_x = p.x();
        pointer_y = p.y();

        graphicsHandler->currentTarget = w->surface;
        w->surface->BeginTarget(w->DeviceSize());
        graphicsHandler->ClearDepth();
        // Every window's frame starts with the interface program current, whatever
        // program the previous frame's scripts left set.
        graphicsHandler->currentShader = primitiveShader;
        if (primitiveShader) primitiveShader->Bind();

        if (!AppInstance) {
            new app();
            CallAppScript("app_event_create");
            const bool minimised = w->isMinimized();
            w->setWindowFlags(Qt::FramelessWindowHint);
            if (minimised) w->showMinimized(); else w->show();
        }
        CallAppScript("app_event_step");
        CallAppScript("app_event_draw");
        if (idleAllowed && w == mainWindow) frameUnchanged = CallAppScript("app_idle_ok").ToBool();

        FlushBatches();
        if (graphicsHandler->currentTarget) graphicsHandler->currentTarget->EndTarget();
        w->EndFrameInput();
        if (!w->closed && windows.contains(w)) {
            const auto start = std::chrono::steady_clock::now();
            w->Present(idleAllowed && frameUnchanged);
            presentMs += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
            w->ApplyPendingSize();
        }
    }
}

void AppHandler::Tick() {
    frameTimer.stop();
    if (fatalErrorShown) return;
    if (graphicsHandler && graphicsHandler->deviceSuspended) {
        OnFatalError("OpenGL error: GPU device instance suspended");
        return;
    }
    const auto tickStart = std::chrono::steady_clock::now();
    inTick = true;
    const bool wasIdle = idleTick;
    idleWaiting = idleTick = false;
    afterIdle = wasIdle;
    bool idleAllowed = false;
    bool frameUnchanged = false;

    try {
        idleAllowed = IdleEnabled();
        graphicsHandler->MakeCurrent();
        Services::AudioStep();

        double presentMs = 0;
        StepWindows(idleAllowed, frameUnchanged, presentMs);
        if (vertexBatch) vertexBatch->EndFrame();
        currentWindow = mainWindow;
        InputState::SetCurrentMouse(mainWindow ? &mainWindow->mouse : nullptr);
        if (mainWindow) graphicsHandler->currentTarget = mainWindow->surface;
        inDialog = false;

        for (AppWindow* w : QVector<AppWindow*>(windows))
            if (w->resizePending && !w->closed) w->ResizeSwapchain();

        while (!httpQueue.isEmpty()) {
            const HttpResult result = httpQueue.takeFirst();
            if (!Services::DeliverHttp(*this, result)) break;
        }

        InputState::EndFrame();
        for (KeyRecord& r : sidedKeyStates) r.pressed = r.released = 0;

        if (AppInstance && AppInstance->current_screen.ToQString().isEmpty() && !windowRequests.isEmpty()) {
            const QVector<WindowRequest> requests = windowRequests;
            windowRequests.clear();
            for (const WindowRequest& r : requests) {
                AppWindow* w = OpenWindow(r.geometry, r.windowId, r.parent);
                if (r.maximise) RestoreFrameAndMaximize(w);
            }
        }

        DeleteDeadSurfaces();
        Services::ProfilingEndFrame();

        const int64_t now = ElapsedMs();
        const int64_t rate = std::max<int64_t>(1, target_frame_rate);
        if (wasIdle) {
            frameCounter = 0;
            fpsStamp = now;
        } else {
            ++frameCounter;
            const int64_t d = now - fpsStamp;
            if (d > 0) measured_fps = int64_t(frameCounter * 1000.0 / double(d));
            if (d > 1000) {
                measured_fps = frameCounter;
                capped_fps = std::min<int64_t>(rate, frameCounter);
                frameCounter = 0;
                fpsStamp = now;
            }
        }

        if (now - housekeepingStamp >= 500) {
            housekeepingStamp = now;
            switch (housekeepingIndex) {
                case 0: VecType::ReleaseAllRefs(); break;
                case 1: FontHousekeeping(); break;
                case 3:
                    if (StringType::Table* t = StringType::Table::Current()) StringType::Table::Collect(t);
                    break;
                default: break;
            }
            housekeepingIndex = (housekeepingIndex + 1) % 4;
        }
        if (now - reloadStamp > 1000) {
            reloadStamp = now;
            Shader::ReloadChangedShaders();
        }

        const double e = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - lastTickEnd).count();
        frame_delta_us = int64_t(e * 1000);
        if (wasIdle) {
            const double n = 1000.0 / double(rate);
            frame_delta_us = int64_t(n * 1000);
            idleCatchUp += std::clamp(e - n, 0.0, 1000.0) * 60 / 1000;
        }
        frame_work_ms =
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - tickStart).count() - presentMs;
        Services::SoundCleanup();
        // No script frame runs here: ended instances can go.
        Object::FreeDestroyed();
        lastTickEnd = std::chrono::steady_clock::now();

        RearmInput in;
        in.encoderIdle = Services::EncoderIdle();
        in.goIdle = !in.encoderIdle && idleAllowed && frameUnchanged && WindowsQuiet();
        in.highQualityRendering = render_quality == 2 && !render_samples_done;
        in.exportingMovie = AppInstance && AppInstance->current_screen.EqualCStr("export_movie");
        in.targetRate = target_frame_rate;
        in.measuredRate = measured_fps;
        if (in.goIdle) {
            if (!wasIdle) {
                ++idleEntries;
                if (IdleLogEnabled()) LogWrite("Idle rate: on");
            }
            idleWaiting = idleTick = true;
        } else if (wasIdle && !in.encoderIdle && !in.highQualityRendering && !in.exportingMovie) {
            if (!idleAllowed) {
                ++idleExitsDisabled;
            } else if (frameUnchanged) {
                ++idleExitsChanged;
                if (IdleLogEnabled()) LogWrite("Idle rate: off, a frame changed");
            } else {
                ++idleExitsNotOk;
                if (IdleLogEnabled()) LogWrite("Idle rate: off, app_idle_ok");
            }
        }
        frameTimer.start(RearmInterval(in), this);
    } catch (const AppEndRequest&) {
        EndRequested();
        return;
    } catch (const QString& text) {
        inTick = false;
        OnFatalError(text);
        return;
    } catch (const std::bad_alloc&) {
        inTick = false;
        OnFatalError("Out of memory. The scene or the map being loaded is too big for the memory of this computer.");
        return;
    } catch (const std::exception& e) {
        inTick = false;
        OnFatalError(QString("Unexpected error: ") + e.what());
        return;
    } catch (...) {
        inTick = false;
        OnFatalError("Unexpected error of an unknown kind");
        return;
    }
    inTick = false;
}

void AppHandler::EndRequested() {
    LogWrite("App end requested");
    if (graphicsHandler && graphicsHandler->currentTarget) graphicsHandler->currentTarget->EndTarget();
    inTick = false;
    AppWindow* main = mainWindow;
    if (!main) return;
    main->closed = true;
    // The handler outlives this call (its deletion is deferred), so a refused
    // close can put the loop back to work.
    if (!main->close() && appHandler == this && !fatalErrorShown) {
        main->closed = false;
        frameTimer.start(0, this);
        return;
    }
    // An end asked for before start-up finished is a failed start: the
    // process reports it in its exit code.
    if (AppInstance && AppInstance->startup_running.ToBool()) QCoreApplication::exit(1);
}

}  // namespace CppProject
