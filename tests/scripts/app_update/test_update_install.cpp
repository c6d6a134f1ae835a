// Installing an update archive into a temporary program folder: where the
// build is found, what is refused, what is kept, and the backup's name.
#include "tests/scripts/app_update/update_fixture.h"

#include "runtime/builtins/interface_text.h"
#include "scripts/app/update/update.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

namespace CppProject::Testing {
namespace {

VarType S(const QString& text) { return VarType(StringType::FromQString(text)); }

// The running test program's file name: the name the build's executable
// must have.
QString OwnName() { return QFileInfo(QFileInfo("/proc/self/exe").canonicalFilePath()).fileName(); }

class Installing : public UpdateFixture {
  protected:
    bool Run(const QString& archive, bool onExit, const QString& version = QString()) {
        VarType args[] = {S(archive), S(version), VarType(onExit)};
        return update_install(VarArgs(args, args + 3));
    }
    // A build in the archive under the prefix ("" top level, "b/" one folder).
    std::vector<ZipEntry> Build(const QString& prefix) {
        return {{prefix + OwnName(), "new program", 0755},
                {prefix + "Data/shader.glsl", "new shader", 0644},
                {prefix + "Data/settings.zbdata", "the build's settings", 0644},
                {prefix + "Projects/demo.zbproject", "demo", 0644}};
    }
    QString Read(const QString& path) {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString("<missing>");
    }
};

TEST_F(Installing, ABuildAtTheTopOrOneFolderDeepIsInstalledOnExit) {
    for (const QString prefix : {"", "Tav Razezud/"}) {
        WriteFile(Install() + "/" + OwnName(), "old program");
        WriteFile(Install() + "/Data/settings.zbdata", "the user's settings");
        const QString archive = root.path() + "/build.zip";
        WriteZip(archive, Build(prefix));
        a->update_installed = false;
        ASSERT_TRUE(Run(archive, true)) << prefix.toStdString();
        EXPECT_TRUE(a->update_installed);
        EXPECT_EQ(Read(Install() + "/" + OwnName()), "new program");
        EXPECT_TRUE(QFileInfo(Install() + "/" + OwnName()).isExecutable()) << "the archive's mode is kept";
        EXPECT_EQ(Read(Install() + "/Data/shader.glsl"), "new shader");
        EXPECT_EQ(Read(Install() + "/Data/settings.zbdata"), "the user's settings");
        EXPECT_FALSE(QFile::exists(Install() + "/Projects/demo.zbproject"));
        EXPECT_EQ(CallCount("question"), 0) << "nothing is asked on exit";
        EXPECT_FALSE(QDir(Install() + "/Backups").exists()) << "no backup was asked for";
    }
}

TEST_F(Installing, ArchivesWithoutABuildAreRefused) {
    struct Case {
        const char* what;
        std::vector<ZipEntry> entries;
    };
    StandIn("question", [](const VarArgs&) { return VarType(int64_t(1)); });
    StandIn("show_message_ext", [](const VarArgs&) { return VarType(int64_t(1)); });
    const Case cases[] = {
        {"two folders deep", Build("a/b/")},
        {"no Data folder", {{OwnName(), "program", 0755}}},
        {"the executable under another name", {{"other-program", "program", 0755}, {"Data/x", "x", 0644}}},
        {"the executable without its mode", {{OwnName(), "program", 0644}, {"Data/x", "x", 0644}}},
    };
    for (const Case& c : cases) {
        ClearCalls();
        const QString archive = root.path() + "/build.zip";
        WriteZip(archive, c.entries);
        a->update_state = StringType();
        EXPECT_FALSE(Run(archive, false)) << c.what;
        EXPECT_EQ(a->update_state.ToQString(), "error") << c.what;
        EXPECT_EQ(a->update_error.ToStr().ToQString(), TextOf(VarType("errorupdatefile")).ToStr().ToQString());
        EXPECT_EQ(CallCount("question"), 1) << c.what;
        EXPECT_EQ(CallCount("error"), 1) << c.what;
    }
    EXPECT_TRUE(LogText().contains("No Tav Razezud build found in: " + root.path() + "/build.zip"));
    ClearCalls();
    EXPECT_FALSE(Run(root.path() + "/missing.zip", false));
    EXPECT_EQ(CallCount("question"), 0) << "a missing archive asks nothing";
}

TEST_F(Installing, TheDownloadedArchiveIsHashedAgainBeforeInstalling) {
    const QString archive = Temp() + "update.zip";
    WriteZip(archive, Build(""));
    QFile f(archive);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    a->update_sha256 = StringType::FromQString(Sha256Hex(f.readAll()));
    f.close();
    WriteZip(archive, Build("x/"));  // changed on disk after the download
    EXPECT_FALSE(Run(archive, true, "1.9.1"));
    EXPECT_EQ(a->update_state.ToQString(), "error");
    EXPECT_FALSE(QFile::exists(Install() + "/" + OwnName()));
}

TEST_F(Installing, AnswersAndAProjectsFolderHoldingTheProgramStopTheInstallation) {
    const QString archive = root.path() + "/build.zip";
    WriteZip(archive, Build(""));
    EXPECT_FALSE(Run(archive, false)) << "the question's stand-in answers No";
    EXPECT_EQ(CallCount("show_message_ext"), 0);

    a->setting_update_backup = true;
    a->setting_project_folder = StringType::FromQString(root.path());
    EXPECT_FALSE(Run(archive, true));
    EXPECT_TRUE(LogText().contains("Update not installed, the projects folder holds the program"));
    EXPECT_FALSE(QFile::exists(Install() + "/" + OwnName()));
}

TEST_F(Installing, TheBackupFolderIsNamedWithASafeVersion) {
    struct Case {
        QString version, expected;
    } cases[] = {{"1.9.1", "1.9.0 before 1.9.1 "}, {"../../x", "1.9.0 before _.._x "}, {"a/b\n:c", "1.9.0 before a_b_c "}, {"", "1.9.0 before  "}};
    for (const Case& c : cases) {
        const QString dir = update_backup_dir(S(c.version)).ToQString();
        ASSERT_TRUE(dir.startsWith(Install() + "/Backups/")) << dir.toStdString();
        const QString name = dir.mid(Install().size() + 9);
        EXPECT_TRUE(name.startsWith(c.expected)) << name.toStdString();
        EXPECT_FALSE(name.contains('/')) << name.toStdString();
        EXPECT_TRUE(QRegularExpression(" \\d{4}-\\d\\d-\\d\\d \\d\\d-\\d\\d$").match(name).hasMatch()) << name.toStdString();
    }
}

}  // namespace
}  // namespace CppProject::Testing
