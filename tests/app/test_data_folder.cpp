// The data-folder rule: beside the program when it may write there, else the
// per-user application-data folder.
#include "runtime/app/data_folder.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

using namespace CppProject;

TEST(DataFolder, ProgramFolderWhenWritableElseTheUsersFolder) {
    QTemporaryDir program, user;
    EXPECT_EQ(UserRootFolder(program.path(), user.path()), program.path() + "/");
    // A folder the program cannot write into (here: one that cannot exist).
    EXPECT_EQ(UserRootFolder("/proc/self/no_such_folder", user.path() + "/"), user.path() + "/");
}
