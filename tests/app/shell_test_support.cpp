// The in-process shell tests' application, context and tables.
#include "tests/app/shell_test_support.h"

#include "project/tables/asset_table.h"
#include "runtime/app/app_scripts.h"
#include "runtime/core/string_literal.h"
#include "runtime/core/string_table.h"
#include "runtime/graphics/graphics_handler.h"
#include "runtime/graphics/primitive_renderer.h"

#include <QApplication>
#include <QThread>

namespace CppProject::Testing {

namespace {
// The in-process tests run as a UI-crawl run: every dialog is built but
// never waits for an answer. Set before main, ahead of the switch's one read.
const bool crawlRun = qputenv("ZB_UI_CRAWL", "1");
}  // namespace

bool ShellGui() {
    static int state = 0;
    if (state) return state > 0;
    state = -1;
    static int argc = 1;
    static char name[] = "test_app";
    static char* argv[] = {name, nullptr};
    QCoreApplication::setAttribute(Qt::AA_DisableHighDpiScaling);
    // Windows are tested on the display when there is one (xvfb-run gives a
    // 1920 x 1080 screen, which the interface-scale limits depend on).
    if (qEnvironmentVariableIsSet("DISPLAY")) qputenv("QT_QPA_PLATFORM", "xcb");
    if (!QCoreApplication::instance()) new QApplication(argc, argv);
    if (!StringType::Table::Main()) {
        StringType::Table::AddThread(QThread::currentThread());
        InternLiteralTable();
    }
    auto* handler = graphicsHandler ? graphicsHandler : new GraphicsApiHandler();
    try {
        if (!handler->context) handler->Init();
        new PrimitiveRenderer();
    } catch (const QString&) {
        return false;
    }
    CreateAssetTable();
    state = 1;
    return true;
}

ScriptCallable::Function BindScript(const char* name, ScriptCallable::Function f) {
    Script* script = ScriptNamed(name);
    if (!script) return nullptr;
    return std::exchange(script->callable.function, f);
}

}  // namespace CppProject::Testing
