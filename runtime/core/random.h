// The random generators of scripts: one MT19937 generator per thread (OpenMP
// workers and any other thread alike), each with the seed value that scripts
// read back.
#pragma once

#include <chrono>
#include <cstdint>

namespace CppProject {

// x times a uniform number in [0, 1) made from two 32-bit outputs (53 bits)
// of the calling thread's generator.
double RandomReal(double x);

// Stores the 64-bit seed as the calling thread's seed value and re-seeds its
// generator with the low 32 bits.
void RandomSetSeed(int64_t seed);

// The low 16 bits of the calling thread's stored seed value (1 until seeded).
int64_t RandomGetSeed();

// The time base of `randomize`: the application's start on the steady clock.
// Until the application handler sets it, the process's static initialisation.
void SetAppStartTime(std::chrono::steady_clock::time_point start);
std::chrono::steady_clock::time_point AppStartTime();

}  // namespace CppProject
