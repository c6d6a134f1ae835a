// Interface texts: lookup with English fallback, the missing-text marker,
// numbered arguments, the cache following the language maps, string_limit
// with its script fallback and tip_short's cache.
#include "tests/graphics/surface_draw_test.h"
#include "tests/builtins/test_draw_support.h"
#include "tests/builtins/text_test_support.h"

#include "runtime/log/log.h"
#include "runtime/builtins/draw_builtins.h"
#include "runtime/builtins/font_builtins.h"
#include "runtime/builtins/interface_text.h"
#include "runtime/builtins/text_layout.h"
#include "runtime/builtins/core/collection_builtins.h"
#include "runtime/builtins/core/system_builtins.h"
#include "runtime/core/map.h"
#include "runtime/core/script.h"

#include <vector>

namespace CppProject {
namespace {

using namespace TextTest;

using InterfaceText = LanguageMapsTest;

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

class StringLimit : public Testing::SurfaceDrawTest {
  protected:
    static void SetUpTestSuite() { Testing::EnsureWidgetApplication(); }
    void SetUp() override {
        SurfaceDrawTest::SetUp();
        if (HasFatalFailure()) return;
        limitScript = new Script("string_limit_scripted", 9990, ScriptCallable{&ScriptedLimit, "string_limit_scripted"});
        tipScript = new Script("tip_short_scripted", 9991, ScriptCallable{&ScriptedTip, "tip_short_scripted"});
        scriptCalls = 0;
        font = font_add(StringType::FromCStr("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"), 12, false, false, 0, 0);
        ASSERT_GE(font, Asset::FirstId) << "fonts-dejavu-core is missing";
        draw_set_font(font);
        text_cache_clear();
    }
    void TearDown() override {
        FinishDrawing();
        font_delete(font);
        delete limitScript;
        delete tipScript;
        SurfaceDrawTest::TearDown();
    }
    QString Limit(const QString& text, const VarType& width, const char* ending = "...") {
        return Text(string_limit(Str(text), width, StringType::FromCStr(ending)));
    }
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
