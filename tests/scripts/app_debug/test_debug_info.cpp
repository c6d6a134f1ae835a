// The debug overlay's text at its two levels.
#include "scripts/app/debug/debug_info.h"

#include "project/objects/object_catalogue.h"
#include "project/objects/object_events.h"
#include "runtime/app/shell_globals.h"
#include "runtime/core/object.h"
#include "tests/graphics/gl_test_context.h"

#include <QApplication>
#include <QStringList>
#include <gtest/gtest.h>

namespace CppProject {
namespace {

VarType NoEvent(int64_t, int64_t, const VarArgs&) { return VarType(); }

// The listing reads the screen's DPI and the renderers' counters.
class DebugInfo : public Testing::GlTest {
  protected:
    // The desktop's DPI is a widget application's.
    static void SetUpTestSuite() {
        static int argc = 1;
        static char name[] = "test_scripts_app_debug";
        static char* argv[] = {name, nullptr};
        if (!QCoreApplication::instance()) new QApplication(argc, argv);
    }
};

TEST_F(DebugInfo, TheShortLineAndTheFullListing) {
    const TypeInfo* info = FindTypeInfo(app::TypeNumber);
    for (const char* event : {info->createEvent, info->destroyEvent})
        if (event) ObjectEvents::Bind(QString::fromUtf8(event), ScriptCallable{&NoEvent, nullptr});
    app* a = new app();
    capped_fps = 60;
    measured_fps = 58;
    a->debug_overlay_mode = 1;
    EXPECT_EQ(DebugInfoText(*a).ToQString(), "[F12] | FPS: 60 (58)");

    a->debug_overlay_mode = 2;
    a->project_file = VarType("/home/u/Projects/castle/castle.zbproject");
    a->window_width = 1280.5;
    a->window_height = 720;
    const QStringList lines = DebugInfoText(*a).ToQString().split('\n');
    ASSERT_EQ(lines.size(), 30);
    EXPECT_EQ(lines[0], "Performance: ");
    EXPECT_EQ(lines[1], QString(39, '=') + " ");
    EXPECT_EQ(lines[2], "FPS: 60 ");
    EXPECT_EQ(lines[9], "Size: 1280.5,720 ");
    EXPECT_EQ(lines[16], "project_file: \\home\\u\\Projects\\castle\\castle.zbproject ");
    EXPECT_EQ(lines[29], "[F12 to disable]");
    Object::Destroy(a);
    Object::FreeDestroyed();
}

}  // namespace
}  // namespace CppProject
