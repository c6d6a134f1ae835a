// Interface texts: lookup with English fallback, the missing-text marker,
// numbered arguments, the cache following the language maps, language files
// (JSON groups, the line format, the missing-text report, unreadable
// files), string_limit with its script fallback and tip_short's cache.
#include "tests/graphics/gl_test_context.h"
#include "tests/builtins/test_draw_support.h"

#include "runtime/app/log.h"
#include "runtime/builtins/draw_builtins.h"
#include "runtime/builtins/font_builtins.h"
#include "runtime/builtins/interface_text.h"
#include "runtime/builtins/text_layout.h"
#include "runtime/core/builtins/collection_builtins.h"
#include "runtime/core/builtins/system_builtins.h"
#include "runtime/core/map.h"
#include "runtime/core/script.h"
#include "runtime/graphics/primitive_renderer.h"

#include <QDialog>
#include <QFile>
#include <QTemporaryDir>
#include <vector>

namespace CppProject {
namespace {

VarType Str(const QString& s) { return VarType(StringType::FromQString(s)); }
QString Text(const VarType& v) { return v.ToStr().ToQString(); }
Map* M(int64_t id) { return static_cast<Map*>(Asset::Find(id, AssetKey(AssetKind::Map))); }
void Put(int64_t map, const QString& id, const VarType& value) { M(map)->Set(Str(id), DsEntry(value)); }

VarType Get(std::vector<VarType> args) {
    VarArgs list(args.data(), args.data() + args.size());
    return text_get(list);
}

class InterfaceText : public ::testing::Test {
  protected:
    void SetUp() override {
        saved = languageMaps;
        languageMaps.english = ds_map_create();
        languageMaps.current = ds_map_create();
        text_cache_clear();
    }
    void TearDown() override {
        for (int64_t id : {languageMaps.current, languageMaps.english}) delete M(id);
        languageMaps = saved;
        text_cache_clear();
    }
    LanguageMaps saved;
};

TEST_F(InterfaceText, ArgumentsFillNumberedPlaceholdersInOrder) {
    Put(languageMaps.english, "frame", Str("Frame %1 of %2"));
    Put(languageMaps.english, "twice", Str("%1 and %1"));
    Put(languageMaps.english, "ten", Str("x%10y"));
    Put(languageMaps.english, "number", VarType(7.0));
    EXPECT_EQ(Text(Get({Str("frame"), VarType(5.0), VarType(int64_t(10))})), "Frame 5 of 10");
    EXPECT_EQ(Text(Get({Str("twice"), VarType(5.0)})), "5 and %1");
    EXPECT_EQ(Text(Get({Str("frame")})), "Frame %1 of %2") << "placeholders without arguments stay";
    std::vector<VarType> eleven{Str("ten")};
    for (int k = 1; k <= 10; ++k) eleven.push_back(Str(QString("A%1").arg(k)));
    EXPECT_EQ(Text(Get(eleven)), "xA10y") << "%1 is replaced first, inside %10";

    const VarType plain = Get({Str("number")});
    EXPECT_EQ(plain.type, VarType::TReal) << "the id alone gives the value as stored";
    EXPECT_EQ(plain.ToReal(), 7);
    const VarType filled = Get({Str("number"), Str("unused")});
    EXPECT_EQ(filled.type, VarType::TString);
    EXPECT_EQ(Text(filled), "7");
}

TEST_F(InterfaceText, MissingIdsShowAMarkerAndLanguagesFallBackToEnglish) {
    EXPECT_EQ(Text(Get({Str("nosuchtext"), Str("arg")})), "<No text found for \"nosuchtext\">");
    EXPECT_EQ(Text(Get({VarType(3.0)})), "<No text found for \"3\">");
    EXPECT_FALSE(text_exists(Str("nosuchtext")));

    Put(languageMaps.english, "a", Str("A"));
    Put(languageMaps.english, "b", Str("B"));
    Put(languageMaps.current, "a", Str("Ah"));
    Put(languageMaps.current, "only", Str("1"));
    EXPECT_TRUE(text_exists(Str("a")));
    EXPECT_FALSE(text_exists(Str("only")));
    EXPECT_EQ(Text(Get({Str("a")})), "Ah");
    EXPECT_EQ(Text(Get({Str("b")})), "B");
    EXPECT_EQ(Text(Get({Str("only")})), "1");

    // A text only the current language has is looked up on every call.
    Put(languageMaps.current, "only", Str("2"));
    EXPECT_EQ(Text(Get({Str("only")})), "2");

    // A map that changes size empties the cache by itself.
    Put(languageMaps.english, "b", Str("B2"));
    Put(languageMaps.current, "new", Str("N"));
    EXPECT_EQ(Text(Get({Str("b")})), "B2");

    // Switching language: another current map.
    const int64_t japanese = ds_map_create();
    Put(japanese, "a", Str("ア"));
    const int64_t previous = languageMaps.current;
    languageMaps.current = japanese;
    EXPECT_EQ(Text(Get({Str("a")})), QString::fromUtf8("ア"));
    languageMaps.current = previous;
    delete M(japanese);

    // text_cache_clear makes an in-place change visible.
    Put(languageMaps.current, "a", Str("Aha"));
    text_cache_clear();
    EXPECT_EQ(Text(Get({Str("a")})), "Aha");
}

class LanguageFiles : public InterfaceText {
  protected:
    void SetUp() override {
        InterfaceText::SetUp();
        ASSERT_TRUE(dir.isValid());
        Testing::EnsureWidgetApplication();
        SystemBuiltinsHost host;
        host.execDialog = [](QDialog&) { return 0; };
        SetSystemBuiltinsHost(host);
    }
    void TearDown() override {
        SetSystemBuiltinsHost(SystemBuiltinsHost());
        InterfaceText::TearDown();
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

// string_limit and tip_short, with stand-ins for their script versions.
int64_t scriptCalls = 0;
VarType ScriptedLimit(int64_t, int64_t, const VarArgs& args) {
    ++scriptCalls;
    return Str("scripted:" + Text(args[0]));
}
VarType ScriptedTip(int64_t, int64_t, const VarArgs& args) {
    ++scriptCalls;
    return Str(Text(args[0]).section('\n', 0, 0));
}

class StringLimit : public Testing::GlTest {
  protected:
    static void SetUpTestSuite() { Testing::EnsureWidgetApplication(); }
    void SetUp() override {
        Testing::GlTest::SetUp();
        r = Testing::GlRenderer();
        r->font = nullptr;
        limitScript = new Script("string_limit_scripted", 9990, ScriptCallable{&ScriptedLimit, "string_limit_scripted"});
        tipScript = new Script("tip_short_scripted", 9991, ScriptCallable{&ScriptedTip, "tip_short_scripted"});
        scriptCalls = 0;
        font = font_add(StringType::FromCStr("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"), 12, false, false, 0, 0);
        ASSERT_GE(font, Asset::FirstId) << "fonts-dejavu-core is missing";
        draw_set_font(font);
        text_cache_clear();
    }
    void TearDown() override {
        r->font = nullptr;
        font_delete(font);
        delete limitScript;
        delete tipScript;
        Testing::GlTest::TearDown();
    }
    QString Limit(const QString& text, const VarType& width, const char* ending = "...") {
        return Text(string_limit(Str(text), width, StringType::FromCStr(ending)));
    }
    PrimitiveRenderer* r = nullptr;
    Script* limitScript = nullptr;
    Script* tipScript = nullptr;
    int64_t font = -1;
};

TEST_F(StringLimit, CutsToTheWidthWithTheEnding) {
    const int64_t width = CurrentFontWidth("Hello");
    EXPECT_EQ(Limit("Hi\nyou", VarType(1000.0)), "Hi\nyou") << "a text that fits keeps its line feed";
    const VarType number = string_limit(VarType(12345.0), VarType(1000.0), StringType::FromCStr("..."));
    EXPECT_EQ(number.type, VarType::TReal) << "a fitting number stays a number";

    const QString cut = Limit("Hello world", VarType(double(width)));
    ASSERT_TRUE(cut.endsWith("...")) << cut.toStdString();
    const QString head = cut.chopped(3);
    EXPECT_TRUE(QString("Hello world").startsWith(head));
    EXPECT_LT(CurrentFontWidth(cut), width);
    EXPECT_GE(CurrentFontWidth(QString("Hello world").left(head.size() + 1) + "..."), width)
        << "one more character would not fit";
    EXPECT_EQ(Limit("Hello world", VarType(int64_t(width))), cut) << "Integer widths cut alike";

    EXPECT_EQ(Limit("Hello world", VarType(double(CurrentFontWidth("...") - 1))), "");
    const QString spaced = Limit("ab\ncdefghijkl", VarType(double(CurrentFontWidth("ab cd...") + 1)));
    EXPECT_EQ(spaced, "ab cd...") << "a line feed in a cut text shows as a space";
    EXPECT_NE(Limit("Hello world", VarType(double(CurrentFontWidth("Hello w...") + 1))), cut)
        << "the cache keeps widths apart";
    EXPECT_EQ(scriptCalls, 0);
}

TEST_F(StringLimit, ScriptVersionWithoutFontOrForAMultiLineEnding) {
    EXPECT_EQ(Limit("Hello world", VarType(10.0), "..\n"), "scripted:Hello world");
    r->font = nullptr;
    EXPECT_EQ(Limit("Hello world", VarType(10.0)), "scripted:Hello world");
    EXPECT_EQ(scriptCalls, 2);

    delete limitScript;
    limitScript = nullptr;
    EXPECT_THROW(Limit("Hello world", VarType(10.0)), QString) << "a missing script version fails loudly";
}

TEST_F(StringLimit, TipShortIsCachedPerString) {
    const VarType tip = Str("First line\nmore detail");
    EXPECT_EQ(Text(tip_short(tip)), "First line");
    EXPECT_EQ(Text(tip_short(tip)), "First line");
    EXPECT_EQ(scriptCalls, 1);
    tip_short(VarType(4.0));
    tip_short(VarType(4.0));
    EXPECT_EQ(scriptCalls, 3) << "values that are not Strings are not cached";
}

}  // namespace
}  // namespace CppProject
