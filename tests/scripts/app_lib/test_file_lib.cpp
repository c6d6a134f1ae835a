// File and folder helpers, file names and archives over a temporary folder.
#include "scripts/app/lib/file_lib.h"
#include "tests/scripts/app_lib/test_files.h"

#include "runtime/app/shell_globals.h"
#include "runtime/core/arr_type.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace CppProject {
namespace Testing {
namespace {

VarType S(const QString& text) { return VarType(StringType::FromQString(text)); }

class FileLib : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(root.isValid());
        temporary_directory = StringType::FromQString(Temp());
        QDir().mkpath(Temp());
    }
    void TearDown() override { temporary_directory = StringType(); }
    QString Temp() const { return root.path() + "/temp/"; }
    QString Path(const QString& name) const { return root.path() + "/" + name; }
    QTemporaryDir root;
};

TEST_F(FileLib, GuardedWrappersRefuseEmptyAndSamePaths) {
    WriteFile(Path("a.txt"), "a");
    EXPECT_EQ(file_exists_lib(S("")), 0);
    EXPECT_EQ(directory_exists_lib(S("")), 0);
    EXPECT_EQ(file_exists_lib(S(root.path())), 1) << "a folder counts as existing";
    EXPECT_EQ(file_copy_lib(S(Path("a.txt")), S(Path("a.txt"))), 0);
    EXPECT_EQ(file_rename_lib(S(""), S(Path("b.txt"))), 0);
    EXPECT_EQ(file_rename_lib(S(Path("a.txt")), S(Path("a.txt"))), 0);
    EXPECT_EQ(ReadFile(Path("a.txt")), "a");
}

TEST_F(FileLib, CopyingLeavesTheSourceAsItWas) {
    WriteFile(Path("ro.txt"), "kept");
    QFile::setPermissions(Path("ro.txt"), QFile::ReadOwner);
    EXPECT_EQ(file_copy_lib(S(Path("ro.txt")), S(Path("copy.txt"))), 1);
    EXPECT_EQ(ReadFile(Path("copy.txt")), "kept");
    EXPECT_EQ(QFileInfo(Path("ro.txt")).permissions() & QFile::WriteOwner, 0) << "the source was made writable";
}

TEST_F(FileLib, FindingFilesComparesWholeExtensions) {
    QDir().mkpath(Path("f/d.png"));
    for (const char* name : {"a.png", "b.PNG", "c", "s.zbproject", "t.z", "u.zbproj"}) WriteFile(Path("f/") + name, "x");
    const QString folder = Path("f/");
    auto found = [&](const char* list) {
        QSet<QString> names;
        const ArrType a = file_find(S(folder), VarType(list));
        for (int64_t i = 0; i < a.length; ++i) names << a.data[i].ToStr().ToQString().mid(folder.size());
        return names;
    };
    EXPECT_EQ(found(".png"), QSet<QString>({"a.png"}));
    EXPECT_EQ(found(".zbproject;"), QSet<QString>({"s.zbproject"})) << ".zbproj is no piece of a listed extension";
    EXPECT_EQ(found(".zbproj;.z"), QSet<QString>({"u.zbproj", "t.z"}));
    EXPECT_EQ(file_find_single(S(Path("none/")), VarType(".png")).ToQString(), "");
}

TEST_F(FileLib, TextContentsAndFolderNames) {
    WriteFile(Path("two.txt"), "x\ny");
    WriteFile(Path("empty.txt"), "");
    EXPECT_EQ(file_text_contents(S(Path("two.txt"))).ToQString(), "x\ny");
    EXPECT_EQ(file_text_contents(S(Path("empty.txt"))).ToQString(), "");
    EXPECT_EQ(file_text_contents(S(Path("missing.txt"))).ToQString(), "");
    const struct {
        const char* path;
        const char* name;
    } cases[] = {{"C:/Work/Scene/scene.zbproject", "Scene/"}, {"C:/Work/Scene/", "Scene/"}, {"C:/Work/Scene", "Work/"}};
    for (const auto& c : cases) EXPECT_EQ(directory_name(VarType(c.path)).ToQString(), c.name) << c.path;
}

TEST(FileNames, ValidNamesNewExtensionsAndUniqueNames) {
    const struct {
        QString in, out;
    } valid[] = {{"a/b:c", "a_b_c"},       {"/\\:*?\"<>|", "_________"}, {"My Scene  ", "My Scene"}, {"   ", ""},
                 {" lead", " lead"},      {"Scene.", "Scene."},          {".", ""},                  {"..", ""},
                 {"a\nb\x01", "a_b_"},    {QString(300, 'x'), QString(255, 'x')},
                 {QString(200, QChar(0xE9)), QString(127, QChar(0xE9))}};
    for (const auto& c : valid) EXPECT_EQ(filename_get_valid(S(c.in)).ToQString(), c.out) << c.in.toStdString();

    const struct {
        const char *path, *ext, *out;
    } exts[] = {{"C:/a/b.c.jpg", ".png", "C:/a/b.c.png"}, {"C:/a.d/file", ".png", "C:/a.d/file.png"},
                {"C:\\a.d\\file", ".png", "C:\\a.d\\file.png"}, {"name", ".png", "name.png"},
                {".hidden", ".png", ".png"},                 {"photo.jpg", "", "photo"}};
    for (const auto& c : exts) EXPECT_EQ(filename_new_ext(VarType(c.path), VarType(c.ext)).ToQString(), c.out) << c.path;

    QTemporaryDir dir;
    const QString p = dir.path() + "/";
    EXPECT_EQ(filename_get_unique(S(p + "a.png")).ToQString(), p + "a.png");
    WriteFile(p + "a.png", "1");
    WriteFile(p + "a (2).png", "2");
    WriteFile(p + "archive.tar.gz", "3");
    WriteFile(p + "README", "4");
    EXPECT_EQ(filename_get_unique(S(p + "a.png")).ToQString(), p + "a (3).png");
    EXPECT_EQ(filename_get_unique(S(p + "archive.tar.gz")).ToQString(), p + "archive.tar (2).gz");
    EXPECT_EQ(filename_get_unique(S(p + "README")).ToQString(), p + "README (2)");
}

TEST_F(FileLib, ExtractionFindsTheWantedFileAndEmptiesOnlyItsOwnFolder) {
    WriteZip(Path("castle.zip"), {{"castle/inner.zbproject", "inner"},
                                  {"top.zbproject", "top"},
                                  {"obj.zbobject", "object"}});
    EXPECT_EQ(unzip_asset(S(Path("castle.zip"))).ToQString(), Temp() + "unzip/top.zbproject");
    WriteZip(Path("pack.zip"), {{"pack/thing.zbobject", "object"}, {"readme.txt", "r"}});
    EXPECT_EQ(unzip_asset(S(Path("pack.zip"))).ToQString(), Temp() + "unzip/pack/thing.zbobject");
    EXPECT_FALSE(QFile::exists(Temp() + "unzip/top.zbproject")) << "the earlier archive's files are gone";

    WriteZip(Path("rp.zip"), {{"assets/minecraft/models/block/b.json", "b"}, {"assets/minecraft/models/item/i.json", "i"}});
    EXPECT_EQ(unzip_model(S(Path("rp.zip"))).ToQString(), Temp() + "unzip/assets/minecraft/models/item/i.json");
    WriteZip(Path("m.zip"), {{"assets/minecraft/models/item/i.json", "i"}, {"top.json", "t"}});
    EXPECT_EQ(unzip_model(S(Path("m.zip"))).ToQString(), Temp() + "unzip/top.json");
    EXPECT_EQ(unzip_asset(S(Path("missing.zip"))).ToQString(), "");

    // A folder outside the temporary folder is extracted into, never emptied.
    WriteFile(Path("mine/keep.txt"), "mine");
    WriteZip(Path("one.zip"), {{"new.txt", "new"}});
    EXPECT_EQ(unzip(S(Path("one.zip")), S(Path("mine"))), 1);
    EXPECT_EQ(ReadFile(Path("mine/keep.txt")), "mine");
    EXPECT_EQ(ReadFile(Path("mine/new.txt")), "new");
    EXPECT_EQ(unzip(S(Path("missing.zip")), S(Temp() + "x/")), -1);
}

}  // namespace
}  // namespace Testing
}  // namespace CppProject
