// The set-up flow over synthetic sets, recipes and fake installs: the
// start-up's decision, the preselection, starting and polling a build (the
// build itself is a recording double), choosing the set without Minecraft
// content, the settings text and the toast after loading.
#include "scripts/app/screens/screens.h"
#include "scripts/minecraft/assets/assets.h"
#include "scripts/minecraft/common/mc_assets_state.h"
#include "scripts/minecraft/setup/setup.h"
#include "scripts/ui/toast/toast.h"
#include "tests/scripts/minecraft_assets/synthetic_set.h"

#include "runtime/builtins/ds_builtins.h"
#include "runtime/builtins/file_builtins.h"
#include "tests/builtins/test_draw_support.h"
#include "runtime/builtins/interface_text.h"
#include "runtime/core/list.h"
#include "runtime/core/ds_entry.h"

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include "tests/graphics/gl_test_context.h"

#include <gtest/gtest.h>

namespace CppProject {
namespace {

using namespace Testing;

// What the build double answers and what it was asked.
struct BuildDouble {
    QString startAnswer;
    ArrType status;
    std::vector<QStringList> starts;
};
BuildDouble build;

VarType BuildStart(int64_t, int64_t, const VarArgs& args) {
    QStringList call;
    for (int64_t i = 0; i < args.Count(); ++i) call << args[i].ToStr().ToQString();
    build.starts.push_back(call);
    return VarType(StringType::FromQString(build.startAnswer));
}
VarType BuildStatus(int64_t, int64_t, const VarArgs&) { return VarType(build.status); }
QString dialogAnswer;
VarType DialogPath(int64_t, int64_t, const VarArgs&) { return VarType(StringType::FromQString(dialogAnswer)); }

// The sets load character models, whose shapes build vertex buffers in the
// GL context the program always has.
class SetupFlow : public GlTest {
  protected:
    // The widget application first, so that the GL context shares it with
    // the file dialogs.
    static void SetUpTestSuite() { Testing::EnsureWidgetApplication(); }
    SetupFlow() {
        qputenv("ZB_MC_LAUNCHER_DIR", (tree.root.path() + "/launcher").toUtf8());
        build = BuildDouble();
        dialogAnswer.clear();
        mcSetup = McSetupState();
        assets_missing_toast_shown = false;
        assets_current_set = VarType(ArrType());
        AppInstance = s.state;
        toasts_startup();
        // English texts with their places, so the filled texts can be read.
        savedEnglish = languageMaps.english;
        languageMaps.english = ds_map_create();
        const char* texts[][2] = {{"mcsetupnorecipe", "no recipe"},
                                  {"mcsetupfailed", "failed: %1"},
                                  {"mcsetupcancelled", "cancelled"},
                                  {"mcsetupnothingfound", "nothing in %1"},
                                  {"mcsetupnoassets", "no assets"},
                                  {"mcsetupfilesmissing", "%1 missing of %2"},
                                  {"settingsminecraftassetsnone", "none loaded"},
                                  {"settingsminecraftassetsbundled", "shipped %1"},
                                  {"settingsminecraftassetsbuilt", "built %1 from %2"},
                                  {"settingsminecraftassetsmissing", "(%1 missing)"}};
        for (const auto& t : texts) ds_map_add(languageMaps.english, VarType(t[0]), VarType(t[1]));
        text_cache_clear();
    }
    ~SetupFlow() override {
        ds_map_destroy(languageMaps.english);
        languageMaps.english = savedEnglish;
        text_cache_clear();
        qunsetenv("ZB_MC_LAUNCHER_DIR");
    }
    void Install(const QString& v) {
        SyntheticTree::Write(tree.root.path() + "/launcher/versions/" + v + "/" + v + ".jar", ZipArchive({{"a", "a"}}));
    }
    QString Jar(const QString& v) const { return tree.root.path() + "/launcher/versions/" + v + "/" + v + ".jar"; }
    bool Logged(const QString& text) const {
        for (const QString& line : tree.LogLines())
            if (line.contains(text)) return true;
        return false;
    }
    QString Message() const { return mcSetup.message.ToStr().ToQString(); }
    QString Screen() const { return s.state->current_screen.ToQString(); }
    void ShipNoneSet() {
        for (const char* file : {"none.zbdata", "none.zip"})
            ASSERT_TRUE(QFile::copy(QStringLiteral(ZB_TEST_NONE_SET_DIR) + file, tree.Program() + "Data/Minecraft/" + file));
    }
    static QStringList Versions() {
        QStringList out;
        const ArrType& rows = *mcSetup.installs.Arr();
        for (int64_t i = 0; i < rows.length; ++i) out << rows.Get(i).Value(0).ToStr().ToQString();
        return out;
    }

    SyntheticTree tree;
    AssetsState s;
    RowDouble start{"mc_assets_build_start", &BuildStart};
    RowDouble status{"mc_assets_build_status", &BuildStatus};
    RowDouble dialog{"file_dialog_open", &DialogPath};
    int64_t savedEnglish = -1;
};

TEST(SetupDecision, TheSetUpOpensWithoutAnySetOrWhenAskedOutsideOtherSelfTests) {
    const QByteArray saved = qgetenv("ZB_PHYSICS_TEST");
    const struct {
        bool asked;
        int64_t found;
        const char* test;
        bool opens;
    } cases[] = {{true, 0, "", true},        {false, 0, "", true},       {false, 7, "", false},
                 {true, 7, "", true},        {true, 7, "mcsetup", true}, {true, 7, "smallload", false},
                 {false, 0, "smallload", true}, {false, 7, "mcsetup", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.asked << " " << c.found << " '" << c.test << "'");
        if (*c.test) qputenv("ZB_PHYSICS_TEST", c.test);
        else qunsetenv("ZB_PHYSICS_TEST");
        EXPECT_EQ(mc_assets_startup_setup(c.asked, c.found), c.opens);
    }
    if (saved.isNull()) qunsetenv("ZB_PHYSICS_TEST");
    else qputenv("ZB_PHYSICS_TEST", saved);
}

TEST_F(SetupFlow, WithNothingInstalledAndNoRecipeTheScreenOpensEmptyAndCannotBuild) {
    minecraft_assets_setup(VarType("26.3"));
    EXPECT_EQ(Screen(), "mc_setup");
    EXPECT_EQ(mcSetup.installs.Arr()->length, 0);
    EXPECT_EQ(mcSetup.selected, -1);
    EXPECT_GT(mcSetup.scrollbar, 0);
    EXPECT_TRUE(Logged("Minecraft assets setup: 0, installed versions found"));

    const int64_t firstScrollbar = mcSetup.scrollbar;
    minecraft_assets_setup(VarType("26.3"));
    EXPECT_NE(mcSetup.scrollbar, firstScrollbar) << "each opening has a scrollbar of its own";

    minecraft_assets_setup_build(VarType(int64_t(-1)));
    EXPECT_EQ(Message(), "no recipe");
    EXPECT_TRUE(mcSetup.state.ToQString().isEmpty());
    EXPECT_TRUE(build.starts.empty());
    EXPECT_FALSE(Logged("Minecraft assets build:")) << "nothing is logged without a recipe";
}

TEST_F(SetupFlow, ThePreselectionFollowsTheVersionThenTheNewestRecipe) {
    for (const char* v : {"26.2", "26.4", "26.3"}) Install(v);
    tree.Recipe("26.3");
    tree.Recipe("1.21.4");
    const struct {
        const char* version;
        int64_t selected;
    } cases[] = {{"26.2", 2}, {"26.4", 0}, {"25.0", 1}, {"27", 1}};
    for (const auto& c : cases) {
        minecraft_assets_setup(VarType(c.version));
        EXPECT_EQ(mcSetup.selected, c.selected) << c.version;
    }
    EXPECT_EQ(Versions(), QStringList({"26.4", "26.3", "26.2"}));

    QDir(tree.Program() + "Data/MinecraftRecipe/26.3").removeRecursively();
    QDir(tree.Program() + "Data/MinecraftRecipe/1.21.4").removeRecursively();
    tree.Recipe("26.1");
    minecraft_assets_setup(VarType("25.0"));
    EXPECT_EQ(mcSetup.selected, 0) << "every install is newer than the newest recipe";
    EXPECT_EQ(minecraft_assets_setup_others(VarType(StringType::FromQString(Jar("26.3")))).ToQString(),
              Jar("26.4") + "\n" + Jar("26.2") + "\n");
}

TEST_F(SetupFlow, TheBuildsAnswerDecidesBetweenBuildingLoadingAndAMessage) {
    Install("26.3");
    Install("26.2");
    tree.Recipe("26.3");
    minecraft_assets_setup(VarType("26.3"));
    ASSERT_EQ(mcSetup.selected, 0);

    build.startAnswer = "no file x.jar";
    minecraft_assets_setup_build(VarType(int64_t(0)));
    EXPECT_EQ(Message(), "failed: no file x.jar");
    EXPECT_TRUE(Logged("Minecraft assets build not started: no file x.jar"));
    EXPECT_EQ(Screen(), "mc_setup");
    ASSERT_EQ(build.starts.size(), 1u);
    EXPECT_EQ(build.starts[0], QStringList({Jar("26.3"), tree.Program() + "Data/MinecraftRecipe/26.3/", tree.User(), "26.3",
                                            Jar("26.2") + "\n", "0"}));
    EXPECT_TRUE(Logged("Minecraft assets build: 26.3, " + Jar("26.3") + ", " + tree.Program() + "Data/MinecraftRecipe/26.3/"));

    build.startAnswer = "";
    minecraft_assets_setup_build(VarType(int64_t(0)));
    EXPECT_EQ(mcSetup.state.ToQString(), "build");
    EXPECT_TRUE(Message().isEmpty());
    EXPECT_EQ(mcSetup.buildVersion.ToStr().ToQString(), "26.3");

    // The build ends in each way; "running" changes nothing.
    for (const char* outcome : {"running", "failed", "cancelled"}) {
        SCOPED_TRACE(outcome);
        mcSetup.state = StringType::FromCStr("build");
        mcSetup.message = VarType(StringType());
        build.status = ArrType();
        for (const VarType& v : {VarType(outcome), VarType(0.5), VarType("disk full"), VarType(ArrType()), VarType(int64_t(0))})
            build.status.Push(v);
        minecraft_assets_setup_step();
        const QString expected = QString(outcome) == "running" ? "" : QString(outcome) == "failed" ? "failed: disk full" : "cancelled";
        EXPECT_EQ(Message(), expected);
        EXPECT_EQ(mcSetup.state.ToQString(), QString(outcome) == "running" ? "build" : "");
    }
    EXPECT_TRUE(Logged("Minecraft assets build failed: disk full"));

    // Done: the new set is chosen and loads.
    tree.Built("26.3", SyntheticIndex(1), R"({"jar":"/games/26.3.jar","missing":["a","b"]})");
    s.state->setting_minecraft_assets_setup = true;
    mcSetup.state = StringType::FromCStr("build");
    build.status[0] = VarType("done");
    minecraft_assets_setup_step();
    EXPECT_TRUE(Logged("Minecraft assets built: 26.3, files missing, 2"));
    EXPECT_EQ(s.state->setting_minecraft_assets_version.ToStr().ToQString(), "26.3");
    EXPECT_FALSE(s.state->setting_minecraft_assets_setup);
    EXPECT_EQ(Screen(), "load_assets");
    EXPECT_EQ(assets_current_set.Value(4).ToStr().ToQString(), "built");
}

TEST_F(SetupFlow, ASetAlreadyBuiltGoesStraightToLoading) {
    Install("26.3");
    tree.Recipe("26.3");
    tree.Built("26.3", SyntheticIndex(1), "{}");
    minecraft_assets_setup(VarType("26.3"));
    build.startAnswer = "cached";
    minecraft_assets_setup_build(VarType(int64_t(0)));
    EXPECT_TRUE(Logged("Minecraft assets already built: 26.3"));
    EXPECT_TRUE(mcSetup.state.ToQString().isEmpty()) << "never in the building state";
    EXPECT_EQ(Screen(), "load_assets");
}

TEST_F(SetupFlow, TheBuildWithoutMinecraftUsesTheNewestRecipe) {
    tree.Recipe("26.3");
    tree.Recipe("1.21.4");
    minecraft_assets_setup(VarType("26.3"));
    minecraft_assets_setup_build(VarType(int64_t(-1)));
    EXPECT_TRUE(Logged("Minecraft assets build: none, , " + tree.Program() + "Data/MinecraftRecipe/26.3/"));
    ASSERT_EQ(build.starts.size(), 1u);
    EXPECT_EQ(build.starts[0][3], "none");
    EXPECT_EQ(mcSetup.buildVersion.ToStr().ToQString(), "none");
}

TEST_F(SetupFlow, TheSetWithoutMinecraftThatShipsWithTheProgramNeedsNoBuild) {
    ShipNoneSet();
    ASSERT_TRUE(minecraft_assets_startup(ScriptScope(s.state, NoInstance)));
    EXPECT_TRUE(Logged("Minecraft assets: none built, 26.3"))
        << "the shipped set stands in for no set until the user chooses it";
    EXPECT_EQ(AssetsState::Calls().back(), "minecraft_assets_setup 26.3");

    minecraft_assets_setup(VarType("26.3"));
    minecraft_assets_setup_build(VarType(int64_t(-1)));
    EXPECT_TRUE(build.starts.empty());
    EXPECT_TRUE(Logged("Minecraft assets already built: none"));
    EXPECT_EQ(s.state->setting_minecraft_assets_version.ToStr().ToQString(), "none");
    EXPECT_EQ(Screen(), "load_assets");
    EXPECT_EQ(assets_current_set.Value(4).ToStr().ToQString(), "none");
    EXPECT_GT(LoadToEnd(), 0);
    minecraft_assets_missing_toast();
    EXPECT_TRUE(assets_missing_toast_shown);
    EXPECT_TRUE(Logged("New toast: no assets, warning"));

    // Once chosen, the next start loads it without the set-up.
    AssetsState again;
    again.state->setting_minecraft_assets_version = VarType("none");
    ASSERT_TRUE(minecraft_assets_startup(ScriptScope(again.state, NoInstance)));
    EXPECT_EQ(again.state->current_screen.ToQString(), "load_assets");
}

TEST_F(SetupFlow, AnArchivePickedByDialogIsListedOnceFirstAndSelected) {
    Install("26.4");
    Install("26.2");
    minecraft_assets_setup(VarType("26.2"));
    ASSERT_EQ(mcSetup.selected, 1);

    dialogAnswer = "";
    minecraft_assets_setup_pick_file(VarType(false));
    EXPECT_EQ(Versions(), QStringList({"26.4", "26.2"})) << "a cancelled dialog changes nothing";
    EXPECT_EQ(mcSetup.selected, 1);

    dialogAnswer = Jar("26.2");
    minecraft_assets_setup_pick_file(VarType(false));
    EXPECT_EQ(Versions(), QStringList({"26.2", "26.4"}));
    EXPECT_EQ(mcSetup.selected, 0);

    const QString other = tree.root.path() + "/elsewhere/minecraft-1.8.9-client.jar";
    SyntheticTree::Write(other, ZipArchive({{"a", "a"}}));
    mcSetup.message = VarType("old");
    dialogAnswer = other;
    minecraft_assets_setup_pick_file(VarType(false));
    EXPECT_EQ(Versions(), QStringList({"1.8.9", "26.2", "26.4"}));
    EXPECT_TRUE(Message().isEmpty());
}

TEST_F(SetupFlow, AFolderPickedByDialogAddsItsInstallsOrSaysItHasNone) {
    Testing::EnsureWidgetApplication();
    Install("26.2");
    minecraft_assets_setup(VarType("26.2"));
    const QString empty = tree.root.path() + "/Empty Folder", game = tree.root.path() + "/game";
    QDir().mkpath(empty);
    SyntheticTree::Write(game + "/.minecraft/versions/1.21.4/1.21.4.jar", ZipArchive({{"a", "a"}}));
    QString picked;
    SetFileDialogRunner([&picked](QFileDialog& dialog) {
        dialog.selectFile(picked);
        return true;
    });

    picked = empty;
    minecraft_assets_setup_pick_file(VarType(true));
    EXPECT_EQ(Message(), "nothing in Empty Folder");
    EXPECT_EQ(Versions(), QStringList({"26.2"})) << "the list stays";

    picked = game;
    minecraft_assets_setup_pick_file(VarType(true));
    EXPECT_EQ(Versions(), QStringList({"1.21.4", "26.2"}));
    EXPECT_EQ(mcSetup.selected, 0);
    EXPECT_TRUE(Message().isEmpty());
    SetFileDialogRunner(nullptr);
}

TEST_F(SetupFlow, TheSettingsTextAndTheToastSayWhatTheLoadedSetLacks) {
    auto record = [](const char* version, const char* kind, const char* jar, int missing) {
        ArrType r;
        for (const char* t : {version, "i", "a", "id", kind, jar}) r.Push(VarType(t));
        ArrType names;
        for (int i = 0; i < missing; ++i) names.Push(VarType(StringType::FromQString(QString("f%1").arg(i))));
        r.Push(VarType(names));
        return VarType(r);
    };
    const struct {
        VarType set;
        const char* info;
        const char* toast;  // nullptr: none
    } cases[] = {
        {VarType(ArrType()), "", nullptr},
        {record("none", "none", "", 0), "none loaded", "no assets"},
        {record("26.3", "bundled", "", 0), "shipped 26.3", nullptr},
        {record("1.21", "built", "C:/games/1.21.jar", 0), "built 1.21 from 1.21.jar", nullptr},
        {record("1.21", "built", "/games/1.21.jar", 3), "built 1.21 from 1.21.jar (3 missing)", "3 missing of 1.21"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.info);
        assets_current_set = c.set;
        assets_missing_toast_shown = false;
        const int64_t toasts = DsFindList(VarType(s.state->toast_list))->Size();
        EXPECT_EQ(minecraft_assets_info().ToQString(), c.info);
        minecraft_assets_missing_toast();
        EXPECT_EQ(assets_missing_toast_shown, c.toast != nullptr);
        EXPECT_EQ(DsFindList(VarType(s.state->toast_list))->Size(), toasts + (c.toast ? 1 : 0));
        if (c.toast) EXPECT_TRUE(Logged(QString("New toast: ") + c.toast + ", warning"));
    }
    EXPECT_TRUE(Logged("Minecraft assets missing: 3,  f0 f1 f2"));

    assets_current_set = record("1.21", "built", "/games/1.21.jar", 100);
    minecraft_assets_missing_toast();
    QString names;
    for (int i = 0; i < 40; ++i) names += QString(" f%1").arg(i);
    EXPECT_TRUE(Logged("Minecraft assets missing: 100, " + names)) << "only the first 40 names";
    EXPECT_FALSE(Logged(" f40"));

    assets_missing_toast_shown = false;
    s.state->encoder_mode = VarType(true);
    minecraft_assets_missing_toast();
    EXPECT_FALSE(assets_missing_toast_shown) << "nothing in the encoder process";
}

}  // namespace
}  // namespace CppProject
