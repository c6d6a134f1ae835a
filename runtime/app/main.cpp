// The process entry: the application handler brings the program up, then the
// Qt event loop runs until the main window closes.
#include "runtime/app/app_handler.h"

#include <QApplication>

int main(int argc, char** argv) {
    new CppProject::AppHandler(argc, argv);
    const int code = QApplication::exec();
    delete CppProject::appHandler;  // normally gone already with the main window
    return code;
}
