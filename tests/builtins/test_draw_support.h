// Shared by the drawing, font and text tests: the process's application is a
// widget application, so that the tests of this binary that need widgets
// (dialogs, message boxes) still find one when these run first.
#pragma once

#include <QApplication>
#include <QCoreApplication>

namespace CppProject::Testing {

inline void EnsureWidgetApplication() {
    if (QCoreApplication::instance()) return;
    static int argc = 1;
    static char name[] = "test_builtins";
    static char* argv[] = {name, nullptr};
    new QApplication(argc, argv);
}

}  // namespace CppProject::Testing
