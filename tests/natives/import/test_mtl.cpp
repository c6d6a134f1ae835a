// MTL libraries and texture look-up: finding and reading libraries, turning
// raw materials into scene materials, and resolving image files.
#include "runtime/natives/import/obj_context.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>

using namespace CppProject;
using namespace CppProject::Import;
namespace fs = std::filesystem;

namespace {

class MtlFiles : public ::testing::Test {
protected:
    void SetUp() override
    {
        root = fs::temp_directory_path() / ("zb_mtl_test_" + std::to_string(::getpid()) + "_"
                                            + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(root);
        fs::create_directories(root / "models");
    }
    void TearDown() override { fs::remove_all(root); }

    void Write(const fs::path& relative, const std::string& text)
    {
        fs::create_directories((root / relative).parent_path());
        std::ofstream(root / relative, std::ios::binary) << text;
    }

    // Loads an OBJ holding one triangle per material name, with the given head.
    Scene Load(const std::string& head, const std::vector<std::string>& materials, ObjImportReport* report = nullptr)
    {
        std::string text = head + "v 0 0 0\nv 1 0 0\nv 0 1 0\n";
        for (const std::string& name : materials)
            text += "usemtl " + name + "\nf 1 2 3\n";
        Write("models/model.obj", text);
        Scene scene;
        std::string error;
        EXPECT_TRUE(LoadObj((root / "models/model.obj").string(), scene, error, ObjImportOptions(), report)) << error;
        return scene;
    }

    const SceneMaterial& Material(const Scene& scene, const std::string& name)
    {
        for (const SceneMaterial& m : scene.materials)
            if (m.name == name)
                return m;
        ADD_FAILURE() << "no material " << name;
        return scene.materials.at(0);
    }

    bool HasNote(const Scene& scene, const std::string& text)
    {
        for (const std::string& note : scene.notes)
            if (note == text)
                return true;
        return false;
    }

    fs::path root;
};

}  // namespace

TEST_F(MtlFiles, ColoursOpacityAndRoughness)
{
    Write("models/m.mtl",
          "newmtl grey\nKd 0.5\n"
          "newmtl two\nKd 0.1 0.2\n"
          "newmtl word\nKd 0.2 x 0.4\n"
          "newmtl spectral\nKd spectral a.spd\n"
          "newmtl xyz\nKd xyz 0.1 0.2 0.3\n"
          "newmtl halo\nd -halo 0.5\n"
          "newmtl tr\nTr 0.25\n"
          "newmtl tr1\nTr 1\n"
          "newmtl nearly\nd 0.9995\n"
          "newmtl ns\nNs 250\n"
          "newmtl dark\nKs 0 0 0\nNs 250\n"
          "newmtl rough\nillum 1\nNs 250\n"
          "newmtl pr\nillum 1\nPr 0.3\n"
          "newmtl unlit\nillum 0\n"
          "newmtl twice\nKd 1 0 0\n"
          "newmtl twice\nKa 0.5\n");
    Scene scene = Load("mtllib m.mtl\n", {"grey", "two", "word", "spectral", "xyz", "halo", "tr", "tr1", "nearly", "ns",
                                           "dark", "rough", "pr", "unlit", "twice"});
    auto rgb = [&](const std::string& name) {
        const auto& d = Material(scene, name).diffuse;
        return std::vector<float>{d[0], d[1], d[2]};
    };
    EXPECT_EQ(rgb("grey"), (std::vector<float>{0.5f, 0.5f, 0.5f}));
    EXPECT_EQ(rgb("two"), (std::vector<float>{1, 1, 1}));
    EXPECT_EQ(rgb("word"), (std::vector<float>{0.2f, 0.2f, 0.2f}));
    EXPECT_EQ(rgb("spectral"), (std::vector<float>{1, 1, 1}));
    EXPECT_EQ(rgb("xyz"), (std::vector<float>{0.1f, 0.2f, 0.3f}));
    EXPECT_EQ(Material(scene, "halo").diffuse[3], 0.5f);
    EXPECT_EQ(Material(scene, "halo").alphaMode, 2);
    EXPECT_EQ(Material(scene, "tr").diffuse[3], 0.75f);
    EXPECT_EQ(Material(scene, "tr1").diffuse[3], 1.0f);
    EXPECT_EQ(Material(scene, "tr1").alphaMode, 0);
    EXPECT_TRUE(HasNote(scene, "The material \"tr1\" has Tr 1.000000 (fully transparent), taken as opaque: some exporters write the opacity there."));
    EXPECT_EQ(Material(scene, "nearly").alphaMode, 0);
    EXPECT_FLOAT_EQ(Material(scene, "ns").roughness, 0.5f);
    EXPECT_EQ(Material(scene, "ns").specularPower, 250.0f);
    EXPECT_EQ(Material(scene, "dark").roughness, 1.0f);
    EXPECT_EQ(Material(scene, "rough").roughness, 1.0f);
    EXPECT_FLOAT_EQ(Material(scene, "pr").roughness, 0.3f);
    EXPECT_EQ(Material(scene, "unlit").shading, 1);
    EXPECT_EQ(rgb("twice"), (std::vector<float>{1, 1, 1}));
    EXPECT_EQ(Material(scene, "twice").ambient[0], 0.5f);
}

TEST_F(MtlFiles, TextureStatementsAndImages)
{
    Write("models/wood.png", "x");
    Write("models/orm.png", "x");
    Write("textures/brick_height.png", "x");
    Write("models/brick_normal.png", "x");
    Write("models/my image.png", "x");
    Write("models/m.mtl",
          "newmtl scaled\nmap_Kd -s 1 1 5 -bm 2 wood.png\n"
          "newmtl offset\nmap_Kd -o 0.5 0 0 wood.png\n"
          "newmtl quoted\nmap_Kd \"my image.png\"\n"
          "newmtl clamp\nmap_Kd -clamp on\n"
          "newmtl orm\nmap_Pr orm.png\nmap_Pm -imfchan r orm.png\n"
          "newmtl height\nmap_Bump brick_height.png\n"
          "newmtl norm\nnorm brick_height.png\n"
          "newmtl normal\nbump -bm 0.5 brick_normal.png\n"
          "newmtl abs\nmap_Kd /somewhere/else/tex/wood.png\nmap_Ka a.png\ndisp d.png\n"
          "newmtl missing\nmap_Kd gone.png\n"
          "newmtl missing2\nmap_Kd ./gone.png\n");
    ObjImportReport report;
    Scene scene = Load("mtllib m.mtl\n",
                       {"scaled", "offset", "quoted", "clamp", "orm", "height", "norm", "normal", "abs", "missing", "missing2"},
                       &report);
    const SceneMaterial& scaled = Material(scene, "scaled");
    ASSERT_GE(scaled.texture, 0);
    EXPECT_EQ(scene.textures[size_t(scaled.texture)].path, (root / "models/wood.png").lexically_normal().generic_string());
    EXPECT_EQ(scene.textures[size_t(scaled.texture)].mime, "image/png");
    EXPECT_FALSE(HasNote(scene, "The material \"scaled\" has images with a UV offset or scale (-o, -s), which is left out."));
    EXPECT_TRUE(HasNote(scene, "The material \"offset\" has images with a UV offset or scale (-o, -s), which is left out."));
    EXPECT_EQ(Material(scene, "offset").texture, scaled.texture);
    EXPECT_EQ(scene.textures[size_t(Material(scene, "quoted").texture)].name, "my image.png");
    EXPECT_EQ(Material(scene, "clamp").texture, -1);

    const SceneMaterial& orm = Material(scene, "orm");
    EXPECT_GE(orm.metallicRoughnessTexture, 0);
    EXPECT_EQ(orm.roughness, 1.0f);
    EXPECT_EQ(orm.metallic, 1.0f);
    EXPECT_TRUE(HasNote(scene, "The material \"orm\" reads roughness and metal from other channels than green and blue of its image; green and blue are used."));

    EXPECT_EQ(Material(scene, "height").normalTexture, -1);
    EXPECT_TRUE(HasNote(scene, "The material \"height\" has a bump (height) map, which is left out."));
    EXPECT_GE(Material(scene, "norm").normalTexture, 0);
    EXPECT_EQ(Material(scene, "normal").normalScale, 0.5f);

    EXPECT_EQ(Material(scene, "abs").texture, scaled.texture);
    EXPECT_TRUE(HasNote(scene, "The material \"abs\" has images that are left out: map_ka, disp."));

    EXPECT_EQ(Material(scene, "missing").texture, Material(scene, "missing2").texture);
    EXPECT_EQ(report.missingTextures, 1);
    EXPECT_TRUE(HasNote(scene, "The texture \"gone.png\" can't be found next to the MTL file."));
}

TEST_F(MtlFiles, LibrariesAreFoundAndReadOnce)
{
    Write("models/my lib.mtl", "newmtl a\nKd 1 0 0\n");
    Write("models/b.mtl", "newmtl b\nKd 0 1 0\n");
    Write("models/c.mtl", "newmtl c\nKd 0 0 1\n");
    ObjImportReport report;
    Scene scene = Load("mtllib my lib.mtl\nmtllib b.mtl sub/c.mtl\nmtllib ./b.mtl\nmtllib nowhere.mtl\nmtllib nowhere.mtl\n",
                       {"a", "b", "c", "undefined"}, &report);
    EXPECT_EQ(Material(scene, "a").diffuse[0], 1.0f);
    EXPECT_EQ(Material(scene, "b").diffuse[1], 1.0f);
    EXPECT_EQ(Material(scene, "c").diffuse[2], 1.0f);
    EXPECT_EQ(report.materialLibraries.size(), 3u);
    int missing = 0;
    for (const std::string& note : scene.notes)
        missing += note == "The material library \"nowhere.mtl\" can't be found next to the OBJ file.";
    EXPECT_EQ(missing, 1);
    EXPECT_TRUE(HasNote(scene, "The material \"undefined\" isn't in the material libraries, it is imported plain."));

    // Without mtllib, a library named after the OBJ file is read.
    Write("models/model.mtl", "newmtl own\nKd 0 0 0.5\n");
    Scene fallback = Load("", {"own"});
    EXPECT_EQ(Material(fallback, "own").diffuse[2], 0.5f);
}

TEST(MtlLookup, MimeTypesAndHeightMapHints)
{
    const std::pair<const char*, const char*> mimes[] = {{"WOOD.PNG", "image/png"}, {"wood.diffuse.png", "image/png"},
                                                         {"a/b.jpeg", "image/jpeg"}, {"x.TGA", "image/x-tga"},
                                                         {"noext", ""},              {"dir.d/noext", ""}};
    for (const auto& [path, mime] : mimes)
        EXPECT_EQ(TextureMimeType(path), mime) << path;
    const std::pair<const char*, bool> hints[] = {{"wall_nrm_height.png", false}, {"wall_disp.png", true},
                                                  {"bump.png", true},             {"wall_n.png", false},
                                                  {"wall.png", false},            {"dir/Height.PNG", true}};
    for (const auto& [name, height] : hints)
        EXPECT_EQ(LooksLikeHeightMap(name), height) << name;
}
