// The file dialogs of each kind of file: what they offer and what they give
// back, answered by a dialog runner of the test.
#include "generated/project/objects/object_types.h"
#include "project/objects/object_catalogue.h"
#include "project/objects/object_events.h"
#include "runtime/builtins/file_builtins.h"
#include "runtime/core/object.h"

#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>

namespace CppProject {
StringType file_dialog_open_image();
StringType file_dialog_open_project();
StringType file_dialog_open_model();
StringType file_dialog_save_image(const VarType& name);
StringType file_dialog_save_schematic(const VarType& name);

namespace {

VarType NoEvent(int64_t, int64_t, const VarArgs&) { return VarType(); }

class FileDialogKinds : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        if (QCoreApplication::instance()) return;
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
        static int argc = 1;
        static char name[] = "test_scripts_app_files";
        static char* argv[] = {name, nullptr};
        new QApplication(argc, argv);
    }
    void SetUp() override {
        const TypeInfo* info = FindTypeInfo(app::TypeNumber);
        for (const char* event : {info->createEvent, info->destroyEvent})
            if (event) ObjectEvents::Bind(QString::fromUtf8(event), ScriptCallable{&NoEvent, nullptr});
        state = new app();
        // The runner records what the dialog offers and answers with `answer`
        // (a file name in the folder), or cancels when it is empty.
        SetFileDialogRunner([this](QFileDialog& dialog) {
            ++shown;
            filters = dialog.nameFilters();
            suggested = dialog.selectedFiles().value(0);
            if (answer.isEmpty()) return false;
            dialog.selectFile(dir.filePath(answer));
            return true;
        });
    }
    void TearDown() override {
        SetFileDialogRunner(nullptr);
        Object::Destroy(state);
        Object::FreeDestroyed();
    }
    QString Name(const StringType& path) { return QFileInfo(path.ToQString()).fileName(); }

    QTemporaryDir dir;
    app* state = nullptr;
    int shown = 0;
    QStringList filters;
    QString suggested, answer;
};

TEST_F(FileDialogKinds, FiltersOfferTheirRealPatterns) {
    file_dialog_open_image();
    ASSERT_EQ(filters.size(), 1);
    EXPECT_TRUE(filters[0].endsWith("(*.png *.jpg *.jpeg *.dat )")) << filters[0].toStdString();
    file_dialog_open_project();
    ASSERT_EQ(filters.size(), 2) << "projects, then backups";
    EXPECT_TRUE(filters[0].endsWith("(*zbproject *.zip *.zbproj *.zbani)")) << filters[0].toStdString();
    EXPECT_TRUE(filters[1].endsWith("(*.backup* *.zbbackup*)")) << filters[1].toStdString();
}

TEST_F(FileDialogKinds, SaveDialogsSuggestValidNamesAndSchematicsGetTheirExtension) {
    file_dialog_save_image(VarType("a/b:c?"));
    EXPECT_EQ(QFileInfo(suggested).fileName(), "a_b_c_");
    const struct {
        const char *typed, *result;
    } cases[] = {{"house", "house.schem"}, {"house.SCHEMATIC", "house.SCHEMATIC"}, {"house.nbt", "house.schem"}};
    for (const auto& c : cases) {
        answer = c.typed;
        EXPECT_EQ(Name(file_dialog_save_schematic(VarType("house"))), c.result) << c.typed;
    }
    answer.clear();
    EXPECT_EQ(file_dialog_save_schematic(VarType("house")).ToQString(), "") << "cancelled";
}

TEST_F(FileDialogKinds, AHandedOverModelIsTakenOnceWithoutADialog) {
    state->dialog_model_file = StringType::FromCStr("/models/cat.json");
    EXPECT_EQ(file_dialog_open_model().ToQString(), "/models/cat.json");
    EXPECT_EQ(shown, 0);
    EXPECT_EQ(file_dialog_open_model().ToQString(), "");
    EXPECT_EQ(shown, 1);
}

}  // namespace
}  // namespace CppProject
