// TextFile: the asset of one open text file, read whole into lines when
// opened for reading, written through a UTF-8 stream otherwise.
#pragma once

#include "runtime/core/asset.h"

#include <QFile>
#include <QStringList>
#include <QTextStream>
#include <cstdint>
#include <memory>

namespace CppProject {

class TextFile : public Asset {
  public:
    // Takes over an opened device; reads and splits it when `read` is set.
    TextFile(std::unique_ptr<QFile> device, bool read);
    // Deletes the stream first (flushing what is written), then the device.
    ~TextFile() override;

    std::unique_ptr<QFile> device;
    std::unique_ptr<QTextStream> stream;
    QStringList lines;      // the file split at every "\n"; empty unless opened for reading
    int64_t lineIndex = 0;  // the next line to read
    int64_t column = 0;     // read position inside the current line
};

}  // namespace CppProject
