// The shared GL test context itself: a 4.5 core context when the display
// gives one. tests/graphics/CMakeLists.txt also runs this case with a display
// that does not exist, where the failure must say why no context was made.
#include "tests/graphics/gl_test_context.h"

#include <QOpenGLContext>

namespace CppProject::Testing {

TEST(GlTestContext, IsAnOpenGl45CoreContext) {
    GraphicsApiHandler* h = GlHandler();
    ASSERT_NE(h, nullptr);
    QSurfaceFormat format = QOpenGLContext::currentContext()->format();
    EXPECT_GE(format.majorVersion() * 10 + format.minorVersion(), 45);
    EXPECT_EQ(format.profile(), QSurfaceFormat::CoreProfile);
}

}  // namespace CppProject::Testing
