// The program state the history and hold tests run against: the script rows
// of the asset table (this area's scripts bound, a test's own functions bound
// where it asks, every other row failing loudly as an unbuilt script does),
// an app object with the history started, and the log's lines.
#pragma once

#include "generated/project/objects/object_types.h"
#include "runtime/core/script.h"

#include <QStringList>
#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace CppProject::HistoryTest {

class Fixture : public ::testing::Test {
  protected:
    void SetUp() override;
    void TearDown() override;

    // From now on to the end of the test the row answers through fn.
    void Bind(const char* name, ScriptCallable::Function fn);
    static int64_t Index(const char* name);
    // A timeline carrying that save id.
    obj_timeline* Timeline(const char* saveId);
    // Runs the code, turning the program's fatal error into a test failure.
    template <class F>
    static void NoFatal(F&& code) {
        try {
            code();
        } catch (const QString& error) {
            FAIL() << "fatal error: " << error.toStdString();
        }
    }

    app* a = nullptr;
    std::vector<std::pair<Script*, ScriptCallable>> replaced;
};

// The lines the log script was asked to write, its arguments joined by "|".
QStringList& LogLines();

}  // namespace CppProject::HistoryTest
