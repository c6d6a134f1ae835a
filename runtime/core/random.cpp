// Per-thread random generators: every thread, OpenMP worker or not, draws
// from a generator of its own.
#include "runtime/core/random.h"

#include <atomic>
#include <random>

namespace CppProject {

namespace {

struct RandomSlot {
    std::mt19937 generator;  // default state: seed 5489
    int64_t seed = 1;
};

std::atomic<int64_t> appStartTicks{std::chrono::steady_clock::now().time_since_epoch().count()};

// The calling thread's record. Keyed by the thread itself, not by its OpenMP
// number: threads outside OpenMP all answer 0 there (as does the master of
// every team, whichever thread started it), and sharing a generator between
// threads would race. OpenMP keeps its workers across regions, so thread n
// of the program's teams goes on with the same record, and a record never
// seeded draws the sequence of seed 5489 in every run.
RandomSlot& CurrentSlot() {
    thread_local RandomSlot own;
    return own;
}

}  // namespace

double RandomReal(double x) {
    std::mt19937& generator = CurrentSlot().generator;
    const double low = double(generator());
    const double high = double(generator());
    double u = (low + high * 4294967296.0) / 18446744073709551616.0;
    // The sum can round up to 2^64; the result stays below 1.
    if (u >= 1.0) u = 0.99999999999999989;
    return x * u;
}

void RandomSetSeed(int64_t seed) {
    RandomSlot& slot = CurrentSlot();
    slot.seed = seed;
    slot.generator.seed(uint32_t(uint64_t(seed)));
}

int64_t RandomGetSeed() { return CurrentSlot().seed & 0xFFFF; }

void SetAppStartTime(std::chrono::steady_clock::time_point start) {
    appStartTicks.store(start.time_since_epoch().count(), std::memory_order_relaxed);
}

std::chrono::steady_clock::time_point AppStartTime() {
    return std::chrono::steady_clock::time_point(
        std::chrono::steady_clock::duration(appStartTicks.load(std::memory_order_relaxed)));
}

}  // namespace CppProject
