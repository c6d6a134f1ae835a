// The graphics tests' shared context and the debug callback that turns GL
// errors into test failures.
#include "tests/graphics/gl_test_context.h"

#include "runtime/app/log.h"
#include "runtime/core/string_table.h"
#include "runtime/graphics/primitive_renderer.h"
#include "runtime/graphics/surface.h"

#include <QGuiApplication>
#include <QOpenGLContext>
#include <QOpenGLFunctions_4_5_Core>
#include <QThread>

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
        initFailure = text;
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
    ASSERT_NE(h, nullptr) << "no OpenGL 4.5 core context: " << initFailure.toStdString();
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
