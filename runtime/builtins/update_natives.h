// The natives of self-update: laying an extracted release over the
// installation with roll-back, tidying after an earlier update, starting the
// new program and verifying the signature of a manifest entry.
#pragma once

#include "runtime/core/string_type.h"

#include <QByteArray>
#include <QString>
#include <cstdint>

namespace CppProject {

// The suffix given to installed files an update replaces.
inline constexpr const char* UpdateOldSuffix = ".tav-update-old";

// Lays every file of the update folder over the installation, keeping the
// user's data. Empty on success; otherwise one English sentence, and the
// installation is as it was (a half-written copy is removed before the
// original is put back).
StringType update_apply_files(StringType updateFolder, StringType installFolder, StringType backupFolder,
                              StringType projectsFolder);
// Deletes every file under the folder whose name ends in ".tav-update-old"
// (any case); the number deleted.
int64_t update_remove_old(StringType folder);
// Deletes the libraries of old versions from installFolder + "/Data/Libraries/";
// the number deleted.
int64_t legacy_libraries_remove(StringType installFolder);
// Starts the executable detached, without arguments, in the working folder.
bool update_start_program(StringType executable, StringType workingFolder);
// True only when the signature (128 hexadecimal digits: raw r then s) is an
// ECDSA P-256 signature of the SHA-256 of the message's UTF-8 bytes by the
// publisher's key.
bool update_sig_verify(StringType message, StringType signatureHex);

// The check behind update_sig_verify with any public key in the 72-byte blob
// form ("ECS1" magic, key length 32, both little-endian 32-bit, then X and Y
// big-endian). False for a malformed key or signature.
bool UpdateSignatureVerifies(const QString& message, const QString& signatureHex, const QByteArray& publicKeyBlob);

// The publisher's public key, in the blob form above: the override when one
// is set, else the point the build names (ZB_UPDATE_PUBLIC_KEY), else the
// point built into the program.
QByteArray UpdatePublisherKey();
// A key that takes the place of the publisher's (tests sign with their own
// pair); empty gives the publisher's back.
QByteArray& UpdatePublisherKeyOverride();

// Whether a path relative to the update folder is user data an update never
// installs (folders projects, skins, schematics, backups at the top; the
// settings, recents, languages and log files anywhere; watermark and sound
// start/done files). Case is ignored.
bool UpdateIsKeptUserData(const QString& relativePath);

}  // namespace CppProject
