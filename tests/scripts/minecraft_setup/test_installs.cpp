// Finding installed game versions in a fake home folder with fake version
// folders and archives; never the real one.
#include "scripts/minecraft/setup/setup.h"
#include "scripts/minecraft/setup/zip_reader.h"
#include "tests/scripts/minecraft_assets/synthetic_set.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace CppProject {
namespace {

using Testing::ArchiveFiles;
using Testing::SyntheticTree;
using Testing::ZipArchive;

// A temporary home folder; HOME and ZB_MC_LAUNCHER_DIR are put back after.
class FakeHome : public ::testing::Test {
  protected:
    FakeHome() : savedHome(qgetenv("HOME")), savedLauncher(qgetenv("ZB_MC_LAUNCHER_DIR")) {
        qputenv("HOME", home.path().toUtf8());
        qunsetenv("ZB_MC_LAUNCHER_DIR");
    }
    ~FakeHome() override {
        qputenv("HOME", savedHome);
        if (savedLauncher.isNull()) qunsetenv("ZB_MC_LAUNCHER_DIR");
        else qputenv("ZB_MC_LAUNCHER_DIR", savedLauncher);
    }
    QString Home(const QString& rest) const { return home.path() + "/" + rest; }
    // versions/<v>/<v>.jar, with <v>.json holding the release time when given.
    void Version(const QString& game, const QString& v, const QString& released = QString()) {
        SyntheticTree::Write(Home(game + "/versions/" + v + "/" + v + ".jar"), ZipArchive({{"a.txt", "a"}}));
        if (!released.isEmpty())
            SyntheticTree::Write(Home(game + "/versions/" + v + "/" + v + ".json"),
                                 "{\"id\":\"" + v.toUtf8() + "\",\"releaseTime\":\"" + released.toUtf8() + "\"}");
    }
    static QStringList Column(const ArrType& rows, int64_t column) {
        QStringList out;
        for (int64_t i = 0; i < rows.length; ++i) out << rows.Get(i).Value(column).ToStr().ToQString();
        return out;
    }

    QTemporaryDir home;
    QByteArray savedHome, savedLauncher;
};

TEST_F(FakeHome, LauncherFoldersAreTheHomesGameFoldersOrTheChosenOneAlone) {
    EXPECT_EQ(mc_launcher_dirs(), QStringList({Home(".minecraft"), Home("PrismLauncher"), Home("MultiMC")}));
    qputenv("ZB_MC_LAUNCHER_DIR", "/nowhere/games");
    EXPECT_EQ(mc_launcher_dirs(), QStringList({"/nowhere/games"}));
}

TEST_F(FakeHome, TheHomesGameFoldersAreScannedNewestFirst) {
    Version(".minecraft", "1.20.1", "2023-06-12T13:25:51+00:00");
    Version(".minecraft", "1.20.4");
    Version(".minecraft", "1.20.1 fabric");
    QDir().mkpath(Home(".minecraft/versions/1.19/"));  // a version folder without its archive
    SyntheticTree::Write(Home(".minecraft/libraries/com/mojang/minecraft/1.8.9/minecraft-1.8.9-client.jar"),
                         ZipArchive({{"a.txt", "a"}}));
    Version("PrismLauncher", "26.1");

    const ArrType rows = mc_installs_find(StringType());
    EXPECT_EQ(Column(rows, 0), QStringList({"26.1", "1.20.4", "1.20.1", "1.20.1 fabric", "1.8.9"}))
        << "a name's first word orders it; equal versions keep their discovery order";
    EXPECT_EQ(Column(rows, 1)[2], Home(".minecraft/versions/1.20.1/1.20.1.jar"));
    EXPECT_EQ(Column(rows, 1)[4], Home(".minecraft/libraries/com/mojang/minecraft/1.8.9/minecraft-1.8.9-client.jar"));
    EXPECT_EQ(Column(rows, 2), QStringList({Home("PrismLauncher"), Home(".minecraft"), Home(".minecraft"),
                                            Home(".minecraft"), Home(".minecraft")}));
    EXPECT_EQ(Column(rows, 3), QStringList({"", "", "2023-06-12T13:25:51+00:00", "", ""}))
        << "the release time comes from the version's JSON file only";

    qputenv("ZB_MC_LAUNCHER_DIR", Home("empty").toUtf8());
    EXPECT_EQ(mc_installs_find(StringType()).length, 0) << "only the chosen folder is searched";
}

TEST_F(FakeHome, AnArchiveIsNamedByItsVersionFileElseByItsFileName) {
    const struct {
        const char* file;
        QByteArray bytes;
        const char* name;
    } cases[] = {
        {"client.jar", ZipArchive({{"version.json", R"({"id":"26.3","name":"other"})"}}), "26.3"},
        {"client2.jar", ZipArchive({{"version.json", R"({"id":"","name":"1.21"})"}}), "1.21"},
        {"minecraft-1.8.9-client.jar", ZipArchive({{"a.txt", "a"}}), "1.8.9"},
        {"1.20.1.jar", ZipArchive({{"version.json", R"({"id":5})"}}), "1.20.1"},
        {"minecraft-25w36b-client.jar", "not an archive", "25w36b"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        const QString path = Home(QString("jars/") + c.file);
        SyntheticTree::Write(path, c.bytes);
        EXPECT_EQ(mc_jar_version_name(path), c.name);
        const ArrType rows = mc_installs_find(StringType::FromQString(path));
        ASSERT_EQ(rows.length, 1);
        EXPECT_EQ(Column(rows, 0)[0], c.name);
        EXPECT_EQ(Column(rows, 2)[0], Home("jars")) << "a lone archive's folder is its game folder";
    }
}

TEST_F(FakeHome, AFolderGivesItsGameFolderItsArchivesAndItsMinecraftFolders) {
    Version("picked", "1.20.1");
    SyntheticTree::Write(Home("picked/loose.jar"), ZipArchive({{"version.json", R"({"id":"1.21.4"})"}}));
    Version("picked/.minecraft", "26.2");
    Version("picked/minecraft", "1.16.5");
    Version("picked/other", "26.4");  // not a game folder of the picked one

    const ArrType rows = mc_installs_find(StringType::FromQString(Home("picked/")));
    EXPECT_EQ(Column(rows, 0), QStringList({"26.2", "1.21.4", "1.20.1", "1.16.5"}));
    EXPECT_EQ(mc_installs_find(StringType::FromQString(Home("no/such/thing"))).length, 0);
}

TEST_F(FakeHome, TheArchiveReaderFindsEntriesByExactNameAndSaysWhyAnArchiveDoesNotOpen) {
    const QString good = Home("a.zip"), text = Home("note.txt");
    SyntheticTree::Write(good, ZipArchive({{"version.json", "{}"}, {"data/x.bin", QByteArray(3000, 'x')}}));
    SyntheticTree::Write(text, "just some words");

    ZipArchiveReader reader;
    QString error;
    ASSERT_TRUE(mc_zip_open(reader, good, error));
    EXPECT_TRUE(reader.Contains("data/x.bin"));
    EXPECT_FALSE(reader.Contains("Version.json")) << "names are matched case-sensitively";
    QByteArray bytes;
    ASSERT_TRUE(reader.Read("data/x.bin", bytes));
    EXPECT_EQ(bytes, QByteArray(3000, 'x'));
    EXPECT_FALSE(reader.Read("missing", bytes));
    QStringList names = reader.Names();
    names.sort();
    EXPECT_EQ(names, QStringList({"data/x.bin", "version.json"}));

    EXPECT_FALSE(mc_zip_open(reader, text, error));
    EXPECT_TRUE(error.startsWith(text + " is not a zip file (")) << error.toStdString();
    EXPECT_TRUE(error.endsWith(")"));
    EXPECT_FALSE(reader.IsOpen());
    EXPECT_FALSE(mc_zip_open(reader, Home("gone.jar"), error));
    EXPECT_TRUE(error.startsWith("could not open " + Home("gone.jar") + ": ")) << error.toStdString();
}

}  // namespace
}  // namespace CppProject
