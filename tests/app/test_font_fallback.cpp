// The font fallback script functions, called as scripts call them.
#include "runtime/log/log.h"
#include "runtime/core/script.h"
#include "runtime/graphics/glyph.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

extern "C" const CppProject::ScriptCallable zb_script_callable_font_fallback_set;
extern "C" const CppProject::ScriptCallable zb_script_callable_font_fallback_add;
extern "C" const CppProject::ScriptCallable zb_script_callable_font_fallback_detail;
extern "C" const CppProject::ScriptCallable zb_script_callable_font_fallback_language;

namespace CppProject {
namespace {

void Call(const ScriptCallable& script, std::vector<VarType> args) {
    script(-4, -4, VarArgs(args.data(), args.data() + args.size()));
}
VarType Text(const QString& s) { return VarType(StringType::FromQString(s)); }

using Pairs = std::vector<std::pair<QString, QString>>;

class FontFallbackScripts : public ::testing::Test {
  protected:
    QTemporaryDir dir;
    QString ko, ja;
    void SetUp() override {
        LogSetFolder(dir.path());
        fontFallback = FontFallbackSettings{};
        ko = dir.filePath("ko.ttf");
        ja = dir.filePath("ja.ttf");
        for (const QString& f : {ko, ja}) {
            QFile file(f);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write("font bytes of " + f.toUtf8());
        }
    }
    void TearDown() override {
        fontFallback = FontFallbackSettings{};
        LogSetFolder(QString());
    }
};

TEST_F(FontFallbackScripts, SetRestartsTheListAndKeepsThePrimaryOfTheSameFile) {
    Call(zb_script_callable_font_fallback_add, {Text(ja), Text("ja")});
    Call(zb_script_callable_font_fallback_set, {Text(ko), VarType(0.0)});
    EXPECT_EQ(fontFallback.fallbackList, (Pairs{{"ko", ko}})) << "what was added before is lost";
    EXPECT_FALSE(fontFallback.sharedActive) << "Real 0 is false";
    EXPECT_EQ(fontFallback.sharedFile, ko);
    EXPECT_EQ(fontFallback.sharedData, "font bytes of " + ko.toUtf8());

    // The same file again keeps the data without reading the file.
    ASSERT_TRUE(QFile::remove(ko));
    Call(zb_script_callable_font_fallback_set, {Text(ko), VarType(true)});
    EXPECT_TRUE(fontFallback.sharedActive);
    EXPECT_EQ(fontFallback.sharedData, "font bytes of " + ko.toUtf8());

    // A file that cannot be read is listed but is no primary.
    const QString gone = dir.filePath("gone.ttf");
    LogCapture log;
    Call(zb_script_callable_font_fallback_set, {Text(gone), VarType(true)});
    EXPECT_EQ(fontFallback.fallbackList, (Pairs{{"ko", gone}}));
    EXPECT_TRUE(fontFallback.sharedFile.isEmpty());
    EXPECT_TRUE(fontFallback.sharedData.isEmpty());
    EXPECT_EQ(log.Lines().filter("[WARNING] Could not open fallback font " + gone).size(), 1);

    // An empty file clears everything.
    Call(zb_script_callable_font_fallback_set, {Text(""), VarType(false)});
    EXPECT_TRUE(fontFallback.fallbackList.empty());
    EXPECT_TRUE(fontFallback.sharedFile.isEmpty());
    EXPECT_FALSE(fontFallback.sharedActive);
}

TEST_F(FontFallbackScripts, AddTakesFileThenLanguageAndOnlyExistingFiles) {
    Call(zb_script_callable_font_fallback_add, {Text(ja), Text("ja")});
    Call(zb_script_callable_font_fallback_add, {Text(ja), Text("ja")});
    Call(zb_script_callable_font_fallback_add, {Text(dir.filePath("missing.ttf")), Text("zh")});
    Call(zb_script_callable_font_fallback_add, {Text(""), Text("zh")});
    Call(zb_script_callable_font_fallback_add, {});
    EXPECT_EQ(fontFallback.fallbackList, (Pairs{{"ja", ja}, {"ja", ja}}));
}

TEST_F(FontFallbackScripts, DetailIsClampedAndLanguageStored) {
    struct Case {
        std::vector<VarType> args;
        int64_t scale, size;
        bool smooth;
    } cases[] = {
        {{VarType(0.0), VarType(-3.0), VarType(false)}, 1, 0, false},
        {{VarType(40.0), VarType(8.0), VarType(true)}, 16, 8, true},
        {{VarType(2.9), VarType(8.7), VarType(0.5)}, 2, 8, true},
        {{}, 1, 0, false},
    };
    for (Case& c : cases) {
        Call(zb_script_callable_font_fallback_detail, c.args);
        EXPECT_EQ(fontFallback.spriteScale, c.scale);
        EXPECT_EQ(fontFallback.spriteSize, c.size);
        EXPECT_EQ(fontFallback.spriteAntialias, c.smooth);
    }
    Call(zb_script_callable_font_fallback_language, {Text("ja")});
    EXPECT_EQ(fontFallback.language, "ja");
}

}  // namespace
}  // namespace CppProject
