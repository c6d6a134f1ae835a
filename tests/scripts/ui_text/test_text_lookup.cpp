// The script form of the text lookup (one-pass placeholders, the marker for
// a missing id), CJK detection, the CJK Minecraft fonts made once per slot,
// the font a 3D text draws with, and educational tips.
#include "tests/scripts/ui_text/ui_text_fixture.h"

#include "runtime/builtins/interface_text.h"
#include "runtime/core/script.h"
#include "scripts/ui/text/ui_text.h"
#include "scripts/ui/tips/edu_tips.h"

#include <vector>

namespace CppProject {
namespace {

using TextTest::Put;
using TextTest::Str;
using TextTest::Text;

VarType List(std::initializer_list<VarType> values) {
    ArrType a;
    for (const VarType& v : values) a.Push(v);
    return VarType(a);
}

using TextLookup = TextTest::LanguageMapsTest;

TEST_F(TextLookup, PlaceholdersAreFilledInOnePass) {
    Put(languageMaps.english, "frame", Str("Frame %1 of %2"));
    Put(languageMaps.english, "twice", Str("%1 and %1"));
    EXPECT_EQ(Text(text_get_scripted(List({Str("frame"), VarType(int64_t(3)), VarType(12.0)}))), "Frame 3 of 12");
    EXPECT_EQ(Text(text_get_scripted(List({Str("frame"), Str("%2"), Str("B")}))), "Frame %2 of B")
        << "an argument's own \"%2\" is not a placeholder";
    EXPECT_EQ(Text(text_get_scripted(List({Str("frame"), Str("%1")}))), "Frame %1 of %2");
    EXPECT_EQ(Text(text_get_scripted(List({Str("twice"), Str("x")}))), "x and %1") << "first occurrence only";
    EXPECT_EQ(Text(text_get_scripted(List({Str("x"), Str("arg")}))), "<No text found for \"x\">");
    EXPECT_EQ(Text(text_get_scripted(Str("frame"))), "Frame %1 of %2") << "a bare id";
}

TEST_F(TextLookup, CjkCharactersAndScales) {
    struct Case {
        const char* text;
        bool cjk;
    };
    const Case cases[] = {{"", false},      {"abc", false}, {"a한", true}, {"かな", true},
                          {"漢", true},     {"！", true},   {"…", false},  {"ᄀ", true}};
    for (const Case& c : cases) EXPECT_EQ(text_has_cjk(Str(QString::fromUtf8(c.text))), c.cjk) << c.text;
    EXPECT_EQ(text_cjk_scale(VarType(int64_t(0))), 2);
    EXPECT_EQ(text_cjk_scale(VarType(true)), 8);
    EXPECT_EQ(text_cjk_scale(VarType(1.0)), 8);
}

TEST_F(TextLookup, EduTipsFollowTheSettingAndTheEnglishTexts) {
    const TypeInfo* info = FindTypeInfo(app::TypeNumber);
    for (const char* event : {info->createEvent, info->destroyEvent})
        if (event) ObjectEvents::Bind(QString::fromUtf8(event), ScriptCallable{&Testing::NoUiEvent, nullptr});
    app* a = new app();
    Put(languageMaps.english, "edutimelinebake", Str("Baking runs the simulation once."));
    Put(languageMaps.current, "edutimelinebake", Str("Backen"));
    Put(languageMaps.current, "eduonlytranslated", Str("Nur hier"));

    a->setting_edu_tips = true;
    EXPECT_EQ(edu_tip(Str("timelinebake")).ToQString(), "Backen") << "shown in the current language";
    EXPECT_EQ(edu_tip(Str("onlytranslated")).ToQString(), "") << "only English ids count";
    EXPECT_EQ(edu_tip(Str("nosuchtip")).ToQString(), "") << "no marker for a missing tip";
    EXPECT_EQ(Text(edu_tip_join(Str("Bake"), Str("timelinebake"))), "Bake\n\nBacken");
    EXPECT_EQ(Text(edu_tip_join(Str(""), Str("timelinebake"))), "Backen");
    EXPECT_EQ(Text(edu_tip_join(Str("Bake"), Str("nosuchtip"))), "Bake");
    Put(languageMaps.english, "edu12", Str("Twelve"));
    EXPECT_EQ(Text(edu_tip_join(VarType(int64_t(5)), VarType(int64_t(12)))), "5\n\nTwelve") << "ids and texts as text";

    a->setting_edu_tips = false;
    EXPECT_EQ(edu_tip(Str("timelinebake")).ToQString(), "");
    const VarType number = edu_tip_join(VarType(7.0), Str("timelinebake"));
    EXPECT_EQ(number.type, VarType::TReal) << "no tip: the text comes back unchanged";
    Object::Destroy(a);
    Object::FreeDestroyed();
    EXPECT_EQ(edu_tip(Str("")).ToQString(), "") << "the empty id needs no program state";
}

// The Minecraft font maker, standing in for the start-up's: records its
// arguments and makes a real font.
std::vector<std::pair<int64_t, int64_t>> minecraftFontCalls;
VarType FakeMinecraftFont(int64_t, int64_t, const VarArgs& args) {
    minecraftFontCalls.emplace_back(args[0].ToInt(), args[1].ToInt());
    return VarType(font_add(StringType::FromCStr(Testing::monoFontFile), 8, false, false, 0, 0));
}

using CjkFonts = Testing::UiTextTest;

TEST_F(CjkFonts, EachSlotIsMadeOnceAndAgainAfterItsFontIsGone) {
    auto* maker = new Script("new_minecraft_font", 9991, ScriptCallable{&FakeMinecraftFont, "new_minecraft_font"});
    minecraftFontCalls.clear();
    text_cjk_fonts = VarType();

    const int64_t class2 = text_cjk_font(VarType(0.0), VarType(0.0), 3);
    EXPECT_EQ(minecraftFontCalls.back(), std::make_pair(int64_t(2), int64_t(0)));
    text_cjk_font(VarType(1.0), VarType(0.0), 5);
    EXPECT_EQ(minecraftFontCalls.back(), std::make_pair(int64_t(4), int64_t(1)));
    text_cjk_font(VarType(1.0), VarType(1.0), 16);
    EXPECT_EQ(minecraftFontCalls.back(), std::make_pair(int64_t(8), int64_t(0))) << "flat text is not smoothed";
    const int64_t fromSmooth = text_cjk_font(VarType(1.0), VarType(0.0), 0);
    EXPECT_EQ(minecraftFontCalls.back(), std::make_pair(int64_t(8), int64_t(1))) << "scale 0 follows the smooth flag";
    EXPECT_EQ(minecraftFontCalls.size(), 4u);

    EXPECT_EQ(text_cjk_font(VarType(0.0), VarType(0.0), 2), class2) << "the same class and flags: the same font";
    EXPECT_EQ(text_cjk_font(VarType(1.0), VarType(0.0), 9), fromSmooth);
    EXPECT_EQ(minecraftFontCalls.size(), 4u);

    font_delete(class2);
    const int64_t remade = text_cjk_font(VarType(0.0), VarType(0.0), 2);
    EXPECT_NE(remade, class2);
    EXPECT_EQ(minecraftFontCalls.size(), 5u);

    // A 3D text: the resource's own fonts unless it fell back to the
    // Minecraft font and the text holds CJK.
    const TypeInfo* info = FindTypeInfo(obj_resource::TypeNumber);
    for (const char* event : {info->createEvent, info->destroyEvent})
        if (event) ObjectEvents::Bind(QString::fromUtf8(event), ScriptCallable{&Testing::NoUiEvent, nullptr});
    auto* res = new obj_resource();
    res->font = 101;
    res->font_no_aa = 102;
    res->font_minecraft = 0;
    const VarType cjk = Str(QString::fromUtf8("漢字"));
    EXPECT_EQ(text_font_get(res->id, VarType(1.0), VarType(0.0), cjk), 101) << "a loaded file never gives a CJK font";
    EXPECT_EQ(text_font_get(res->id, VarType(0.0), VarType(0.0), cjk), 102);
    res->font_minecraft = 1;
    EXPECT_EQ(text_font_get(res->id, VarType(1.0), VarType(0.0), Str("abc")), 101);
    EXPECT_EQ(text_font_get(res->id, VarType(1.0), VarType(0.0), cjk), fromSmooth);
    Object::Destroy(res);
    delete maker;
    for (const VarType& slot : {ArrayElement(text_cjk_fonts, 0), ArrayElement(text_cjk_fonts, 1),
                                ArrayElement(text_cjk_fonts, 2), ArrayElement(text_cjk_fonts, 3),
                                ArrayElement(text_cjk_fonts, 4), ArrayElement(text_cjk_fonts, 5)})
        font_delete(slot.ToInt());
    text_cjk_fonts = VarType();
}

}  // namespace
}  // namespace CppProject
