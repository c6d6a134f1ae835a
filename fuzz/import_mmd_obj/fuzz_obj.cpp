// Fuzzes the OBJ reader and scene building (material libraries are looked
// for beside a path that does not exist).
#include "runtime/natives/import/obj_context.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace CppProject;
    Import::Scene scene;
    std::string error;
    ObjImportReport report;
    Import::LoadObjBuffer(reinterpret_cast<const char*>(data), size, "/nonexistent-fuzz/model.obj", scene, error,
                          ObjImportOptions(), &report);
    return 0;
}
