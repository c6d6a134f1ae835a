// The game's saves folder follows the user's home folder, installed game or not.
#include "runtime/core/string_type.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cstdlib>

namespace CppProject {
StringType world_import_get_saves_dir();
namespace {

TEST(WorldImportSavesDir, IsTheGamesFolderInTheHomeFolder) {
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    const QByteArray kept = qgetenv("HOME");
    qputenv("HOME", QFile::encodeName(home.path()));
    const QString saves = world_import_get_saves_dir().ToQString();
    qputenv("HOME", kept);
    EXPECT_EQ(saves, home.path() + QStringLiteral("/.minecraft/saves"));
}

}  // namespace
}  // namespace CppProject
