// A game or mod archive opened read-only from memory, with its entries found
// by exact name. Used by one thread at a time.
#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>
#include <cstdint>

struct zip;

namespace CppProject {

class ZipArchiveReader {
  public:
    ZipArchiveReader() = default;
    ~ZipArchiveReader();
    ZipArchiveReader(const ZipArchiveReader&) = delete;
    ZipArchiveReader& operator=(const ZipArchiveReader&) = delete;

    bool IsOpen() const { return archive != nullptr; }
    // Whether an entry of exactly that name exists (case-sensitive).
    bool Contains(const QString& name) const { return index.contains(name); }
    // The whole entry into `bytes`; false when it is absent or not all of
    // its bytes could be read.
    bool Read(const QString& name, QByteArray& bytes) const;
    // Every entry name, in no defined order.
    QStringList Names() const { return index.keys(); }
    // Discards the archive (nothing is written) and lets the bytes go.
    void Close();

  private:
    friend bool mc_zip_open(ZipArchiveReader& reader, const QString& path, QString& error);

    QByteArray bytes;  // the archive reads from these for its whole life
    zip* archive = nullptr;
    QHash<QString, uint64_t> index;  // entry name -> entry index; a later duplicate wins
};

// Reads the whole file at `path` and opens it as a zip archive. On failure:
// false, the reader closed, and `error` one of "could not open <path>:
// <reason>" or "<path> is not a zip file (<reason>)".
bool mc_zip_open(ZipArchiveReader& reader, const QString& path, QString& error);

}  // namespace CppProject
