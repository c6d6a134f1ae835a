// A project-like JSON document of about 50 MB (timelines with value maps and
// keyframes, number arrays, texts): loading it, repairing a copy cut off
// near its end, and writing it with the writer natives plus the atomic save.
#include "runtime/log/log.h"
#include "runtime/builtins/atomic_save.h"
#include "runtime/builtins/json_builtins.h"
#include "runtime/core/buffer.h"
#include "runtime/core/map.h"
#include "runtime/core/string_literal.h"
#include "runtime/core/string_table.h"

#include <QFile>
#include <QTemporaryDir>
#include <QThread>
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

using namespace CppProject;

namespace {

constexpr int kTimelines = 5200;
constexpr int kKeyframes = 40;
const char* const kValueNames[] = {"POS_X", "POS_Y", "POS_Z", "ROT_X", "ROT_Y", "ROT_Z",
                                   "SCA_X", "SCA_Y", "SCA_Z", "ALPHA", "BEND_ANGLE_X", "RGB_ADD"};

void EnsureMainTable() {
    if (StringType::Table::Main()) return;
    StringType::Table::AddThread(QThread::currentThread());
    InternLiteralTable();
    LogSetFolder(QDir::tempPath() + QStringLiteral("/zb-bench-json-log"));
}

// The writer's structure bytes (the scripts' part of the writer).
void Raw(const char* text) { JsonAppendBytes(text, int64_t(std::strlen(text))); }

// Values the scripts hand over as interned texts.
struct Texts {
    std::vector<StringType> names, keys, ids, frames;
    Texts() {
        for (const char* n : kValueNames) names.push_back(StringType::FromCStr(n));
        for (const char* k : {"id", "name", "type", "parent", "values", "keyframes", "color", "format", "created_in",
                              "timelines", "bodypart"})
            keys.push_back(StringType::FromCStr(k));
        for (int t = 0; t < kTimelines; ++t)
            ids.push_back(StringType::FromQString(QStringLiteral("T%1X").arg(t, 14, 36, QLatin1Char('0')).toUpper()));
        for (int f = 0; f < kKeyframes; ++f) frames.push_back(StringType::FromQString(QString::number(f * 12)));
    }
};

void Key(const StringType& key) {
    json_write_string(key);
    Raw(": ");
}

// Writes the whole document into the output buffer, as the writer scripts do.
void WriteProject(const Texts& t) {
    ArrType color;
    for (double c : {0.25, 0.5, 1.0}) color.Push(VarType(c));
    const VarType colorValue(color);
    Raw("{\n\t");
    Key(t.keys[7]);
    json_write_number(35);
    Raw(",\n\t");
    Key(t.keys[8]);
    json_write_string(StringType::FromCStr("bench"));
    Raw(",\n\t");
    Key(t.keys[9]);
    Raw("[\n");
    for (int i = 0; i < kTimelines; ++i) {
        Raw(i ? ",\n\t\t{\n\t\t\t" : "\t\t{\n\t\t\t");
        Key(t.keys[0]);
        json_write_string(t.ids[size_t(i)]);
        Raw(",\n\t\t\t");
        Key(t.keys[1]);
        json_write_string(t.ids[size_t(i)]);
        Raw(",\n\t\t\t");
        Key(t.keys[2]);
        json_write_string(t.keys[10]);
        Raw(",\n\t\t\t");
        Key(t.keys[6]);
        json_save_number_array(colorValue, 3);
        Raw(",\n\t\t\t");
        Key(t.keys[5]);
        Raw("{\n");
        for (int f = 0; f < kKeyframes; ++f) {
            Raw(f ? ",\n\t\t\t\t" : "\t\t\t\t");
            Key(t.frames[size_t(f)]);
            Raw("{ ");
            for (size_t v = 0; v < t.names.size(); ++v) {
                if (v) Raw(", ");
                Key(t.names[v]);
                json_write_number(double(i % 97) * 0.125 + double(f) / 3.0 + double(v));
            }
            Raw(" }");
        }
        Raw("\n\t\t\t}\n\t\t}");
    }
    Raw("\n\t]\n}\n");
}

struct Fixture {
    QTemporaryDir dir;
    std::unique_ptr<Texts> texts;
    QString whole, cut;
    int64_t bytes = 0;

    Fixture() {
        EnsureMainTable();
        texts = std::make_unique<Texts>();
        Buffer* buffer = new Buffer(8, true, 1);
        JsonSaveBuffer() = VarType(buffer->id);
        WriteProject(*texts);
        JsonSaveBuffer() = VarType();
        const QByteArray document(reinterpret_cast<const char*>(buffer->bytes.data), int(buffer->position));
        delete buffer;
        bytes = document.size();
        whole = dir.filePath(QStringLiteral("project.json"));
        cut = dir.filePath(QStringLiteral("cut.json"));
        Write(whole, document);
        Write(cut, document.left(document.size() - 150));  // inside the last keyframes
    }
    static void Write(const QString& path, const QByteArray& bytes) {
        QFile file(path);
        file.open(QIODevice::WriteOnly);
        file.write(bytes);
    }
};

Fixture& Data() {
    static Fixture* fixture = new Fixture();
    return *fixture;
}

void Load(benchmark::State& state, const QString& path) {
    const StringType name = StringType::FromQString(path);
    for (auto _ : state) {
        const int64_t root = json_load(name, VarType());
        if (root < 0) state.SkipWithError("the document did not load");
        state.PauseTiming();
        delete DsFindMap(VarType(root));
        state.ResumeTiming();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * Data().bytes);
}

void BM_JsonLoadProject(benchmark::State& state) { Load(state, Data().whole); }
void BM_JsonLoadRepairTruncated(benchmark::State& state) { Load(state, Data().cut); }

void BM_JsonWriteAndSaveProject(benchmark::State& state) {
    Fixture& data = Data();
    const StringType target = StringType::FromQString(data.dir.filePath(QStringLiteral("saved.json")));
    for (auto _ : state) {
        Buffer* buffer = new Buffer(8, true, 1);
        JsonSaveBuffer() = VarType(buffer->id);
        WriteProject(*data.texts);
        JsonSaveBuffer() = VarType();
        buffer->bytes.size = buffer->position;  // trimmed to the write position, as json_save_done does
        if (!file_save_atomic(VarType(buffer->id), target, true)) state.SkipWithError("the save failed");
        delete buffer;
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * data.bytes);
}

// A damaged file of 1.2 MB nested 300,000 deep and then 300,000 empty lists:
// every comma is a cut point with the whole nesting open.
void BM_JsonRepairDeepNesting(benchmark::State& state) {
    QByteArray text(300000, '[');
    for (int i = 0; i < 300000; ++i) text.append("[],");
    for (auto _ : state) benchmark::DoNotOptimize(JsonRepairUtf8(text));
    state.SetBytesProcessed(int64_t(state.iterations()) * text.size());
}

}  // namespace

BENCHMARK(BM_JsonRepairDeepNesting)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_JsonLoadProject)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_JsonLoadRepairTruncated)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_JsonWriteAndSaveProject)->Unit(benchmark::kMillisecond)->Iterations(3);
