// Update installation: what is kept, roll-back after a failed copy, the
// backup, old-file tidying and the signature check with a key made here.
#include "runtime/builtins/update_natives.h"
#include "tests/builtins/update_signer.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>


namespace CppProject {
namespace {

using Testing::TestSigner;

StringType S(const QString& text) { return StringType::FromQString(text); }

QByteArray ReadAll(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return QByteArray("<missing>");
    return file.readAll();
}

void WriteAll(const QString& path, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// A file that exists in the listing but cannot be read: a dangling link
// fails to copy even for a privileged user.
void WriteUnreadable(const QString& path) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    ASSERT_TRUE(QFile::link(path + ".nowhere", path));
}

QStringList OldFilesUnder(const QString& folder) {
    QStringList found;
    for (const QString& f : QDir(folder).entryList(QDir::Files | QDir::Hidden))
        if (f.endsWith(".tav-update-old")) found << f;
    return found;
}

class UpdateApply : public ::testing::Test {
  protected:
    QTemporaryDir dir;
    QString update, install, backup;
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        update = dir.filePath("update");
        install = dir.filePath("install");
        backup = dir.filePath("backup");
        QDir().mkpath(update);
        QDir().mkpath(install);
    }
    QString Apply(const QString& backupFolder = QString(), const QString& projects = QString()) {
        return update_apply_files(S(update), S(install), S(backupFolder), S(projects)).ToQString();
    }
};

TEST(UpdateUserData, KeptPathsIgnoreCaseAndOnlyMatchTheirPlace) {
    const struct { const char* path; bool kept; } cases[] = {
        {"Skins/steve.png", true},          {"skins/a/b.png", true},
        {"Projects/x.zbproject", true},     {"backups/one.zip", true},
        {"schematics/house.schematic", true}, {"Data/settings.zbdata", true},
        {"Data/SETTINGS.ZBDATA", true},     {"Data/recent.zbdata", true},
        {"deep/down/log.txt", true},        {"Data/watermark.png", true},
        {"sound_startup.ogg", true},        {"Data/Sound_Done.wav", true},
        {"Data/languages.zbdata", true},    {"Data/english.json", false},
        {"skins2/steve.png", false},        {"Data/Skins/steve.png", false},
        {"program", false},                 {"mywatermark.png", false},
    };
    for (const auto& c : cases) EXPECT_EQ(UpdateIsKeptUserData(c.path), c.kept) << c.path;
}

TEST_F(UpdateApply, InstallsProgramFilesAndLeavesUserDataAlone) {
    WriteAll(update + "/Skins/steve.png", "new skin");
    WriteAll(update + "/Data/SETTINGS.zbdata", "new settings");
    WriteAll(update + "/Data/sub/log.txt", "log");
    WriteAll(update + "/watermark.png", "mark");
    WriteAll(update + "/Data/english.json", "{}");
    WriteAll(update + "/skins2/steve.png", "installed");
    WriteAll(update + "/.hidden", "hidden");
    WriteAll(install + "/Data/SETTINGS.zbdata", "user settings");

    EXPECT_EQ(Apply(), "");
    EXPECT_EQ(ReadAll(install + "/Data/english.json"), "{}");
    EXPECT_EQ(ReadAll(install + "/skins2/steve.png"), "installed");
    EXPECT_EQ(ReadAll(install + "/.hidden"), "hidden");
    EXPECT_FALSE(QFileInfo::exists(install + "/Skins/steve.png"));
    EXPECT_FALSE(QFileInfo::exists(install + "/Data/sub/log.txt"));
    EXPECT_FALSE(QFileInfo::exists(install + "/watermark.png"));
    EXPECT_EQ(ReadAll(install + "/Data/SETTINGS.zbdata"), "user settings");
    // Nothing existed at the destinations, so nothing was set aside.
    EXPECT_TRUE(OldFilesUnder(install + "/Data").isEmpty());
    EXPECT_TRUE(OldFilesUnder(install).isEmpty());
}

TEST_F(UpdateApply, SecondUpdateReplacesTheStaleOldCopy) {
    WriteAll(install + "/program", "v1");
    WriteAll(update + "/program", "v2");
    ASSERT_EQ(Apply(), "");
    EXPECT_EQ(ReadAll(install + "/program.tav-update-old"), "v1");

    WriteAll(update + "/program", "v3");
    ASSERT_EQ(Apply(), "");
    EXPECT_EQ(ReadAll(install + "/program"), "v3");
    EXPECT_EQ(ReadAll(install + "/program.tav-update-old"), "v2");
}

TEST_F(UpdateApply, FailedCopyRestoresTheOriginals) {
    WriteAll(install + "/a.bin", "old a");
    WriteAll(install + "/b.bin", "old b");
    WriteAll(update + "/a.bin", "new a");
    WriteAll(update + "/b.bin", "new b");
    WriteAll(update + "/c.bin", "new c");
    WriteAll(install + "/d.bin", "old d");
    WriteUnreadable(update + "/d.bin");

    EXPECT_EQ(Apply(), "could not copy d.bin");
    EXPECT_EQ(ReadAll(install + "/a.bin"), "old a");
    EXPECT_EQ(ReadAll(install + "/b.bin"), "old b");
    EXPECT_EQ(ReadAll(install + "/d.bin"), "old d");
    EXPECT_FALSE(QFileInfo::exists(install + "/c.bin"));
    EXPECT_TRUE(OldFilesUnder(install).isEmpty());
}

TEST_F(UpdateApply, MissingUpdateFolderIsReported) {
    const QString missing = dir.filePath("nothing");
    EXPECT_EQ(update_apply_files(S(missing + "/"), S(install), S(""), S("")).ToQString(),
              "no update files in " + missing);
}

TEST_F(UpdateApply, BackupHoldsUserDataBeforeInstalling) {
    const QString projects = dir.filePath("my projects");
    WriteAll(projects + "/house/house.zbproject", "house");
    WriteAll(install + "/Skins/alex.png", "alex");
    WriteAll(install + "/Data/recent.zbdata", "recent");
    WriteAll(update + "/program", "v2");

    EXPECT_EQ(Apply(backup, projects), "");
    EXPECT_EQ(ReadAll(backup + "/Projects/house/house.zbproject"), "house");
    EXPECT_EQ(ReadAll(backup + "/Skins/alex.png"), "alex");
    EXPECT_EQ(ReadAll(backup + "/Data/recent.zbdata"), "recent");
    EXPECT_FALSE(QFileInfo::exists(backup + "/Schematics"));
    EXPECT_EQ(ReadAll(install + "/program"), "v2");
}

TEST_F(UpdateApply, WithoutBackupFolderTheProjectsAreIgnored) {
    const QString projects = dir.filePath("my projects");
    WriteAll(projects + "/p.zbproject", "p");
    WriteAll(update + "/program", "v2");
    EXPECT_EQ(Apply(QString(), projects), "");
    EXPECT_FALSE(QFileInfo::exists(backup));
}

TEST_F(UpdateApply, FailedBackupInstallsNothing) {
    WriteUnreadable(install + "/Skins/broken.png");
    WriteAll(install + "/program", "v1");
    WriteAll(update + "/program", "v2");
    EXPECT_EQ(Apply(backup), "the backup to " + backup + " could not be made, nothing was installed");
    EXPECT_EQ(ReadAll(install + "/program"), "v1");
    EXPECT_FALSE(QFileInfo::exists(install + "/program.tav-update-old"));
}

TEST(UpdateTidy, RemovesOldCopiesAndLegacyLibraries) {
    QTemporaryDir dir;
    const QString root = dir.path();
    WriteAll(root + "/a.tav-update-old", "");
    WriteAll(root + "/sub/.b.TAV-UPDATE-OLD", "");
    WriteAll(root + "/sub/keep.txt", "");
    EXPECT_EQ(update_remove_old(S(root)), 2);
    EXPECT_TRUE(QFileInfo::exists(root + "/sub/keep.txt"));
    EXPECT_EQ(update_remove_old(S(root)), 0);

    WriteAll(root + "/Data/Libraries/movie.dll", "");
    WriteAll(root + "/Data/Libraries/window.dll", "");
    WriteAll(root + "/Data/Libraries/other.dll", "");
    QDir().mkpath(root + "/Data/Libraries/file.dll");  // a folder is not a library file
    EXPECT_EQ(legacy_libraries_remove(S(root + "/")), 2);
    EXPECT_TRUE(QFileInfo::exists(root + "/Data/Libraries/other.dll"));
}

TEST(UpdateStart, StartsAnExecutableAndRefusesAMissingOne) {
    QTemporaryDir dir;
    EXPECT_TRUE(update_start_program(S("/bin/true"), S(dir.path())));
    EXPECT_FALSE(update_start_program(S(dir.filePath("no-such-program")), S(dir.path())));
}


TEST(UpdateSignature, VerifiesOnlyTheSignedMessageWithTheRightKey) {
    TestSigner signer, stranger;
    const QByteArray blob = signer.PublicBlob();
    ASSERT_EQ(blob.size(), 72);
    const QString message = QString::fromUtf8("release 2.1 | zbstudio-2.1.zip | 9f86d081 | größe");
    const QString sig = signer.Sign(message.toUtf8());
    ASSERT_EQ(sig.size(), 128);

    EXPECT_TRUE(UpdateSignatureVerifies(message, sig, blob));
    EXPECT_TRUE(UpdateSignatureVerifies(message, sig.toUpper(), blob));
    EXPECT_TRUE(UpdateSignatureVerifies(message, sig.left(64) + " \n" + sig.mid(64), blob));  // skipped characters
    EXPECT_FALSE(UpdateSignatureVerifies(message + " ", sig, blob));
    EXPECT_FALSE(UpdateSignatureVerifies(message, stranger.Sign(message.toUtf8()), blob));
    EXPECT_FALSE(UpdateSignatureVerifies(message, sig, stranger.PublicBlob()));
    // Built-in key: a signature by another key is refused.
    EXPECT_FALSE(update_sig_verify(S(message), S(sig)));
}

TEST(UpdateSignature, MalformedSignaturesAndKeysAreRefused) {
    TestSigner signer;
    const QByteArray blob = signer.PublicBlob();
    const QString sig = signer.Sign("m");
    for (const QString& bad : {sig.left(126), sig + "00", QString(), QString(128, '0')})
        EXPECT_FALSE(UpdateSignatureVerifies("m", bad, blob)) << bad.size();
    QByteArray wrongMagic = blob;
    wrongMagic[3] = '2';
    QByteArray offCurve = blob;
    offCurve[71] = char(offCurve[71] ^ 1);
    for (const QByteArray& badKey : {wrongMagic, offCurve, blob.left(71), QByteArray()})
        EXPECT_FALSE(UpdateSignatureVerifies("m", sig, badKey));
    EXPECT_EQ(UpdatePublisherKey().size(), 72);
}

}  // namespace
}  // namespace CppProject
