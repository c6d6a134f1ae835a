// The read-only zip archive reader over an archive held in memory.
#include "scripts/minecraft/setup/zip_reader.h"

#include <QFile>
#include <limits>
#include <zip.h>

namespace CppProject {

ZipArchiveReader::~ZipArchiveReader() { Close(); }

void ZipArchiveReader::Close() {
    if (archive) zip_discard(archive);
    archive = nullptr;
    index.clear();
    bytes.clear();
}

bool ZipArchiveReader::Read(const QString& name, QByteArray& out) const {
    const auto found = index.constFind(name);
    if (found == index.constEnd() || !archive) return false;
    zip_stat_t stat;
    zip_stat_init(&stat);
    if (zip_stat_index(archive, *found, 0, &stat) != 0 || !(stat.valid & ZIP_STAT_SIZE)) return false;
    if (stat.size > uint64_t(std::numeric_limits<int>::max())) return false;
    zip_file_t* file = zip_fopen_index(archive, *found, 0);
    if (!file) return false;
    out.resize(int(stat.size));
    const zip_int64_t read = stat.size == 0 ? 0 : zip_fread(file, out.data(), stat.size);
    zip_fclose(file);
    return read >= 0 && uint64_t(read) == stat.size;
}

bool mc_zip_open(ZipArchiveReader& reader, const QString& path, QString& error) {
    reader.Close();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        error = QStringLiteral("could not open ") + path + QStringLiteral(": ") + file.errorString();
        return false;
    }
    reader.bytes = file.readAll();

    zip_error_t zerr;
    zip_error_init(&zerr);
    zip_source_t* source = zip_source_buffer_create(reader.bytes.constData(), zip_uint64_t(reader.bytes.size()), 0, &zerr);
    zip_t* archive = source ? zip_open_from_source(source, ZIP_RDONLY, &zerr) : nullptr;
    if (source && !archive) zip_source_free(source);
    if (!archive) {
        error = path + QStringLiteral(" is not a zip file (") + QString::fromUtf8(zip_error_strerror(&zerr)) +
                QLatin1Char(')');
        zip_error_fini(&zerr);
        reader.bytes.clear();
        return false;
    }
    zip_error_fini(&zerr);
    reader.archive = archive;
    const zip_int64_t count = zip_get_num_entries(archive, 0);
    for (zip_int64_t i = 0; i < count; ++i)
        if (const char* name = zip_get_name(archive, zip_uint64_t(i), 0))
            reader.index.insert(QString::fromUtf8(name), uint64_t(i));
    return true;
}

}  // namespace CppProject
