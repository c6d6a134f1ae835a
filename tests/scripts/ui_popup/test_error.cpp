// error: logged with its id in a self-test run, handed to the job in the
// encoder, and otherwise shown in a message box with its caption as the
// window's title and the error sound.
#include "scripts/ui/popups/question.h"

#include "tests/builtins/test_draw_support.h"

#include "generated/project/objects/object_types.h"
#include "project/objects/object_catalogue.h"
#include "project/objects/object_events.h"
#include "project/tables/asset_table.h"
#include "runtime/app/encoder.h"
#include "runtime/log/log.h"
#include "runtime/builtins/ds_builtins.h"
#include "runtime/builtins/interface_text.h"
#include "runtime/core/script.h"

#include <QApplication>
#include <QMessageBox>
#include <QTimer>
#include <gtest/gtest.h>

namespace CppProject {
namespace {

VarType NoEvent(int64_t, int64_t, const VarArgs&) { return VarType(); }

QStringList calls;
VarType Record(int64_t, int64_t, const VarArgs& args) {
    calls << args[0].ToStr().ToQString();
    return VarType(int64_t(0));
}

class ErrorReport : public ::testing::Test {
  protected:
    void SetUp() override {
        Testing::EnsureWidgetApplication();
        CreateAssetTable();
        const TypeInfo* info = FindTypeInfo(app::TypeNumber);
        for (const char* event : {info->createEvent, info->destroyEvent})
            if (event) ObjectEvents::Bind(QString::fromUtf8(event), ScriptCallable{&NoEvent, nullptr});
        a = new app();
        savedTest = qgetenv("ZB_PHYSICS_TEST");
        qunsetenv("ZB_PHYSICS_TEST");
        for (const char* name : {"encoder_error_set", "play_audio_from_files"}) {
            Script* s = const_cast<Script*>(&ScriptNamed(name, "ErrorReport"));
            saved.push_back({s, s->callable});
            s->callable = ScriptCallable{&Record, name};
        }
        calls.clear();
        savedEnglish = languageMaps.english;
        languageMaps.english = ds_map_create();
        ds_map_add(languageMaps.english, VarType("errorloadassets"), VarType("The assets could not be loaded."));
        ds_map_add(languageMaps.english, VarType("errorloadassetscaption"), VarType("Minecraft assets"));
        text_cache_clear();
    }
    void TearDown() override {
        ds_map_destroy(languageMaps.english);
        languageMaps.english = savedEnglish;
        text_cache_clear();
        for (auto& [s, callable] : saved) s->callable = callable;
        world_test_encoder_mode(-1);
        if (savedTest.isNull()) qunsetenv("ZB_PHYSICS_TEST");
        else qputenv("ZB_PHYSICS_TEST", savedTest);
        Object::Destroy(a);
        Object::FreeDestroyed();
    }
    app* a = nullptr;
    QByteArray savedTest;
    std::vector<std::pair<Script*, ScriptCallable>> saved;
    int64_t savedEnglish = -1;
};

TEST_F(ErrorReport, EachRunGetsTheErrorItsOwnWay) {
    {
        // The box is modal: the test reads and closes it.
        QString shown;
        QTimer::singleShot(20, [&shown] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                shown = box->text();
                box->accept();
            }
        });
        EXPECT_EQ(error(VarType("errorloadassets")), -4);
        EXPECT_EQ(shown, "The assets could not be loaded.") << "the box shows the text";
        EXPECT_EQ(calls.size(), 1);
        EXPECT_TRUE(calls.value(0).endsWith("Data/Audio/error.ogg")) << "the error sound plays";
    }
    calls.clear();
    qputenv("ZB_PHYSICS_TEST", "1");
    {
        LogCapture log;
        error(VarType("errorloadassets"));
        EXPECT_TRUE(log.Lines().join('\n').contains("Error: errorloadassets")) << "a self-test logs the id";
        EXPECT_FALSE(log.Lines().join('\n').contains("could not be loaded")) << "and shows nothing";
        EXPECT_TRUE(calls.isEmpty());
    }
    world_test_encoder_mode(1);
    {
        LogCapture log;
        error(VarType("errorloadassets"));
        EXPECT_EQ(calls, QStringList({"The assets could not be loaded."})) << "the encoder hands the text to its job";
        EXPECT_TRUE(log.Lines().isEmpty());
    }
}

}  // namespace
}  // namespace CppProject
