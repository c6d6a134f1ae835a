// AppHandler: the one application object. It brings the program up, owns the
// frame timer that drives everything, the windows, the key tables, the HTTP
// queue and the sound output, and it is the one entry of the fatal path.
#pragma once

#include "runtime/builtins/input_state.h"

#include <QBasicTimer>
#include <QElapsedTimer>
#include <QHash>
#include <QObject>
#include <QRect>
#include <QString>
#include <QVector>
#include <chrono>
#include <cstdint>
#include <memory>

class QApplication;
class QDialog;
class QKeyEvent;
class QNetworkAccessManager;
class QNetworkReply;
class QWidget;
class QEvent;
class QTimerEvent;
struct ALCdevice_struct;
struct ALCcontext_struct;

namespace CppProject {

class AppWindow;
class PrimitiveRenderer;
class VertexBatch;
class GraphicsApiHandler;

// One HTTP progress report or final result waiting for the app object's HTTP
// event. status: 1 progress, 0 finished, -1 failed.
struct HttpResult {
    int64_t id = 0;
    int64_t status = 0;
    int64_t httpStatus = 0;
    int64_t sizeDownloaded = 0;
    int64_t contentLength = 0;
    QString result;
};

// A finished request as the request built-ins hand it over.
struct HttpRequestRecord {
    int64_t id = 0;
    QNetworkReply* reply = nullptr;
    QString url;
};

// A window the scripts asked for, opened by the frame loop at the end of a
// frame in which no special screen is shown.
struct WindowRequest {
    int64_t windowId = 0;
    QRect geometry;            // device pixels
    QWidget* parent = nullptr; // may be null
    bool maximise = false;
};

// The left/right modifier codes of sidedKeyStates (Windows virtual keys).
namespace SideKey {
constexpr int64_t LeftShift = 160, RightShift = 161, LeftControl = 162, RightControl = 163,
                  LeftAlt = 164, RightAlt = 165;
}

class AppHandler : public QObject {
  public:
    // Results of HTTP requests waiting while a modal dialog runs.
    QVector<HttpResult> httpQueue;
    PrimitiveRenderer* primitiveRenderer = nullptr;
    VertexBatch* vertexBatch = nullptr;
    AppWindow* mainWindow = nullptr;
    // The window opened last or that had the last mouse move; the only one
    // whose pointer position the scripts see.
    AppWindow* mouseWindow = nullptr;
    // The window whose step and draw run now; the main window between ticks.
    AppWindow* currentWindow = nullptr;
    QVector<AppWindow*> windows;  // opening order
    QVector<WindowRequest> windowRequests;
    QBasicTimer frameTimer;
    bool inDialog = false;        // a modal dialog runs: defer HTTP and resizes
    bool fatalErrorShown = false; // set once by OnFatalError; ticks stop
    bool inTick = false;
    QElapsedTimer inputTimer;     // restarted by every input event
    bool idleWaiting = false, idleTick = false, afterIdle = false;
    double idleCatchUp = 0;       // frames of 1/60 s skipped while idle
    int64_t idleEntries = 0, idleExitsChanged = 0, idleExitsNotOk = 0, idleExitsDisabled = 0;
    std::chrono::steady_clock::time_point startClock;
    QElapsedTimer elapsedTimer;
    // Device pixels per interface unit: reads the system built-ins' one
    // value (InterfaceScale(), written only by interface_scale_set).
    struct ScaleView {
        operator double() const;
    } interfaceScale;
    int64_t scaleFilter = 0;
    // Save the next presented frame of window captureWindowId (0: main).
    QString capturePath;
    int64_t captureWindowId = 0;
    int32_t displayMouseTarget[2] = {0, 0};  // interface units
    int32_t displayMouseDevice[2] = {0, 0};  // device pixels
    bool displayMouseSet = false;
    std::chrono::steady_clock::time_point lastTickEnd;
    int64_t fpsStamp = 0;
    QNetworkAccessManager* network = nullptr;  // owned (child of the handler)
    int64_t nextHttpId = 1;
    ALCdevice_struct* alDevice = nullptr;  // ALCdevice*
    ALCcontext_struct* alContext = nullptr;
    bool audioSupported = false;
    QHash<int64_t, int> cursorMap;  // script cursor code -> Qt::CursorShape
    QHash<int, int64_t> keyMap;     // Qt key -> Windows virtual-key code
    // keyStates is the input built-ins' table (InputState::KeyState); the
    // left/right modifier records (codes 160 to 165) are the handler's own.
    QHash<int64_t, KeyRecord> sidedKeyStates;

    // Start-up (run once; throws nothing: a failure ends the process with
    // exit code 1 after the error dialog or, in test runs, at once).
    AppHandler(int& argc, char** argv);
    // A handler that starts nothing (no application, window or timer): the
    // key tables and the fatal path for tests. It does not become appHandler.
    struct Bare {};
    explicit AppHandler(Bare);
    ~AppHandler() override;
    AppHandler(const AppHandler&) = delete;
    AppHandler& operator=(const AppHandler&) = delete;

    // Made by GraphicsApiHandler::Init once the device is ready: renderers,
    // first texture page, the asset table, default GPU state; arms the timer.
    void LoadResources();
    // Opens one OS window; a null geometry shows it minimised.
    AppWindow* OpenWindow(const QRect& geometry, int64_t windowId, QWidget* parent);
    int64_t ElapsedMs() const;

    // The fatal path: crash save, then the error dialog or (test runs) exit 1.
    void OnFatalError(const QString& text);

    // Keyboard (Windows virtual-key codes).
    KeyRecord& KeyState(int64_t code) { return InputState::KeyState(code); }
    KeyRecord& SidedKeyState(int64_t code) { return sidedKeyStates[code]; }
    void SetKeyState(KeyRecord& record, bool down) { InputState::SetKeyState(record, down); }
    // A press or release from a window's key catcher: the codes of the key
    // and, for modifiers, both sides.
    void KeyEvent(int qtKey, int qtModifiers, uint32_t nativeScanCode, bool down);
    // The left/right record of a modifier, by its X11 keysym.
    void SetSideKey(uint32_t nativeVirtualKey, bool down);
    void UpdateAnyKey() { InputState::UpdateAnyKey(); }
    void SyncModifiers(int qtModifiers);
    void ReleaseAllKeys();

    // Idle rate.
    bool IdleEnabled();
    void LeaveIdleOnInput(QEvent* event);

    // HTTP hand-over (defined with the HTTP results): deliver now, or queue
    // while a dialog runs.
    void HttpProgress(int64_t id, int64_t received, int64_t total);
    void HttpResponse(const HttpRequestRecord& request);
    void HttpEvent(const HttpResult& result);

    // Runs a modal dialog inside a tick: input released, inDialog set.
    int ExecDialog(QDialog& dialog);

    // The interval the frame loop re-arms its timer with (ms).
    struct RearmInput {
        bool encoderIdle = false;
        bool goIdle = false;
        bool highQualityRendering = false;
        bool exportingMovie = false;
        int64_t targetRate = 60;
        int64_t measuredRate = 0;
    };
    static int RearmInterval(const RearmInput& in);

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void timerEvent(QTimerEvent* event) override;

  private:
    friend class AppWindow;
    friend struct AppHandlerTestAccess;
    // Frame-loop state.
    int32_t frameCounter = 0;
    int64_t housekeepingStamp = 0;
    int32_t housekeepingIndex = 0;
    int64_t reloadStamp = 0;

    void Tick();
    void StepWindows(bool idleAllowed, bool& frameUnchanged, double& presentMs);
    bool WindowsQuiet();
    void EndRequested();
    void StartUp(int& argc, char** argv);
    [[noreturn]] void StartupFailed(const QString& text);
};

// The one handler; null before start-up and after the main window closed.
extern AppHandler* appHandler;

// ZB_TEARING is "1" (read once).
bool TearingRequested();

// The program version text ("Tav Razezud" + " " + version).
QString ProgramVersionText();

}  // namespace CppProject
