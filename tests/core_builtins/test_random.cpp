// The random built-ins: one MT19937 generator per OpenMP thread, 53-bit
// uniform numbers, stored seeds and the derived integer draws.
#include "runtime/builtins/core/value_builtins.h"
#include "runtime/core/random.h"

#include <gtest/gtest.h>

#include <omp.h>
#include <random>
#include <set>
#include <vector>

namespace CppProject {
namespace {

// The standard library's 53-bit uniform number of a generator: the reference
// the runtime's draws must match.
double Canonical(std::mt19937& generator) { return std::generate_canonical<double, 53>(generator); }

// Runs f on OpenMP thread number `thread` of a region of `thread + 1` threads.
template <class F>
void OnThread(int thread, F f) {
    bool ran = false;
#pragma omp parallel num_threads(thread + 1)
    {
        if (omp_get_thread_num() == thread) {
            f();
            ran = true;
        }
    }
    ASSERT_TRUE(ran) << "OpenMP gave fewer threads than " << thread + 1;
}

TEST(Random, SeedKeepsSixteenBitsAndDrawsFollowMersenneTwister) {
    random_set_seed(70000);
    EXPECT_EQ(random_get_seed(), 4464);
    // The low 32 bits seed the generator; two outputs make one 53-bit number.
    std::mt19937 reference(70000);
    for (int i = 0; i < 5; ++i) {
        const double expected = Canonical(reference);
        EXPECT_EQ(random(1), expected);
    }
    random_set_seed(-1);
    EXPECT_EQ(random_get_seed(), 0xFFFF);
    std::mt19937 wrapped(0xFFFFFFFFu);
    EXPECT_EQ(random(10), 10 * Canonical(wrapped));
}

TEST(Random, EachThreadHasItsOwnGenerator) {
    // A thread number never seeded: the default state, seed value 1.
    OnThread(5, [] {
        EXPECT_EQ(random_get_seed(), 1);
        std::mt19937 fresh;
        EXPECT_EQ(random(1), Canonical(fresh));
    });
    // Seeding another thread leaves thread 0's sequence alone.
    random_set_seed(42);
    const double first = random(1);
    random_set_seed(42);
    OnThread(3, [] { random_set_seed(9); });
    EXPECT_EQ(random(1), first);
    // Two threads seeded alike draw alike.
    std::vector<double> drawn[2];
#pragma omp parallel num_threads(2)
    {
        const int t = omp_get_thread_num();
        random_set_seed(123);
        for (int i = 0; i < 8; ++i) drawn[t].push_back(random(100));
    }
    EXPECT_EQ(drawn[0], drawn[1]);
}

TEST(Random, IntegerDrawsStayInTheirRange) {
    random_set_seed(7);
    std::set<int64_t> seen;
    for (int i = 0; i < 2000; ++i) {
        EXPECT_EQ(irandom(0), 0);
        EXPECT_EQ(irandom_range(3, 3), 3);
        const int64_t n = irandom(4);
        ASSERT_TRUE(n >= 0 && n <= 4) << n;
        const int64_t m = irandom_range(-2, 2);
        ASSERT_TRUE(m >= -2 && m <= 2) << m;
        seen.insert(n);
        const double r = random_range(5, 6);
        ASSERT_TRUE(r >= 5 && r < 6) << r;
    }
    EXPECT_EQ(seen, (std::set<int64_t>{0, 1, 2, 3, 4}));
}

TEST(Random, RandomizeReseedsOnlyTheCallingThread) {
    SetAppStartTime(std::chrono::steady_clock::now() - std::chrono::hours(1));
    OnThread(4, [] { random_set_seed(77); });
    random_set_seed(70000);
    randomize();
    // The stored seed is a 16-bit value and the generator was seeded with it.
    const int64_t seed = random_get_seed();
    EXPECT_GE(seed, 0);
    EXPECT_LE(seed, 0xFFFF);
    std::mt19937 reference{uint32_t(seed)};
    EXPECT_EQ(random(1), Canonical(reference));
    OnThread(4, [] { EXPECT_EQ(random_get_seed(), 77); });
    SetAppStartTime(std::chrono::steady_clock::now());
}

}  // namespace
}  // namespace CppProject
