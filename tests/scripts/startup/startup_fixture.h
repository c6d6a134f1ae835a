// The program state the start-up tests run against: the asset table, a fresh
// app object, a program folder of the test's own, and script rows that can
// be replaced by recorders (the start-up scripts of areas a test does not
// exercise, the log, and scripts of areas not built into this program).
#pragma once

#include "generated/project/objects/object_types.h"
#include "project/objects/object_catalogue.h"
#include "project/objects/object_events.h"
#include "project/tables/asset_table.h"
#include "runtime/builtins/core/system_builtins.h"
#include "runtime/core/script.h"

#include <QApplication>
#include <QByteArray>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QMessageBox>
#include <QStringList>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace CppProject::Testing {

// What the replaced rows were asked, in order, and what they answer.
struct ScriptRecord {
    std::vector<std::string> calls;
    std::vector<QString> logLines;
    std::map<std::string, std::function<VarType(const VarArgs&)>> answers;
    QStringList messages;
};
inline ScriptRecord& Record() {
    static ScriptRecord record;
    return record;
}

inline VarType NoEvent(int64_t, int64_t, const VarArgs&) { return VarType(); }

// One recorder function per replaced row (a row's function learns nothing
// of its own name, so the name is bound through the slot number).
constexpr int RecorderSlots = 96;
inline const char* recorderNames[RecorderSlots];

template <int N>
VarType Recorder(int64_t, int64_t, const VarArgs& args) {
    const std::string name = recorderNames[N];
    if (name == "log") {
        QStringList parts;
        for (int64_t i = 0; i < args.Count(); ++i) parts << args[i].ToStr().ToQString();
        Record().logLines.push_back(parts.join(QStringLiteral(" | ")));
        return VarType(int64_t(1));
    }
    Record().calls.push_back(name);
    const auto answer = Record().answers.find(name);
    return answer != Record().answers.end() ? answer->second(args) : VarType(true);
}

template <int... N>
constexpr std::array<ScriptCallable::Function, sizeof...(N)> MakeRecorders(std::integer_sequence<int, N...>) {
    return {&Recorder<N>...};
}
inline const auto recorders = MakeRecorders(std::make_integer_sequence<int, RecorderSlots>());

class StartupTest : public ::testing::Test {
  protected:
    void SetUp() override {
        if (!QCoreApplication::instance()) {
            static int argc = 1;
            static char name[] = "test_scripts_startup";
            static char* argv[] = {name, nullptr};
            new QApplication(argc, argv);  // kept to the end of the process
        }
        CreateAssetTable();
        const TypeInfo* types = TypeTable();
        for (int64_t i = 0; i < TypeTableSize(); i++)
            for (const char* event : {types[i].createEvent, types[i].destroyEvent})
                if (event && !ObjectEvents::IsBound(QString::fromLatin1(event)))
                    ObjectEvents::Bind(QString::fromLatin1(event), ScriptCallable{&NoEvent, nullptr});
        Record() = ScriptRecord();
        SystemBuiltinsHost host;
        host.execDialog = [](QDialog& dialog) {
            if (auto* box = qobject_cast<QMessageBox*>(&dialog)) Record().messages << box->text();
            return 0;
        };
        SetSystemBuiltinsHost(host);
        ASSERT_TRUE(folder.isValid());
        SetProgramFolder(folder.path() + QLatin1Char('/'));
        ASSERT_EQ(AppInstance, nullptr);
        state = new app();
        Replace({"log"});
    }
    void TearDown() override {
        for (auto& [script, callable] : replaced) script->callable = callable;
        replaced.clear();
        Object::Destroy(state);
        Object::FreeDestroyed();
        SetSystemBuiltinsHost(SystemBuiltinsHost());
        SetProgramFolder(QString());
    }

    // The rows of these scripts answer through the recorder from now on.
    void Replace(std::initializer_list<const char*> names) {
        for (const char* name : names) {
            auto& script = const_cast<Script&>(ScriptNamed(name, "StartupTest"));
            ASSERT_LT(nextSlot, RecorderSlots);
            recorderNames[nextSlot] = name;
            replaced.emplace_back(&script, script.callable);
            script.callable = ScriptCallable{recorders[size_t(nextSlot)], name};
            ++nextSlot;
        }
    }
    // Writes a file below the program folder.
    void WriteFile(const QString& relative, const QByteArray& contents) {
        const QString path = folder.path() + QLatin1Char('/') + relative;
        QDir().mkpath(QFileInfo(path).path());
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(contents);
    }
    QString ProgramPath(const QString& relative) const { return folder.path() + QLatin1Char('/') + relative; }
    bool Logged(const QString& text) const {
        for (const QString& line : Record().logLines)
            if (line.contains(text)) return true;
        return false;
    }

    // Runs the code, turning the program's fatal error into a test failure
    // with its text.
    template <class F>
    static void Fatal(F&& code) {
        try {
            code();
        } catch (const QString& error) {
            FAIL() << "fatal error: " << error.toStdString();
        }
    }

    QTemporaryDir folder;
    app* state = nullptr;
    std::vector<std::pair<Script*, ScriptCallable>> replaced;
    int nextSlot = 0;
};

}  // namespace CppProject::Testing
