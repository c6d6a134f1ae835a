// Exported hints that ask hybrid-graphics drivers for the high-performance
// GPU; nothing in the program reads them (Linux drivers ignore them too).
#include <cstdint>

extern "C" {
__attribute__((visibility("default"), used)) uint32_t NvOptimusEnablement = 1;
__attribute__((visibility("default"), used)) uint32_t AmdPowerXpressRequestHighPerformance = 1;
}
