// The program state the history and hold tests run against: the scene of
// history_scene.h, with rows a test binds to functions of its own.
#pragma once

#include "tests/scripts/history/history_scene.h"

#include <gtest/gtest.h>

namespace CppProject::HistoryTest {

class Fixture : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(RegisterRows()) << "the asset table text was not found";
        ASSERT_EQ(AppInstance, nullptr) << "an app from an earlier test is still alive";
        NoFatal([&] { a = MakeScene(); });
        replaced = BindTimelineStandIns();
    }
    void TearDown() override {
        for (auto it = replaced.rbegin(); it != replaced.rend(); ++it) it->first->callable = it->second;
        replaced.clear();
        DestroyScene(a);
        a = nullptr;
    }

    // From now on to the end of the test the row answers through fn.
    void Bind(const char* name, ScriptCallable::Function fn) {
        Script* row = Row(name);
        ASSERT_NE(row, nullptr) << name;
        replaced.emplace_back(row, row->callable);
        row->callable = ScriptCallable{fn, name};
    }
    static int64_t Index(const char* name) {
        Script* row = Row(name);
        return row ? row->index : -1;
    }
    // A timeline at the root carrying that save id.
    obj_timeline* Timeline(const char* saveId) { return MakeTimeline(saveId, a->id); }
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

}  // namespace CppProject::HistoryTest
