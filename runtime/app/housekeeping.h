// Start-up housekeeping of user data: the first start copies the older
// product's per-user folder into this program's folder, once, through a side
// folder put in place by one rename, leaving the temporary entries behind.
#pragma once

#include <QString>
#include <cstdint>

namespace CppProject {

struct UserDataMigration {
    bool copied = false;             // the new folder was put in place
    int64_t filesCopied = 0;
    int64_t temporaryFilesLeft = 0;  // temporary files found and not copied
    QString errorText;               // why an attempt failed; empty otherwise
};

// This program's writable per-user application-data folder, cleaned.
QString UserDataFolder();
// The sibling of UserDataFolder named "Zorbite".
QString OldUserDataFolder();
// Copies `from` into `to` when `to` does not exist and `from` is a folder;
// the older folder is only read. See the outcome's fields.
UserDataMigration MigrateUserData(const QString& from, const QString& to);
// Whether a path relative to the older folder ("/" separated) is a temporary
// entry: below one of the four temporary folders, or one of the temporary
// files at the top level (letter case ignored).
bool IsTemporaryEntry(const QString& relative);

}  // namespace CppProject
