// Files for the tests of the utility scripts: whole files and zip archives
// written in one call.
#pragma once

#include <QByteArray>
#include <QString>
#include <vector>

namespace CppProject::Testing {

// Writes the bytes, making the folders on the way.
void WriteFile(const QString& path, const QByteArray& bytes);
// The file's bytes; "<missing>" when it cannot be read.
QByteArray ReadFile(const QString& path);
QString Sha256Hex(const QByteArray& bytes);

// A zip archive of (name, bytes, Unix mode) entries; mode 0 records none.
struct ZipEntry {
    QString name;
    QByteArray bytes;
    unsigned mode = 0;
};
void WriteZip(const QString& path, const std::vector<ZipEntry>& entries);

}  // namespace CppProject::Testing
