// The graphics tests' shared context and the debug callback that turns GL
// errors into test failures.
#include "tests/graphics/gl_test_context.h"

#include "runtime/log/log.h"
#include "runtime/core/string_table.h"
#include "runtime/graphics/primitive_renderer.h"
#include "runtime/graphics/surface.h"

#include <QGuiApplication>
#include <QOpenGLContext>
#include <QOffscreenSurface>
#include <QOpenGLFunctions>
#include <QOpenGLFunctions_4_5_Core>
#include <QThread>
#include <QRegularExpression>
#include <cerrno>
#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace CppProject::Testing {

namespace {

// Made once and kept to the end of the process, as the program keeps its
// own: destroying it during exit runs after the statics it uses are gone.
QGuiApplication* application = nullptr;
GraphicsApiHandler* handler = nullptr;
QString initFailure;

void APIENTRY OnGlMessage(GLenum source, GLenum type, GLuint id, GLenum severity, GLsizei length,
                          const GLchar* message, const void*) {
    if (type == GL_DEBUG_TYPE_ERROR || severity == GL_DEBUG_SEVERITY_HIGH)
        ADD_FAILURE() << "GL error reported by the driver: " << message;
}

// Whether the X display's local socket takes a connection: the usual reason
// a context of no version can be made is a display that is gone or refuses.
QString DisplayReach(const QString& display) {
    static const QRegularExpression local("^:(\\d+)(\\.\\d+)?$");
    QRegularExpressionMatch match = local.match(display);
    if (!match.hasMatch()) return QString();
    QByteArray path = "/tmp/.X11-unix/X" + match.captured(1).toLatin1();
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, path.constData(), size_t(path.size()));
    int fd = socket(AF_UNIX, SOCK_STREAM, 0);
    if (fd < 0) return QString("; no socket for the display: ") + std::strerror(errno);
    int result = ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address));
    int error = errno;
    ::close(fd);
    if (result != 0) return "; connecting to " + QString(path) + " fails: " + std::strerror(error);
    return "; the display takes connections, so its GL (GLX) failed";
}

// Why no 4.5 core context could be made: the platform and display in use,
// and what a context of the driver's default format gives, if any.
QString ContextDiagnosis() {
    QString display = qEnvironmentVariable("DISPLAY");
    QString text = "platform " + QGuiApplication::platformName() + ", DISPLAY " +
                   (display.isEmpty() ? QString("unset") : display);
    QOpenGLContext plain;
    if (!plain.create()) return text + ", and no GL context of any version could be made" + DisplayReach(display);
    QOffscreenSurface surface;
    surface.setFormat(plain.format());
    surface.create();
    QSurfaceFormat format = plain.format();
    text += QString(", a default context gives OpenGL %1.%2 (%3 profile)")
                .arg(format.majorVersion())
                .arg(format.minorVersion())
                .arg(format.profile() == QSurfaceFormat::CoreProfile ? "core" : "compatibility");
    if (!surface.isValid() || !plain.makeCurrent(&surface)) return text + " that cannot be made current";
    const auto* renderer = reinterpret_cast<const char*>(plain.functions()->glGetString(GL_RENDERER));
    text += QString(" on ") + (renderer ? renderer : "an unnamed renderer");
    plain.doneCurrent();
    return text;
}

}  // namespace

GraphicsApiHandler* GlHandler() {
    if (handler) return handler;
    if (!initFailure.isEmpty()) return nullptr;
    if (!QGuiApplication::instance()) {
        static int argc = 1;
        static char name[] = "test_graphics";
        static char* argv[] = {name, nullptr};
        application = new QGuiApplication(argc, argv);
    }
    // Strings are interned into the test thread's table, as at start-up.
    if (!StringType::Table::Main()) StringType::Table::AddThread(QThread::currentThread());
    auto* h = new GraphicsApiHandler();
    try {
        h->Init(true);
    } catch (const QString& text) {
        initFailure = text + " (" + ContextDiagnosis() + ")";
        // Once on stderr too, so the log of a test that gets a second try
        // says why the first one failed.
        fprintf(stderr, "gl_test_context: no OpenGL 4.5 core context: %s\n", qPrintable(initFailure));
        return nullptr;
    }
    h->gl->glEnable(GL_DEBUG_OUTPUT);
    h->gl->glEnable(GL_DEBUG_OUTPUT_SYNCHRONOUS);
    h->gl->glDebugMessageCallback(OnGlMessage, nullptr);
    handler = h;
    return handler;
}

PrimitiveRenderer* GlRenderer() {
    static PrimitiveRenderer* renderer = nullptr;
    if (!GlHandler()) return nullptr;
    if (!renderer) renderer = new PrimitiveRenderer();
    handler->primitiveRenderer = renderer;
    return renderer;
}

void GlTest::SetUp() {
    h = GlHandler();
    if (!h) {
        // The fixtures built on this one go on with their own set-up once it
        // returns, and would draw without a context: the process ends here,
        // failed, with the reason.
        ADD_FAILURE() << "no OpenGL 4.5 core context: " << initFailure.toStdString();
        fflush(stdout);
        fflush(stderr);
        std::_Exit(1);
    }
    graphicsHandler = h;  // a test may have made a handler of its own
    h->MakeCurrent();
}

void GlTest::TearDown() {
    if (!h) return;
    h->gl->glFinish();
    // Leave no target or shader of this test behind for the next one.
    if (h->currentTarget) h->currentTarget->EndTarget();
    h->currentTarget = nullptr;
}

}  // namespace CppProject::Testing
