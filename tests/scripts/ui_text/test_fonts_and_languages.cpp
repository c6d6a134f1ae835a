// Interface fonts with their CJK fallbacks chosen from the files present,
// the CJK code of the current language, and the language list: built-in
// entries, the saved list (bare file names only), its order, and installing
// a language file (with the replace question and a failed copy).
#include "tests/scripts/ui_text/ui_text_fixture.h"

#include "runtime/log/log.h"
#include "runtime/builtins/interface_text.h"
#include "runtime/builtins/core/system_builtins.h"
#include "runtime/core/instance_list.h"
#include "runtime/core/script.h"
#include "scripts/ui/fonts/ui_fonts.h"
#include "scripts/ui/language/language_files.h"

#include <QDialog>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

namespace CppProject {
namespace {

using TextTest::Put;
using TextTest::Str;
using TextTest::Text;

const QString notoRegular = QStringLiteral("/usr/share/fonts/truetype/noto/NotoSans-Regular.ttf");
const QString notoBold = QStringLiteral("/usr/share/fonts/truetype/noto/NotoSans-Bold.ttf");

void Write(const QString& path, const QByteArray& content) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << path.toStdString();
    f.write(content);
}

void Copy(const QString& from, const QString& to) {
    QDir().mkpath(QFileInfo(to).absolutePath());
    ASSERT_TRUE(QFile::copy(from, to)) << from.toStdString() << " -> " << to.toStdString();
}

class UiFonts : public Testing::UiTextTest {
  protected:
    void SetUp() override {
        UiTextTest::SetUp();
        if (HasFatalFailure()) return;
        ASSERT_TRUE(dir.isValid());
        ASSERT_TRUE(QFile::exists(notoRegular)) << "fonts-noto-core is missing";
        SetProgramFolder(dir.path() + "/");
    }
    void TearDown() override {
        SetProgramFolder(QString());
        UiTextTest::TearDown();
    }
    QString Fonts(const QString& name) const { return dir.path() + "/Data/Fonts/" + name; }
    static QStringList Fallbacks(int64_t font) {
        QStringList out;
        auto* f = static_cast<class Font*>(Asset::Find(font, AssetKey(AssetKind::Font)));
        if (!f) return {"no font"};
        for (const FallbackEntry& e : f->fallbackEntries) out << e.language + "=" + QFileInfo(e.file).fileName();
        return out;
    }
    QTemporaryDir dir;
};

TEST_F(UiFonts, CjkFilesFallBackToTheRegularWeightAndPreferTrueType) {
    Write(Fonts("NotoSansJP-Medium.otf"), "x");
    Write(Fonts("NotoSansJP-Regular.ttf"), "x");
    Write(Fonts("NotoSansKR-Regular.ttf"), "x");
    Write(Fonts("NotoSansKR-Regular.otf"), "x");
    struct Case {
        const char* language;
        const char* weight;
        const char* file;  // "" none
    };
    const Case cases[] = {
        {"ja", "Medium", "NotoSansJP-Medium.otf"}, {"ja", "Bold", "NotoSansJP-Regular.ttf"},
        {"ko", "Bold", "NotoSansKR-Regular.ttf"},  {"en", "Bold", "NotoSansKR-Regular.ttf"},
        {"zh", "Regular", ""},
    };
    for (const Case& c : cases) {
        const QString found = font_cjk_file(Str(c.language), Str(c.weight)).ToQString();
        EXPECT_EQ(found, *c.file ? Fonts(c.file) : QString()) << c.language << " " << c.weight;
    }
    EXPECT_EQ(font_korean_file(Str("Medium")).ToQString(), Fonts("NotoSansKR-Regular.ttf"));
}

TEST_F(UiFonts, InterfaceFontsAreMadeFromTheFilesPresentWithTheirWeightsFallbacks) {
    Copy(notoRegular, Fonts("noto_regular.ttf"));
    Copy(notoBold, Fonts("noto_bold.ttf"));
    Write(Fonts("NotoSansKR-Regular.ttf"), "x");
    Copy(notoBold, Fonts("NotoSansJP-Bold.ttf"));
    app_startup_fonts();
    for (int64_t id : {theApp->font_bold, theApp->font_regular, theApp->font_regular_small, theApp->font_regular_large})
        fonts.push_back(id);
    const VarType huge = theApp->DynamicVar(MemberName::font_regular_huge);
    fonts.push_back(huge.ToInt());

    EXPECT_EQ(theApp->font_medium_small, -1) << "rubik_medium.ttf is missing";
    EXPECT_EQ(theApp->font_medium_huge, -1);
    EXPECT_EQ(theApp->font_mono, -1) << "notomono_regular.ttf is missing";
    for (int64_t id : {theApp->font_bold, theApp->font_regular, theApp->font_regular_small,
                       theApp->font_regular_large, huge.ToInt()})
        EXPECT_TRUE(font_exists(id)) << id;
    EXPECT_EQ(huge.type, VarType::TInteger);
    EXPECT_EQ(static_cast<class Font*>(Asset::Find(huge.ToInt(), AssetKey(AssetKind::Font)))->size, 18);

    EXPECT_EQ(Fallbacks(theApp->font_bold), QStringList({"ko=NotoSansKR-Regular.ttf", "ja=NotoSansJP-Bold.ttf"}));
    EXPECT_EQ(Fallbacks(theApp->font_regular), QStringList({"ko=NotoSansKR-Regular.ttf"}))
        << "no regular Japanese file: Japanese gets no fallback";
    EXPECT_TRUE(fontFallback.fallbackList.empty()) << "later fonts get no fallback";
    EXPECT_TRUE(fontFallback.sharedActive);
}

TEST_F(UiFonts, ProjectFontsReadTheirOwnFileWithTheFallbacksOfTheirWeight) {
    Copy(notoRegular, Fonts("NotoSansKR-Regular.ttf"));
    Copy(notoBold, Fonts("NotoSansKR-Bold.ttf"));
    const QString projectFont = dir.path() + "/project/face.ttf";
    Copy(notoRegular, projectFont);

    EXPECT_EQ(font_add_lib(Str(dir.path() + "/project/missing.ttf"), 12, VarType(0.0), false, true), -4);
    const int64_t regular = font_add_lib(Str(projectFont), 12, VarType(0.0), false, true);
    const int64_t bold = font_add_lib(Str(projectFont), 12, VarType(1.0), false, false);
    fonts.push_back(regular);
    fonts.push_back(bold);
    ASSERT_TRUE(font_exists(regular));
    ASSERT_TRUE(font_exists(bold));
    EXPECT_EQ(Fallbacks(regular), QStringList({"ko=NotoSansKR-Regular.ttf"}));
    EXPECT_EQ(Fallbacks(bold), QStringList({"ko=NotoSansKR-Bold.ttf"}));
    EXPECT_TRUE(fontFallback.fallbackList.empty());
    EXPECT_TRUE(fontFallback.antialias) << "antialiasing is on again afterwards";
    EXPECT_FALSE(QFile::exists(QDir::tempPath() + "/tmp.ttf") &&
                 QFileInfo(QDir::tempPath() + "/tmp.ttf").lastModified() > QFileInfo(projectFont).lastModified())
        << "no shared temporary copy";

    // The file changing on disk afterwards does not reach the next font made
    // from another file.
    const QString other = dir.path() + "/project/other.ttf";
    Copy(notoBold, other);
    const int64_t third = font_add_lib(Str(other), 12, VarType(0.0), false, true);
    fonts.push_back(third);
    EXPECT_EQ(static_cast<class Font*>(Asset::Find(regular, AssetKey(AssetKind::Font)))->fileName, projectFont);
    EXPECT_EQ(static_cast<class Font*>(Asset::Find(third, AssetKey(AssetKind::Font)))->fileName, other);
}

TEST_F(UiFonts, CjkCodeComesFromTheLocaleOfTheCurrentLanguage) {
    Put(languageMaps.english, "filelocale", Str("en-US"));
    EXPECT_EQ(language_cjk_code().ToQString(), "");
    for (const auto& [locale, code] : {std::pair{"ZH-tw", "zh"}, {"ko-KR", "ko"}, {"ja", "ja"}, {"j", ""}}) {
        Put(languageMaps.current, "filelocale", Str(locale));
        text_cache_clear();
        EXPECT_EQ(language_cjk_code().ToQString(), code) << locale;
    }
}

// ---- The language list ---------------------------------------------------

struct AddScripts {
    QString chosen;
    bool answer = true;
    int questions = 0;
    QStringList loaded;
};
AddScripts* addScripts = nullptr;

VarType FakeDialog(int64_t, int64_t, const VarArgs&) { return Str(addScripts->chosen); }
VarType FakeQuestion(int64_t, int64_t, const VarArgs&) {
    ++addScripts->questions;
    return VarType(addScripts->answer);
}
VarType FakeLanguageLoad(int64_t, int64_t, const VarArgs& args) {
    addScripts->loaded << Text(args[0]);
    language_load(args[0].ToStr(), languageMaps.current, true);
    return VarType();
}

class LanguageList : public TextTest::LanguageMapsTest {
  protected:
    void SetUp() override {
        LanguageMapsTest::SetUp();
        ASSERT_TRUE(dir.isValid());
        Testing::EnsureWidgetApplication();
        SystemBuiltinsHost host;
        host.execDialog = [](QDialog&) {
            ++dialogs;
            return 0;
        };
        SetSystemBuiltinsHost(host);
        dialogs = 0;
        SetProgramFolder(dir.path() + "/");
        Put(languageMaps.english, "filelanguage", Str("English"));
        Put(languageMaps.english, "filelocale", Str("en-US"));
        addScripts = &fakes;
        scripts = {new Script("file_dialog_open_language", 9992, ScriptCallable{&FakeDialog, "dialog"}),
                   new Script("question", 9993, ScriptCallable{&FakeQuestion, "question"}),
                   new Script("action_setting_language_load", 9994, ScriptCallable{&FakeLanguageLoad, "load"})};
    }
    void TearDown() override {
        for (Script* s : scripts) delete s;
        for (obj_language* l : Entries()) Object::Destroy(l);
        Object::FreeDestroyed();
        addScripts = nullptr;
        SetProgramFolder(QString());
        SetSystemBuiltinsHost(SystemBuiltinsHost());
        LanguageMapsTest::TearDown();
    }
    static std::vector<obj_language*> Entries() {
        std::vector<obj_language*> out;
        for (int64_t id : InstanceList::Ids(InstanceList::Find(obj_language::TypeNumber, false)))
            out.push_back(static_cast<obj_language*>(Asset::Find(id, AssetKey(AssetKind::Object, obj_language::TypeNumber))));
        return out;
    }
    // name|locale|filename per entry, newest first.
    static QStringList Listed() {
        QStringList out;
        for (obj_language* l : Entries()) out << Text(l->name) + "|" + Text(l->locale) + "|" + Text(l->filename);
        return out;
    }
    QString Languages(const QString& name) const { return dir.path() + "/Data/Languages/" + name; }
    void SavedList(const QByteArray& json) { Write(dir.path() + "/Data/languages.zbdata", json); }

    QTemporaryDir dir;
    AddScripts fakes;
    std::vector<Script*> scripts;
    static inline int dialogs = 0;
};

TEST_F(LanguageList, BuiltInLanguagesJoinTheEnglishEntryUnlessListed) {
    langauge_new(Str(Languages("english.zblanguage")));
    Write(Languages("korean.zblanguage"), "{}");
    Write(Languages("japanese.zblanguage"), "{}");
    languages_load();
    languages_add_builtin();
    EXPECT_EQ(Listed(), QStringList({QString::fromUtf8("日本語 (Japanese)|ja-JP|japanese.zblanguage"),
                                     QString::fromUtf8("한국어 (Korean)|ko-KR|korean.zblanguage"),
                                     "English|en-US|english.zblanguage"}));
    languages_add_builtin();
    EXPECT_EQ(Listed().size(), 3) << "no second entry for a listed file";
}

TEST_F(LanguageList, TheSavedListReplacesEntriesAndAcceptsBareFileNamesOnly) {
    langauge_new(Str(Languages("english.zblanguage")));
    Write(Languages("korean.zblanguage"), "{}");
    SavedList(R"({"format": 29, "languages": [
        {"name": "Mine", "locale": "ko-KR", "filename": "korean.zblanguage"},
        {"name": "Escape", "locale": "xx", "filename": "../../outside.zblanguage"},
        {"name": "Sub", "locale": "xx", "filename": "sub/inner.zblanguage"},
        {"name": "Dots", "locale": "xx", "filename": ".."},
        {"name": 5, "filename": "plain.zblanguage"},
        {"name": "English again", "locale": "en-GB", "filename": "english.zblanguage"}]})");
    LogCapture log;
    languages_load();
    languages_add_builtin();
    EXPECT_EQ(Listed(), QStringList({"English again|en-GB|english.zblanguage", "||plain.zblanguage",
                                     "Mine|ko-KR|korean.zblanguage"}));
    EXPECT_TRUE(log.Lines().join('\n').contains("../../outside.zblanguage"));

    // Saving writes the entries newest first: the reverse of the file's order.
    languages_save();
    QFile saved(dir.path() + "/Data/languages.zbdata");
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    const QJsonObject doc = QJsonDocument::fromJson(saved.readAll()).object();
    EXPECT_EQ(doc.value("format").toInt(), 29);
    QStringList order;
    for (const QJsonValue& v : doc.value("languages").toArray()) order << v.toObject().value("filename").toString();
    EXPECT_EQ(order, QStringList({"english.zblanguage", "plain.zblanguage", "korean.zblanguage"}));

    language_remove(Str(dir.path() + "/elsewhere/plain.zblanguage"));
    EXPECT_EQ(Listed().size(), 2) << "removed by its file name from any folder";
}

TEST_F(LanguageList, AddingCopiesTheFileSwitchesToItAndAsksBeforeReplacing) {
    langauge_new(Str(Languages("english.zblanguage")));
    const QString source = dir.path() + "/downloads/german.zblanguage";
    Write(source, R"({"filelanguage": "Deutsch", "filelocale": "de-DE"})");
    fakes.chosen = source;
    language_add();
    EXPECT_TRUE(QFile::exists(Languages("german.zblanguage")));
    EXPECT_EQ(fakes.loaded, QStringList({Languages("german.zblanguage")}));
    EXPECT_EQ(fakes.questions, 0);
    EXPECT_EQ(Listed().first(), "Deutsch|de-DE|german.zblanguage");

    // The same file again: asked, and still one entry.
    language_add();
    EXPECT_EQ(fakes.questions, 1);
    EXPECT_EQ(Listed().filter("german.zblanguage").size(), 1);

    // Answered no: nothing is copied or changed.
    Write(source, R"({"filelanguage": "Neu"})");
    fakes.answer = false;
    language_add();
    EXPECT_EQ(fakes.questions, 2);
    EXPECT_EQ(fakes.loaded.size(), 2);
    QFile installed(Languages("german.zblanguage"));
    ASSERT_TRUE(installed.open(QIODevice::ReadOnly));
    EXPECT_TRUE(installed.readAll().contains("Deutsch"));

    // A file without its own name is listed under the English one.
    const QString unnamed = dir.path() + "/downloads/plain.txt";
    Write(unnamed, "hello: Hallo\n");
    fakes.chosen = unnamed;
    language_add();
    EXPECT_EQ(Listed().first(), "English|en-US|plain.txt") << "a file without name or locale shows English's";

    fakes.chosen = QString();
    const int before = Listed().size();
    language_add();
    EXPECT_EQ(Listed().size(), before) << "a cancelled dialog does nothing";
}

TEST_F(LanguageList, AFailedCopyIsReportedAndChangesNothing) {
    langauge_new(Str(Languages("english.zblanguage")));
    // The language folder's place is taken by a file: nothing can go in.
    Write(dir.path() + "/Data/Languages", "not a folder");
    const QString source = dir.path() + "/downloads/german.zblanguage";
    Write(source, R"({"filelanguage": "Deutsch"})");
    fakes.chosen = source;
    LogCapture log;
    language_add();
    EXPECT_TRUE(fakes.loaded.isEmpty()) << "the language is not switched to a file that is not there";
    EXPECT_EQ(Listed(), QStringList({"English|en-US|english.zblanguage"}));
    EXPECT_FALSE(QFile::exists(dir.path() + "/Data/languages.zbdata"));
    EXPECT_TRUE(log.Lines().join('\n').contains("could not be copied"));
    EXPECT_EQ(dialogs, 1) << "the user is told";
}

TEST_F(LanguageList, AMissingStoredLanguageIsLoggedWithoutAMessageBox) {
    LogCapture log;
    language_load(StringType::FromQString(Languages("gone.zblanguage")), languageMaps.current, false);
    EXPECT_EQ(dialogs, 0);
    EXPECT_TRUE(log.Lines().join('\n').contains("gone.zblanguage"));
    EXPECT_EQ(Text(TextOf(Str("filelanguage"))), "English") << "the English texts answer";

    Write(Languages("array.zblanguage"), "[]");
    language_load(StringType::FromQString(Languages("array.zblanguage")), languageMaps.current, false);
    EXPECT_EQ(dialogs, 1) << "an unreadable file is still shown";
    EXPECT_EQ(TextTest::M(languageMaps.current)->Size(), 0);
}

}  // namespace
}  // namespace CppProject
