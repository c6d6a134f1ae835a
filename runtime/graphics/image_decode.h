// The one front through which every image is read from disk or memory: Qt's
// readers behind size checks of our own, and readers of DirectDraw Surface
// and Truevision TGA files.
#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>

namespace CppProject {

// Reads the file whole and decodes it with LoadImageData (the path as name).
// A file that cannot be opened gives a null image.
QImage LoadImageFile(const QString& path);

// Decodes bytes: "DDS " files by LoadDds alone; otherwise Qt's readers, and
// when they fail LoadTga, but only when name is empty or ends in ".tga" or
// ".tpic" (any case). Every failure is a null image; nothing is logged.
// Before Qt allocates anything, the size a PNG or JPEG header declares is
// checked against what its compressed data can possibly hold, and a file cut
// off before its end marker is refused; an icon or cursor whose directory
// points past the end of the data is refused too.
QImage LoadImageData(const QByteArray& bytes, const QString& name = QString());

// DDS (BC1 to BC5, DX10 byte formats, uncompressed bit masks) and TGA (types
// 1-3 and 9-11) readers; ARGB32 results, null on any refusal.
QImage LoadDds(const QByteArray& bytes);
QImage LoadTga(const QByteArray& bytes);

}  // namespace CppProject
