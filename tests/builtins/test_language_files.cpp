// Language files: JSON groups flattening into prefixed ids, the line format,
// the case-sensitive extension test, the missing-text report and unreadable
// files leaving the map empty.
#include "scripts/ui/language/language_files.h"

#include "tests/graphics/gl_test_context.h"
#include "tests/builtins/test_draw_support.h"
#include "tests/builtins/text_test_support.h"

#include "runtime/log/log.h"
#include "runtime/builtins/interface_text.h"
#include "runtime/builtins/core/collection_builtins.h"
#include "runtime/builtins/core/system_builtins.h"
#include "runtime/core/map.h"

#include <QDialog>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <vector>

namespace CppProject {
namespace {

using namespace TextTest;

class LanguageFiles : public LanguageMapsTest {
  protected:
    void SetUp() override {
        LanguageMapsTest::SetUp();
        ASSERT_TRUE(dir.isValid());
        Testing::EnsureWidgetApplication();
        SystemBuiltinsHost host;
        host.execDialog = [](QDialog&) { return 0; };
        SetSystemBuiltinsHost(host);
    }
    void TearDown() override {
        SetSystemBuiltinsHost(SystemBuiltinsHost());
        LanguageMapsTest::TearDown();
    }
    QString File(const char* name, const QByteArray& content) {
        const QString path = dir.filePath(QString::fromUtf8(name));
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(content);
        return path;
    }
    QTemporaryDir dir;
};

TEST_F(LanguageFiles, JsonGroupsFlattenAndTheLineFormatSplitsAtTheColon) {
    const QString json = File("de.zblanguage",
                              R"({"a": "A", "tab/": {"name": "N", "sub/": {"x": "X"}}, "num": 3, "bad/": 5})");
    language_load(StringType::FromQString(json), languageMaps.english, false);
    Map* english = M(languageMaps.english);
    EXPECT_EQ(english->Size(), 4);
    EXPECT_EQ(Text(english->Find(Str("tabname"))), "N");
    EXPECT_EQ(Text(english->Find(Str("tabsubx"))), "X");
    EXPECT_EQ(english->Find(Str("num")).type, VarType::TReal) << "values are stored as read";

    const QString legacy = File("old.txt", "title:Hello\r\ntitle2: Hello\nno colon here\n:empty id\n");
    language_load(StringType::FromQString(legacy), languageMaps.current, true);
    Map* current = M(languageMaps.current);
    EXPECT_EQ(current->Size(), 3);
    EXPECT_EQ(Text(current->Find(Str("title"))), "ello");
    EXPECT_EQ(Text(current->Find(Str("title2"))), "Hello");
    EXPECT_EQ(Text(current->Find(Str(""))), "mpty id");

    // The extension test is case-sensitive: JSON under ".ZBLANGUAGE" is read
    // as lines, and a load always empties the map first.
    const QString upper = File("x.ZBLANGUAGE", R"({"a": "A"})");
    language_load(StringType::FromQString(upper), languageMaps.current, true);
    EXPECT_FALSE(current->Exists(Str("a")));
    EXPECT_FALSE(current->Exists(Str("title")));
    EXPECT_EQ(current->Size(), 1);
}

TEST_F(LanguageFiles, MissingTextsAreReportedInIdOrder) {
    File("en.zblanguage", R"({"c": "C", "b": "Line 1\nLine 2", "a": "A"})");
    language_load(StringType::FromQString(dir.filePath("en.zblanguage")), languageMaps.english, false);
    const QString translation = File("fr.zblanguage", R"({"c": "Ce"})");
    {
        LogCapture log;
        language_load(StringType::FromQString(dir.filePath("en.zblanguage")), languageMaps.english, false);
        EXPECT_FALSE(log.Lines().join('\n').contains("missing")) << "the English map never reports";
    }
    LogCapture log;
    language_load(StringType::FromQString(translation), languageMaps.current, false);
    const QString all = log.Lines().join('\n');
    const int header = all.indexOf("The following texts are missing in the translation and will display as English:\n");
    ASSERT_GE(header, 0) << all.toStdString();
    const int a = all.indexOf("a: A\n"), b = all.indexOf("b: Line 1\\nLine 2\n");
    EXPECT_GT(a, header);
    EXPECT_GT(b, a) << "sorted by id";
    EXPECT_FALSE(all.contains("c: ")) << all.toStdString();
    EXPECT_EQ(Text(Get({Str("b")})), "Line 1\nLine 2") << "the English text shows";
    EXPECT_EQ(Text(Get({Str("c")})), "Ce");
}

TEST_F(LanguageFiles, UnreadableFilesAreReportedAndLeaveTheMapEmpty) {
    Put(languageMaps.current, "old", Str("stale"));
    {
        LogCapture log;
        language_load(StringType::FromQString(dir.filePath("absent.zblanguage")), languageMaps.current, false);
        EXPECT_TRUE(log.Lines().join('\n').contains(
            "An error occurred while reading the language file:\nCould not convert."));
        EXPECT_FALSE(log.Lines().join('\n').contains("missing in the translation"));
    }
    EXPECT_EQ(M(languageMaps.current)->Size(), 0);

    Put(languageMaps.current, "old", Str("stale"));
    const QString array = File("array.zblanguage", "[]");
    LogCapture log;
    language_load(StringType::FromQString(array), languageMaps.current, false);
    EXPECT_TRUE(log.Lines().join('\n').contains("An error occured while reading the language file:\n"))
        << log.Lines().join('\n').toStdString();
    EXPECT_EQ(M(languageMaps.current)->Size(), 0);
}

}  // namespace
}  // namespace CppProject
