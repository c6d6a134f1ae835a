// The runtime's random generators on threads outside OpenMP (loader and
// worker threads of the shell): each thread draws from its own generator.
#include "runtime/core/random.h"

#include <gtest/gtest.h>

#include <random>
#include <thread>
#include <vector>

namespace CppProject {
namespace {

std::vector<double> Reference(uint32_t seed, int count) {
    std::mt19937 g(seed);
    std::vector<double> out;
    for (int i = 0; i < count; ++i) out.push_back(std::generate_canonical<double, 53>(g));
    return out;
}

TEST(RandomThreads, ThreadsOutsideOpenMpHaveGeneratorsOfTheirOwn) {
    RandomSetSeed(42);
    const double first = RandomReal(1);

    // Two plain threads seed and draw at the same time; a third never seeds.
    const int count = 20000;
    std::vector<double> drawn[2];
    int64_t unseededSeed = 0;
    double unseededDraw = 0;
    {
        std::thread a([&] {
            RandomSetSeed(7);
            for (int i = 0; i < count; ++i) drawn[0].push_back(RandomReal(1));
        });
        std::thread b([&] {
            RandomSetSeed(8);
            for (int i = 0; i < count; ++i) drawn[1].push_back(RandomReal(1));
        });
        std::thread c([&] {
            unseededSeed = RandomGetSeed();
            unseededDraw = RandomReal(1);
        });
        a.join();
        b.join();
        c.join();
    }
    EXPECT_EQ(drawn[0], Reference(7, count));
    EXPECT_EQ(drawn[1], Reference(8, count));
    EXPECT_EQ(unseededSeed, 1);
    EXPECT_EQ(unseededDraw, Reference(5489, 1)[0]);

    // The calling thread's sequence and seed went on untouched.
    const std::vector<double> main = Reference(42, 2);
    EXPECT_EQ(first, main[0]);
    EXPECT_EQ(RandomReal(1), main[1]);
    EXPECT_EQ(RandomGetSeed(), 42);
}

}  // namespace
}  // namespace CppProject
