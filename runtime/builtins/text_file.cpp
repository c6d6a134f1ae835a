// Text files as assets: opening for reading, writing and appending, reading
// line by line and writing through the stream. Text is UTF-8 whatever the
// locale; a byte-order mark of another Unicode form is still honoured.
#include "runtime/builtins/text_file.h"

#include "runtime/log/log.h"
#include "runtime/builtins/file_builtins.h"

namespace CppProject {

TextFile::TextFile(std::unique_ptr<QFile> file, bool read)
    : Asset(AssetKind::TextFile, 0), device(std::move(file)) {
    stream = std::make_unique<QTextStream>(device.get());
    stream->setCodec("UTF-8");
    stream->setGenerateByteOrderMark(false);
    if (read) lines = stream->readAll().split(QLatin1Char('\n'), Qt::KeepEmptyParts);
}

TextFile::~TextFile() {
    stream.reset();
    device.reset();
}

namespace {

TextFile* FindTextFile(const VarType& id) {
    if (id.type != VarType::TReal && id.type != VarType::TInteger) return nullptr;
    return static_cast<TextFile*>(Asset::FindValue(id, AssetKey(AssetKind::TextFile)));
}

int64_t OpenText(const QString& path, QIODevice::OpenMode mode, bool read) {
    auto device = std::make_unique<QFile>(path);
    if (!device->open(mode | QIODevice::Text)) return -1;
    return (new TextFile(std::move(device), read))->id;
}

}  // namespace

int64_t file_text_open_read(StringType path) { return OpenText(path.ToQString(), QIODevice::ReadOnly, true); }

int64_t file_text_open_write(StringType path) {
    const QString fileName = path.ToQString();
    FileMakeWritable(fileName);
    auto device = std::make_unique<QFile>(fileName);
    if (!device->open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text)) {
        LogWarningAt(QStringLiteral("Could not open file ") + fileName + QStringLiteral(": ") + device->errorString(),
                     "CppProject::file_text_open_write", __LINE__);
        return -1;
    }
    return (new TextFile(std::move(device), false))->id;
}

int64_t file_text_open_append(StringType path) {
    return OpenText(path.ToQString(), QIODevice::WriteOnly | QIODevice::Append, false);
}

void file_text_close(const VarType& id) { delete FindTextFile(id); }

bool file_text_eof(const VarType& id) {
    const TextFile* file = FindTextFile(id);
    return file && file->lineIndex >= file->lines.size();
}

StringType file_text_readln(const VarType& id) {
    TextFile* file = FindTextFile(id);
    if (!file || file->lineIndex >= file->lines.size()) return StringType();
    const QString& line = file->lines[int(file->lineIndex)];
    ++file->lineIndex;
    file->column = 0;
    return StringType::FromQString(line);
}

StringType file_text_read_string(const VarType& id) {
    TextFile* file = FindTextFile(id);
    if (!file || file->lineIndex >= file->lines.size()) return StringType();
    const QString& line = file->lines[int(file->lineIndex)];
    const int64_t from = std::min<int64_t>(file->column, line.size());
    file->column = line.size();
    return StringType::FromQString(line.mid(int(from)));
}

int64_t file_text_write_string(const VarType& id, StringType text) {
    if (TextFile* file = FindTextFile(id)) *file->stream << *text.QStrPtr();
    return 0;
}

int64_t file_text_writeln(const VarType& id) {
    if (TextFile* file = FindTextFile(id)) *file->stream << QLatin1Char('\n');
    return 0;
}

}  // namespace CppProject
