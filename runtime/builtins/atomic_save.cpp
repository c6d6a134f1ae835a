// file_save_atomic: the buffer goes to a temporary file beside the target,
// which replaces the target only once every byte is written. There is no
// direct-write fallback: when no temporary file can be made or it cannot
// replace the target, the call fails and the target keeps its old content.
#include "runtime/builtins/atomic_save.h"

#include "runtime/log/log.h"
#include "runtime/builtins/file_builtins.h"
#include "runtime/builtins/json_builtins.h"
#include "runtime/core/buffer.h"
#include "runtime/core/script_adapter.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace CppProject {

namespace {

SaveCutOffSource cutOffSource = nullptr;

constexpr const char* SaveFunction = "CppProject::file_save_atomic";

}  // namespace

SaveCutOffSource SetSaveCutOffSource(SaveCutOffSource source) {
    const SaveCutOffSource previous = cutOffSource;
    cutOffSource = source;
    return previous;
}

bool file_save_atomic(const VarType& bufferId, StringType path, bool keepBefore) {
    const QString fileName = path.ToQString();
    JsonRepairCounters& counters = JsonCounters();
    const int64_t notNumbers = counters.notNumbersWritten;
    counters.notNumbersWritten = 0;
    if (notNumbers >= 1)
        LogWrite(QStringLiteral("Saving ") + fileName + QStringLiteral(": ") + QString::number(notNumbers) +
                 QStringLiteral(" values that were not numbers were written as 0"));

    if (bufferId.type != VarType::TReal && bufferId.type != VarType::TInteger) return false;
    const Buffer* buffer = static_cast<const Buffer*>(Asset::FindValue(bufferId, AssetKey(AssetKind::Buffer)));
    if (!buffer) return false;

    // The replacement keeps the target's mode; a read-only target first gets
    // its owner's write bit, as every file written in place does.
    FileMakeWritable(fileName);
    QSaveFile file(fileName);
    file.setDirectWriteFallback(false);
    if (!file.open(QIODevice::WriteOnly)) {
        LogWarningAt(QStringLiteral("Could not save ") + fileName + QStringLiteral(": ") + file.errorString(),
                     SaveFunction, __LINE__);
        return false;
    }

    const int64_t size = buffer->Size();
    const char* bytes = reinterpret_cast<const char*>(buffer->bytes.data);
    if (cutOffSource && cutOffSource()) {
        file.write(bytes, size / 2);
        file.cancelWriting();
        file.commit();
        LogWrite(QStringLiteral("Save of ") + fileName + QStringLiteral(" cut off halfway (self-test)"));
        return false;
    }

    const int64_t written = size > 0 ? file.write(bytes, size) : 0;
    if (written < size) {
        LogWarningAt(QStringLiteral("Could not write ") + fileName + QStringLiteral(": ") + file.errorString(),
                     SaveFunction, __LINE__);
        file.cancelWriting();
        file.commit();
        return false;
    }

    const QFileInfo target(fileName);
    if (keepBefore && target.exists() && target.size() > 0) {
        const QString backup = fileName + QStringLiteral(".backup0");
        if (QFileInfo::exists(backup)) {
            FileMakeWritable(backup);
            QFile::remove(backup);
        }
        if (!QFile::copy(fileName, backup)) LogWrite(QStringLiteral("Could not keep the file before as ") + backup);
    }

    if (!file.commit()) {
        LogWarningAt(QStringLiteral("Could not save ") + fileName + QStringLiteral(": ") + file.errorString(),
                     SaveFunction, __LINE__);
        return false;
    }
    FileMakeWritable(fileName);
    return true;
}

ZB_SCRIPT(file_save_atomic, false);

}  // namespace CppProject
