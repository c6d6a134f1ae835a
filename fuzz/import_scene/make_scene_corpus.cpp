// Writes the seed corpus of the scene file fuzzer into the folder given as the
// only argument: a fresh scene, the full test scene, and that scene as version 1.
#include "runtime/natives/import/scene_file.h"
#include "tests/natives/import/test_scene_fixture.h"

#include <cstdio>
#include <fstream>

int main(int argc, char** argv) {
    using namespace CppProject::Import;
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_scene_corpus <folder>\n");
        return 2;
    }
    auto put = [&](const char* name, const std::vector<uint8_t>& bytes) {
        std::ofstream out(std::string(argv[1]) + "/" + name, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        return static_cast<bool>(out);
    };
    std::vector<uint8_t> rich = SceneFileBytes(SceneTestFixture::RichScene());
    bool ok = put("fresh.zbscene", SceneFileBytes(Scene())) && put("rich.zbscene", rich);
    rich[7] = '1';
    ok = put("rich_v1.zbscene", rich) && ok;
    return ok ? 0 : 1;
}
