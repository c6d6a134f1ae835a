// Update installation: copy with roll-back, old-file tidying, program start
// and ECDSA P-256 signature checks through OpenSSL.
#include "runtime/builtins/update_natives.h"

#include "runtime/log/log.h"

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStringList>
#include <QVector>

#include <openssl/bn.h>
#include <openssl/core_names.h>
#include <openssl/ecdsa.h>
#include <openssl/evp.h>
#include <openssl/param_build.h>

#include <memory>

namespace CppProject {

namespace {

constexpr int SignatureBytes = 64;
constexpr int KeyBlobBytes = 72;
constexpr uint32_t EcdsaP256PublicMagic = 0x31534345;  // "ECS1"

// The public point of the release signer: X then Y, big-endian.
constexpr unsigned char PublisherPoint[64] = {
    0x88, 0xd5, 0x35, 0x59, 0xfa, 0xc1, 0x80, 0x3c, 0xbc, 0xb9, 0x0f, 0xd4, 0x25, 0xe4, 0xda, 0xf7,
    0x00, 0xed, 0x65, 0x10, 0xf7, 0x33, 0x29, 0xac, 0x20, 0x95, 0xad, 0xec, 0xf8, 0xc5, 0x9c, 0xc8,
    0x2c, 0x0e, 0xd5, 0x68, 0x45, 0xbd, 0x96, 0x03, 0x85, 0x35, 0x09, 0x85, 0x16, 0xd8, 0x26, 0x0a,
    0x14, 0x55, 0x83, 0xea, 0x27, 0xad, 0x1f, 0xa9, 0x0a, 0x33, 0x25, 0xc7, 0xb6, 0x08, 0xc7, 0x45};

uint32_t ReadLe32(const QByteArray& bytes, int at) {
    return uint32_t(uint8_t(bytes[at])) | uint32_t(uint8_t(bytes[at + 1])) << 8 |
           uint32_t(uint8_t(bytes[at + 2])) << 16 | uint32_t(uint8_t(bytes[at + 3])) << 24;
}

struct PkeyFree { void operator()(EVP_PKEY* p) const { EVP_PKEY_free(p); } };
struct PkeyCtxFree { void operator()(EVP_PKEY_CTX* p) const { EVP_PKEY_CTX_free(p); } };
struct MdCtxFree { void operator()(EVP_MD_CTX* p) const { EVP_MD_CTX_free(p); } };
struct SigFree { void operator()(ECDSA_SIG* p) const { ECDSA_SIG_free(p); } };
struct ParamFree { void operator()(OSSL_PARAM* p) const { OSSL_PARAM_free(p); } };
struct ParamBldFree { void operator()(OSSL_PARAM_BLD* p) const { OSSL_PARAM_BLD_free(p); } };

// The key of a blob, or null when the blob is not a P-256 public key blob or
// the point is not on the curve.
std::unique_ptr<EVP_PKEY, PkeyFree> KeyFromBlob(const QByteArray& blob) {
    if (blob.size() != KeyBlobBytes || ReadLe32(blob, 0) != EcdsaP256PublicMagic || ReadLe32(blob, 4) != 32)
        return nullptr;
    unsigned char point[65];
    point[0] = 0x04;  // uncompressed
    memcpy(point + 1, blob.constData() + 8, 64);
    std::unique_ptr<OSSL_PARAM_BLD, ParamBldFree> build(OSSL_PARAM_BLD_new());
    if (!build || !OSSL_PARAM_BLD_push_utf8_string(build.get(), OSSL_PKEY_PARAM_GROUP_NAME, "prime256v1", 0) ||
        !OSSL_PARAM_BLD_push_octet_string(build.get(), OSSL_PKEY_PARAM_PUB_KEY, point, sizeof point))
        return nullptr;
    std::unique_ptr<OSSL_PARAM, ParamFree> params(OSSL_PARAM_BLD_to_param(build.get()));
    std::unique_ptr<EVP_PKEY_CTX, PkeyCtxFree> ctx(EVP_PKEY_CTX_new_from_name(nullptr, "EC", nullptr));
    if (!params || !ctx || EVP_PKEY_fromdata_init(ctx.get()) != 1) return nullptr;
    EVP_PKEY* key = nullptr;
    if (EVP_PKEY_fromdata(ctx.get(), &key, EVP_PKEY_PUBLIC_KEY, params.get()) != 1) return nullptr;
    std::unique_ptr<EVP_PKEY, PkeyFree> owned(key);
    // fromdata does not insist that the point lies on the curve.
    std::unique_ptr<EVP_PKEY_CTX, PkeyCtxFree> check(EVP_PKEY_CTX_new(key, nullptr));
    if (!check || EVP_PKEY_public_check(check.get()) != 1) return nullptr;
    return owned;
}

// The DER form OpenSSL verifies, from the raw 64-byte r || s.
QByteArray DerFromRaw(const QByteArray& raw) {
    std::unique_ptr<ECDSA_SIG, SigFree> sig(ECDSA_SIG_new());
    if (!sig) return {};
    BIGNUM* r = BN_bin2bn(reinterpret_cast<const unsigned char*>(raw.constData()), 32, nullptr);
    BIGNUM* s = BN_bin2bn(reinterpret_cast<const unsigned char*>(raw.constData()) + 32, 32, nullptr);
    if (!r || !s || ECDSA_SIG_set0(sig.get(), r, s) != 1) {
        BN_free(r);
        BN_free(s);
        return {};
    }
    unsigned char* der = nullptr;
    const int length = i2d_ECDSA_SIG(sig.get(), &der);
    if (length <= 0) return {};
    QByteArray out(reinterpret_cast<const char*>(der), length);
    OPENSSL_free(der);
    return out;
}

// A folder's files (hidden ones included) at every depth.
QStringList FilesUnder(const QString& folder) {
    QStringList files;
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext()) files << it.next();
    return files;
}

// Copies a file over whatever is at the target; a partial target is removed.
bool CopyFileOver(const QString& from, const QString& to) {
    if (QFileInfo::exists(to) && !QFile::remove(to)) return false;
    if (QFile::copy(from, to)) return true;
    QFile::remove(to);
    return false;
}

// Copies every file of a folder to the same relative path under the target;
// a missing source counts as copied.
bool CopyFolder(const QString& from, const QString& to) {
    if (!QFileInfo(from).isDir()) return true;
    const QDir source(from);
    for (const QString& file : FilesUnder(from)) {
        const QString target = to + "/" + source.relativeFilePath(file);
        QDir().mkpath(QFileInfo(target).absolutePath());
        if (!CopyFileOver(file, target)) return false;
    }
    return true;
}

// The backup of the user's data; false at the first file that fails.
bool MakeBackup(const QString& install, const QString& backup, const QString& projects) {
    bool ok = true;
    if (!projects.isEmpty()) ok = CopyFolder(projects, backup + "/Projects");
    if (ok) ok = CopyFolder(install + "/Skins", backup + "/Skins");
    if (ok) ok = CopyFolder(install + "/Schematics", backup + "/Schematics");
    QDir().mkpath(backup + "/Data");
    for (const char* name : {"settings.zbdata", "recent.zbdata", "languages.zbdata"}) {
        const QString source = install + "/Data/" + name;
        if (!QFileInfo::exists(source)) continue;
        const QString target = backup + "/Data/" + name;
        QFile::remove(target);
        if (ok) ok = QFile::copy(source, target);
    }
    return ok;
}

}  // namespace

bool UpdateIsKeptUserData(const QString& relativePath) {
    const QStringList segments = relativePath.split('/', Qt::SkipEmptyParts);
    if (segments.isEmpty()) return false;
    if (segments.size() > 1) {
        const QString top = segments.first().toLower();
        if (top == "projects" || top == "skins" || top == "schematics" || top == "backups") return true;
    }
    const QString name = segments.last().toLower();
    if (name == "settings.zbdata" || name == "recent.zbdata" || name == "languages.zbdata" || name == "log.txt")
        return true;
    return name.startsWith("watermark.") || name.startsWith("sound_startup.") || name.startsWith("sound_done.");
}

StringType update_apply_files(StringType updateFolder, StringType installFolder, StringType backupFolder,
                              StringType projectsFolder) {
    const QString update = QDir::cleanPath(updateFolder.ToQString());
    const QString install = QDir::cleanPath(installFolder.ToQString());
    const QString backup = backupFolder.ToQString().isEmpty() ? QString() : QDir::cleanPath(backupFolder.ToQString());
    const QString projects =
        projectsFolder.ToQString().isEmpty() ? QString() : QDir::cleanPath(projectsFolder.ToQString());

    if (!QFileInfo(update).isDir()) return StringType::FromQString("no update files in " + update);
    if (!backup.isEmpty()) {
        if (!QDir().mkpath(backup)) return StringType::FromQString("could not make " + backup);
        if (!MakeBackup(install, backup, projects))
            return StringType::FromQString("the backup to " + backup + " could not be made, nothing was installed");
    }

    QStringList renamed, copied;
    // Puts the installation back as it was; a restore that fails is logged,
    // since the caller's message names only the first failure.
    auto rollBack = [&] {
        for (const QString& path : copied)
            if (!QFile::remove(path))
                LogWarningAt("Could not remove the installed " + path, "CppProject::update_apply_files", __LINE__);
        for (const QString& path : renamed) {
            const QString old = path + UpdateOldSuffix;
            if (!QFile::rename(old, path))
                LogWarningAt("Could not restore " + path + " from " + old, "CppProject::update_apply_files", __LINE__);
        }
    };

    const QDir source(update);
    for (const QString& file : FilesUnder(update)) {
        const QString relative = source.relativeFilePath(file);
        if (UpdateIsKeptUserData(relative)) continue;
        const QString destination = install + "/" + relative;
        QDir().mkpath(QFileInfo(destination).absolutePath());
        if (QFileInfo::exists(destination) || QFileInfo(destination).isSymLink()) {
            const QString old = destination + UpdateOldSuffix;
            QFile::remove(old);
            if (!QFile::rename(destination, old)) {
                rollBack();
                return StringType::FromQString("could not replace " + destination);
            }
            renamed << destination;
        }
        if (!QFile::copy(file, destination)) {
            // Whatever a failed copy left at the destination would block the
            // original's way back (a rename never replaces a file).
            QFile::remove(destination);
            rollBack();
            return StringType::FromQString("could not copy " + relative);
        }
        copied << destination;
    }
    return StringType();
}

int64_t update_remove_old(StringType folder) {
    int64_t removed = 0;
    for (const QString& file : FilesUnder(folder.ToQString()))
        if (file.endsWith(UpdateOldSuffix, Qt::CaseInsensitive) && QFile::remove(file)) ++removed;
    return removed;
}

int64_t legacy_libraries_remove(StringType installFolder) {
    int64_t removed = 0;
    const QString folder = QDir::cleanPath(installFolder.ToQString()) + "/Data/Libraries/";
    for (const char* name : {"movie.dll", "file.dll", "window.dll"}) {
        const QString path = folder + name;
        if (!QFileInfo(path).isFile()) continue;
        if (QFile::remove(path)) {
            LogWrite("Removed the unused old library: " + path);
            ++removed;
        } else {
            LogWrite("Could not remove the unused old library: " + path);
        }
    }
    return removed;
}

bool update_start_program(StringType executable, StringType workingFolder) {
    return QProcess::startDetached(executable.ToQString(), QStringList(), workingFolder.ToQString());
}

bool UpdateSignatureVerifies(const QString& message, const QString& signatureHex, const QByteArray& publicKeyBlob) {
    const QByteArray raw = QByteArray::fromHex(signatureHex.toLatin1());
    if (raw.size() != SignatureBytes) return false;
    const auto key = KeyFromBlob(publicKeyBlob);
    if (!key) return false;
    const QByteArray der = DerFromRaw(raw);
    if (der.isEmpty()) return false;
    std::unique_ptr<EVP_MD_CTX, MdCtxFree> md(EVP_MD_CTX_new());
    if (!md || EVP_DigestVerifyInit(md.get(), nullptr, EVP_sha256(), nullptr, key.get()) != 1) return false;
    const QByteArray text = message.toUtf8();
    return EVP_DigestVerify(md.get(), reinterpret_cast<const unsigned char*>(der.constData()), size_t(der.size()),
                            reinterpret_cast<const unsigned char*>(text.constData()), size_t(text.size())) == 1;
}

QByteArray& UpdatePublisherKeyOverride() {
    static QByteArray key;
    return key;
}

QByteArray UpdatePublisherKey() {
    if (!UpdatePublisherKeyOverride().isEmpty()) return UpdatePublisherKeyOverride();
    QByteArray blob(8, '\0');
    for (int i = 0; i < 4; ++i) blob[i] = char((EcdsaP256PublicMagic >> (8 * i)) & 0xff);
    blob[4] = 32;
#ifdef ZB_UPDATE_PUBLIC_KEY
    // The build names the publisher's point (128 hex digits, X then Y).
    const QByteArray point = QByteArray::fromHex(ZB_UPDATE_PUBLIC_KEY);
    if (point.size() == 64) return blob + point;
#endif
    blob.append(reinterpret_cast<const char*>(PublisherPoint), sizeof PublisherPoint);
    return blob;
}

bool update_sig_verify(StringType message, StringType signatureHex) {
    return UpdateSignatureVerifies(message.ToQString(), signatureHex.ToQString(), UpdatePublisherKey());
}

}  // namespace CppProject
