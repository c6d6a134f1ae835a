// Fuzzes the PMX reader and the MMD scene conversion.
#include "fuzz/import_mmd_obj/fuzz_mmd_model.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzMmdModel(data, size, true);
    return 0;
}
