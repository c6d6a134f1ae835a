// The file built-ins: text files line by line, whole-file writes and digests,
// deletion and renaming, the directory listing, file-name pieces and the
// file dialogs answered by a test runner.
#include "runtime/builtins/file_builtins.h"

#include "runtime/log/log.h"
#include "runtime/builtins/text_file.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QSet>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace CppProject {
namespace {

StringType S(const QString& text) { return StringType::FromQString(text); }
StringType S(const char* text) { return S(QString::fromUtf8(text)); }
QString Q(const StringType& s) { return s.ToQString(); }

QByteArray ReadAll(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return QByteArray("<missing>");
    return file.readAll();
}

void WriteAll(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

class FileBuiltins : public ::testing::Test {
  protected:
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }
    QString Path(const char* name) const { return dir.filePath(QString::fromUtf8(name)); }
    QTemporaryDir dir;
};

TEST_F(FileBuiltins, TextFilesReadLineByLine) {
    WriteAll(Path("crlf.txt"), "a\r\nb\r\n");
    const int64_t id = file_text_open_read(S(Path("crlf.txt")));
    ASSERT_GE(id, 0);
    const VarType file(id);
    EXPECT_FALSE(file_text_eof(file));
    EXPECT_EQ(Q(file_text_read_string(file)), QStringLiteral("a"));
    EXPECT_EQ(Q(file_text_read_string(file)), QString());  // the column is at the line's end
    EXPECT_EQ(Q(file_text_readln(file)), QStringLiteral("a"));  // the whole line whatever the column
    EXPECT_EQ(Q(file_text_readln(file)), QStringLiteral("b"));
    EXPECT_FALSE(file_text_eof(file));
    EXPECT_EQ(Q(file_text_readln(file)), QString());  // the empty last line
    EXPECT_TRUE(file_text_eof(file));
    EXPECT_EQ(Q(file_text_readln(file)), QString());
    const int64_t live = Asset::LiveCount(AssetKind::TextFile);
    file_text_close(file);
    EXPECT_EQ(Asset::LiveCount(AssetKind::TextFile), live - 1);

    WriteAll(Path("empty.txt"), QByteArray());
    const VarType empty(file_text_open_read(S(Path("empty.txt"))));
    EXPECT_FALSE(file_text_eof(empty));  // one empty line
    EXPECT_EQ(Q(file_text_readln(empty)), QString());
    EXPECT_TRUE(file_text_eof(empty));
    file_text_close(empty);

    EXPECT_EQ(file_text_open_read(S(Path("missing.txt"))), -1);
    EXPECT_EQ(file_text_open_read(S(dir.path())), -1);
    EXPECT_EQ(file_text_open_append(S(Path("no/such/folder.txt"))), -1);
}

TEST_F(FileBuiltins, TextFilesAreUtf8WhateverTheLocale) {
    const QString path = Path("out.txt");
    const VarType out(file_text_open_write(S(path)));
    ASSERT_GE(out.integer, 0);
    EXPECT_TRUE(file_text_eof(out));  // nothing to read in a file opened for writing
    file_text_write_string(out, S("\xc3\xa9t\xc3\xa9"));
    file_text_writeln(out);
    file_text_close(out);
    const VarType more(file_text_open_append(S(path)));
    file_text_write_string(more, S("\xe2\x82\xac"));
    file_text_close(more);
    EXPECT_EQ(ReadAll(path), QByteArray("\xc3\xa9t\xc3\xa9\n\xe2\x82\xac"));

    const VarType in(file_text_open_read(S(path)));
    EXPECT_EQ(Q(file_text_readln(in)), QString::fromUtf8("\xc3\xa9t\xc3\xa9"));
    EXPECT_EQ(Q(file_text_readln(in)), QString::fromUtf8("\xe2\x82\xac"));
    file_text_close(in);

    // A byte-order mark of another Unicode form still selects it.
    WriteAll(Path("utf16.txt"), QByteArray("\xff\xfe" "A\0B\0", 6));
    const VarType utf16(file_text_open_read(S(Path("utf16.txt"))));
    EXPECT_EQ(Q(file_text_readln(utf16)), QStringLiteral("AB"));
    file_text_close(utf16);
}

TEST_F(FileBuiltins, CallsOnIdsThatAreNoTextFilesDoNothing) {
    const VarType notAFile(int64_t(-1));
    EXPECT_FALSE(file_text_eof(notAFile));
    EXPECT_EQ(Q(file_text_readln(notAFile)), QString());
    EXPECT_EQ(Q(file_text_read_string(S("x"))), QString());
    EXPECT_EQ(file_text_write_string(notAFile, S("x")), 0);
    EXPECT_EQ(file_text_writeln(notAFile), 0);
    file_text_close(notAFile);

    LogCapture log;
    EXPECT_EQ(file_text_open_write(S(Path("no/such/file.txt"))), -1);
    ASSERT_EQ(log.Lines().size(), 1);
    EXPECT_TRUE(log.Lines()[0].startsWith(QStringLiteral("[WARNING] Could not open file ") + Path("no/such/file.txt") +
                                          QStringLiteral(": ")));
    EXPECT_TRUE(log.Lines()[0].contains(QLatin1String(" in CppProject::file_text_open_write:")));
}

TEST_F(FileBuiltins, WholeFileWritesDigestsDeletionAndRenaming) {
    const QString path = Path("note.txt");
    WriteAll(path, QByteArray(100, 'x'));
    ::chmod(QFile::encodeName(path).constData(), 0444);
    EXPECT_TRUE(file_write_string(S(path), S("h\xc3\xa9")));
    EXPECT_EQ(ReadAll(path), QByteArray("h\xc3\xa9"));  // no byte-order mark, old bytes gone
    struct stat info;
    ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0644u);  // the owner's write bit only
    EXPECT_FALSE(file_write_string(S(Path("no/such/x.txt")), S("x")));

    WriteAll(Path("empty"), QByteArray());
    EXPECT_EQ(Q(file_sha256(S(Path("empty")))),
              QStringLiteral("e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"));
    WriteAll(Path("abc"), "abc");
    EXPECT_EQ(Q(file_sha256(S(Path("abc")))),
              QStringLiteral("ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"));
    EXPECT_EQ(Q(file_sha256(S(Path("missing")))), QString());
    EXPECT_EQ(Q(file_sha256(S(dir.path()))), QString());  // a folder cannot be read

    EXPECT_TRUE(file_exists(S(path)));
    EXPECT_TRUE(file_exists(S(dir.path())));
    EXPECT_TRUE(file_rename(S(path), S(Path("abc"))));  // replaces the existing target
    EXPECT_FALSE(file_exists(S(path)));
    EXPECT_EQ(ReadAll(Path("abc")), QByteArray("h\xc3\xa9"));
    EXPECT_FALSE(file_rename(S(Path("missing")), S(Path("other"))));

    ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("from/sub")));
    ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("to/old")));
    EXPECT_TRUE(file_rename(S(Path("from")), S(Path("to"))));
    EXPECT_TRUE(QFileInfo(Path("to/sub")).isDir());
    EXPECT_FALSE(QFileInfo::exists(Path("to/old")));

    EXPECT_TRUE(file_delete(S(Path("abc"))));
    EXPECT_FALSE(file_exists(S(Path("abc"))));
    LogCapture log;
    EXPECT_FALSE(file_delete(S(Path("abc"))));  // nothing there: no message
    EXPECT_TRUE(log.Lines().isEmpty());
}

TEST_F(FileBuiltins, RenamingAPathOntoItselfIsANoOpThatSucceeds) {
    ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("d")));
    WriteAll(Path("d/f.txt"), "keep");
    const QString d = Path("d");
    const QString cases[][2] = {
        {d + "/f.txt", d + "/f.txt"},  {d + "/f.txt", d + "/./f.txt"}, {d + "/f.txt", d + "//f.txt"},
        {d, d + "/"},                  {d + "/", d},                   {d, d + "/."},
    };
    for (const auto& c : cases) {
        EXPECT_TRUE(file_rename(S(c[0]), S(c[1]))) << c[0].toStdString() << " -> " << c[1].toStdString();
        EXPECT_EQ(ReadAll(Path("d/f.txt")), QByteArray("keep")) << c[0].toStdString() << " -> " << c[1].toStdString();
    }
}

TEST_F(FileBuiltins, TheListingNamesEveryEntryWhateverTheMask) {
    for (const char* name : {"a.png", "b.txt", ".hidden"}) WriteAll(Path(name), "x");
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("folder")));
    auto list = [&](const QString& mask, int64_t attributes) {
        QSet<QString> names;
        for (QString name = Q(file_find_first(S(mask), attributes)); !name.isEmpty(); name = Q(file_find_next()))
            names.insert(name);
        return names;
    };
    const QString mask = dir.path() + QStringLiteral("/*.png");
    EXPECT_EQ(list(mask, 0), (QSet<QString>{QStringLiteral("a.png"), QStringLiteral("b.txt")}));
    EXPECT_EQ(list(mask, 16),
              (QSet<QString>{QStringLiteral("a.png"), QStringLiteral("b.txt"), QStringLiteral("folder")}));

    // A new listing ends the one under way; a closed listing gives "".
    EXPECT_FALSE(Q(file_find_first(S(mask), 0)).isEmpty());
    file_find_close();
    EXPECT_EQ(Q(file_find_next()), QString());
    EXPECT_EQ(Q(file_find_first(S(Path("missing/*")), 0)), QString());
}

TEST(FileNames, PiecesOfAPath) {
    struct Case {
        const char* path;
        const char* name;
        const char* folderSlash;
        const char* folder;
        const char* ext;
        const char* zip;  // filename_change_ext(path, ".zip")
    };
    const Case cases[] = {
        {"/a/b/file.tar.gz", "file.tar.gz", "/a/b/", "/a/b", ".gz", "/a/b/file.tar.zip"},
        {"archive.tar.gz", "archive.tar.gz", "./", ".", ".gz", "archive.tar.zip"},
        {"C:\\x\\y.png", "y.png", "C:/x/", "C:/x", ".png", "C:/x/y.zip"},
        {"dir/noext", "noext", "dir/", "dir", "", "dir/noext.zip"},
        {"/top.json", "top.json", "/", "/", ".json", "/top.zip"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Q(filename_name(S(c.path))), QString::fromUtf8(c.name)) << c.path;
        EXPECT_EQ(Q(filename_path(S(c.path))), QString::fromUtf8(c.folderSlash)) << c.path;
        EXPECT_EQ(Q(filename_dir(S(c.path))), QString::fromUtf8(c.folder)) << c.path;
        EXPECT_EQ(Q(filename_ext(S(c.path))), QString::fromUtf8(c.ext)) << c.path;
        EXPECT_EQ(Q(filename_change_ext(S(c.path), S(".zip"))), QString::fromUtf8(c.zip)) << c.path;
    }
}

TEST(FileDialogFilters, FilterTextsBecomeNameFilters) {
    EXPECT_EQ(ParseDialogFilter(QStringLiteral("Images (*.png; *.jpg; *.dat)|*.png;*.jpg;*.jpeg;*.dat;|All|*")),
              (QStringList{QStringLiteral("Images (*.png *.jpg *.jpeg *.dat )"), QStringLiteral("All (*)")}));
    EXPECT_TRUE(ParseDialogFilter(QString()).isEmpty());
    EXPECT_EQ(ParseDialogFilter(QStringLiteral("Lone")), QStringList{QStringLiteral("Lone ()")});
}

// The dialogs need the widget application; the runner answers for the user.
class FileDialogs : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        if (!QCoreApplication::instance()) {
            if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
            static int argc = 1;
            static char name[] = "test_builtins";
            static char* argv[] = {name, nullptr};
            new QApplication(argc, argv);
        }
    }
    void SetUp() override {
        if (!qobject_cast<QApplication*>(QCoreApplication::instance())) GTEST_SKIP() << "no widget application";
        ASSERT_TRUE(dir.isValid());
        for (const char* name : {"one.png", "two.png"}) WriteAll(dir.filePath(QString::fromUtf8(name)), "x");
    }
    void TearDown() override { SetFileDialogRunner(nullptr); }
    QTemporaryDir dir;
};

TEST_F(FileDialogs, PreselectionTitleAndResults) {
    QStringList seen;
    QString title;
    QStringList filters;
    SetFileDialogRunner([&](QFileDialog& dialog) {
        seen = dialog.selectedFiles();
        title = dialog.windowTitle();
        filters = dialog.nameFilters();
        return true;
    });
    const QString one = dir.filePath(QStringLiteral("one.png"));
    EXPECT_EQ(Q(get_open_filename_ext(S("Images (*.png)|*.png"), S("one.png"), S(dir.path()), S("Open"))), one);
    EXPECT_EQ(seen, QStringList{one});
    EXPECT_EQ(title, QStringLiteral("Open"));
    EXPECT_EQ(filters, QStringList{QStringLiteral("Images (*.png)")});

    // A name holding a "/" does not use the folder at all.
    const QString two = dir.filePath(QStringLiteral("two.png"));
    EXPECT_EQ(Q(get_save_filename_ext(S(""), S(two), S("/elsewhere"), S("Save"))), two);

    SetFileDialogRunner([&](QFileDialog& dialog) {
        dialog.selectFile(QStringLiteral("\"one.png\" \"two.png\""));
        return true;
    });
    const QStringList chosen = Q(get_open_filenames_ext(S(""), S(""), S(dir.path()), S("Several"))).split('\n');
    EXPECT_EQ(QSet<QString>(chosen.begin(), chosen.end()), (QSet<QString>{one, two}));
}

TEST_F(FileDialogs, TheFolderDialogShowsOnlyFolders) {
    bool folders = false;
    QString title;
    SetFileDialogRunner([&](QFileDialog& dialog) {
        folders = dialog.fileMode() == QFileDialog::Directory && dialog.testOption(QFileDialog::ShowDirsOnly);
        title = dialog.windowTitle();
        dialog.selectFile(dir.path());
        return true;
    });
    EXPECT_EQ(Q(get_open_folder(S("Pick a folder"))), dir.path());
    EXPECT_TRUE(folders);
    EXPECT_EQ(title, QStringLiteral("Pick a folder"));
    SetFileDialogRunner([](QFileDialog&) { return false; });
    EXPECT_EQ(Q(get_open_folder(S("Pick a folder"))), QString());
}

TEST_F(FileDialogs, ACancelledOrSkippedDialogGivesNothing) {
    SetFileDialogRunner([](QFileDialog&) { return false; });
    EXPECT_EQ(Q(get_open_filename_ext(S(""), S("one.png"), S(dir.path()), S("Open"))), QString());

    // Without a runner, a test run without dialogs logs the dialog and cancels it.
    SetFileDialogRunner(nullptr);
    qputenv("ZB_NO_FATAL_DIALOG", "1");
    LogCapture log;
    EXPECT_EQ(Q(get_save_filename_ext(S(""), S(""), S(dir.path()), S("Save the scene"))), QString());
    qunsetenv("ZB_NO_FATAL_DIALOG");
    EXPECT_EQ(log.Lines(), QStringList{QStringLiteral("File dialog skipped: Save the scene")});
}

}  // namespace
}  // namespace CppProject
