// The profiling registry, the report into the results map and the count of
// unchanged view frames.
#include "runtime/app/profiling.h"

#include "runtime/core/asset.h"
#include "runtime/builtins/core/surface_builtins.h"
#include "runtime/core/map.h"
#include "runtime/core/random.h"
#include "runtime/core/script_adapter.h"

#include <QHash>

#include <chrono>
#include <vector>

namespace CppProject {

double prof_results = 0;

namespace {

struct Interval {
    double start;
    double elapsed;
};

struct ProfileCounter {
    StringType name;
    double total_us = 0;
    int64_t calls = 0;
    std::vector<Interval> intervals;  // this frame's, in the order added
};

struct ProfileRegistry {
    QHash<int64_t, ProfileCounter> counters;  // by the name's id
    std::vector<int64_t> order;               // ids in order of first use
};

ProfileRegistry& Registry() {
    static ProfileRegistry registry;
    return registry;
}

struct KeepFramesEntry {
    int64_t first = -1, second = -1, frames = 0;
};

QHash<int64_t, KeepFramesEntry>& KeepFrames() {
    static QHash<int64_t, KeepFramesEntry> table;
    return table;
}

double (*clockOverride)() = nullptr;

// The time base of prof_now: microseconds since the application started.
double NowUs() {
    if (clockOverride) return clockOverride();
    return double(std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() -
                                                                        AppStartTime())
                      .count());
}

}  // namespace

double prof_add(const StringType& name, double start) {
    if (!(prof_enabled > 0) || !(start > 0)) return 0;
    const double elapsed = NowUs() - start;
    ProfileRegistry& registry = Registry();
    const int64_t id = name.ResolvedId();
    auto it = registry.counters.find(id);
    if (it == registry.counters.end()) {
        it = registry.counters.insert(id, ProfileCounter{name, 0, 0, {}});
        registry.order.push_back(id);
    }
    ProfileCounter& counter = it.value();
    while (!counter.intervals.empty() && counter.intervals.back().start >= start) {
        counter.total_us -= counter.intervals.back().elapsed;
        --counter.calls;
        counter.intervals.pop_back();
    }
    counter.total_us += elapsed;
    ++counter.calls;
    counter.intervals.push_back({start, elapsed});
    return 0;
}

void prof_reset() {
    Registry().counters.clear();
    Registry().order.clear();
}

void prof_report() {
    auto* map = static_cast<Map*>(Asset::FindValue(VarType(prof_results), AssetKey(AssetKind::Map, 0, true)));
    const ProfileRegistry& registry = Registry();
    for (const int64_t id : registry.order) {
        const ProfileCounter& counter = registry.counters[id];
        map->Set(VarType(counter.name), DsEntry(VarType(counter.total_us)));
        map->Set(VarType(StringType::FromQString(QStringLiteral("calls ") + counter.name.ToQString())),
                 DsEntry(VarType(counter.calls * int64_t(240000))));
    }
}

void prof_end_frame() {
    for (ProfileCounter& counter : Registry().counters) counter.intervals.clear();  // capacity kept
}

int64_t view_keep_frames(int64_t key, bool reset, int64_t first, int64_t second) {
    KeepFramesEntry& entry = KeepFrames()[key];
    if (!reset && entry.first == first && entry.second == second) return ++entry.frames;
    entry.first = first;
    entry.second = second;
    entry.frames = 0;
    return 0;
}

void SetProfileClockForTest(double (*now)()) { clockOverride = now; }

ZB_SCRIPT(prof_add);
ZB_SCRIPT(prof_reset);
ZB_SCRIPT(prof_report);
ZB_SCRIPT(view_keep_frames);
ZB_SCRIPT(surface_out_of_memory_count);
ZB_SCRIPT(surface_out_of_memory_test);

}  // namespace CppProject
