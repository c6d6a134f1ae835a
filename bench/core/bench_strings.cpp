// Interning then collecting a million distinct texts, against inserting the
// same texts into std::unordered_set<std::string>.
#include "runtime/core/string_table.h"

#include <QThread>
#include <benchmark/benchmark.h>
#include <string>
#include <unordered_set>
#include <vector>

using CppProject::StringType;

namespace {

constexpr int kCount = 1000000;

void EnsureMainTable() {
    if (StringType::Table::Main()) return;
    StringType::Table::AddThread(QThread::currentThread());
    StringType::InternLiteral("");
}

// Distinct texts; state.range(0) selects short (fits the small-string
// buffer of std::string) or long ones.
std::vector<std::string> Texts(bool longTexts) {
    std::vector<std::string> texts;
    texts.reserve(kCount);
    for (int i = 0; i < kCount; ++i) {
        std::string t = std::to_string(uint64_t(i) * 2654435761u % 1000000007u);
        texts.push_back(longTexts ? "interned text number " + t : "s" + t);
    }
    return texts;
}

std::vector<QString> ToQStrings(const std::vector<std::string>& texts) {
    std::vector<QString> out;
    out.reserve(texts.size());
    for (const std::string& t : texts) out.push_back(QString::fromStdString(t));
    return out;
}

void BM_InternThenCollect(benchmark::State& state) {
    EnsureMainTable();
    const std::vector<QString> texts = ToQStrings(Texts(state.range(0) != 0));
    std::vector<StringType> handles;
    handles.reserve(kCount);
    for (auto _ : state) {
        for (const QString& t : texts) handles.push_back(StringType::FromQString(t));
        handles.clear();
        StringType::Table::Collect(StringType::Table::Main());
    }
    if (StringType::Table::Main()->EntryCount() > 1) state.SkipWithError("texts left after collection");
    state.SetItemsProcessed(state.iterations() * kCount);
}
BENCHMARK(BM_InternThenCollect)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_UnorderedSetInsert(benchmark::State& state) {
    const std::vector<std::string> texts = Texts(state.range(0) != 0);
    for (auto _ : state) {
        std::unordered_set<std::string> set;
        for (const std::string& t : texts) set.insert(t);
        benchmark::DoNotOptimize(set.size());
    }
    state.SetItemsProcessed(state.iterations() * kCount);
}
BENCHMARK(BM_UnorderedSetInsert)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The same set kept between rounds and cleared, as the string table keeps
// its index: insertion without regrowing the buckets.
void BM_UnorderedSetInsertReused(benchmark::State& state) {
    const std::vector<std::string> texts = Texts(state.range(0) != 0);
    std::unordered_set<std::string> set;
    for (auto _ : state) {
        for (const std::string& t : texts) set.insert(t);
        benchmark::DoNotOptimize(set.size());
        set.clear();
    }
    state.SetItemsProcessed(state.iterations() * kCount);
}
BENCHMARK(BM_UnorderedSetInsertReused)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
