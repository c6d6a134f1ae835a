// Writes small seed files for the PMX, PMD, VMD and OBJ fuzz targets into
// <folder>/pmx, pmd, vmd and obj.
#include "tests/natives/import/test_mmd_fixtures.h"

#include <filesystem>
#include <fstream>
#include <iostream>

using namespace MmdFixtures;
namespace fs = std::filesystem;

namespace {

void Save(const fs::path& path, const std::vector<uint8_t>& bytes)
{
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

void Save(const fs::path& path, const std::string& text) { Save(path, std::vector<uint8_t>(text.begin(), text.end())); }

Bytes Pmx()
{
    Bytes b = PmxHeader(2.1f, 2, 2);
    b.i32(3);
    for (int k = 0; k < 3; ++k)
        PmxVertexBdef1(b, 2, k % 2, float(k), 1, 0);
    b.i32(3).u16(0).u16(1).u16(2);
    b.i32(1).text("tex.png");
    b.i32(1).text("mat").text("").floats({1, 1, 1, 1, 0, 0, 0, 5, 0, 0, 0}).u8(0x10).floats({0, 0, 0, 1, 1});
    b.i32(0).i32(-1).u8(0).u8(1).u8(0).text("").i32(3);
    b.i32(3);
    PmxBone(b, 2, "センター", -1, 0, 8, 0);
    PmxBone(b, 2, "上半身", 0, 0, 10, 0);
    b.text("ik").text("").floats({0, 1, 0}).index(2, -1).i32(0).u16(0x003E).floats({0, 0, 0});
    b.index(2, 1).i32(10).f32(1.0f).i32(1).index(2, 0).u8(1).floats({-1, 0, 0, 0, 0, 0});
    b.i32(2);
    b.text("smile").text("").u8(3).u8(1).i32(1).index(2, 0).floats({0, 1, 0});
    b.text("pose").text("").u8(4).u8(2).i32(1).index(2, 1).floats({0, 0, 0, 0, 0, 0, 1});
    b.i32(1).text("Root").text("Root").u8(1).i32(2).u8(0).index(2, 0).u8(1).index(4, 0);
    b.i32(1).text("body").text("").index(2, 0).u8(0).u16(0).u8(1).floats({1, 1, 1, 0, 8, 0, 0, 0, 0, 1, 0, 0, 0, 0.5f}).u8(0);
    b.i32(1).text("joint").text("").u8(0).i32(0).i32(0);
    for (int k = 0; k < 24; ++k)
        b.f32(0);
    b.i32(0);
    return b;
}

Bytes Pmd()
{
    Bytes b;
    b.raw("Pmd").f32(1.0f).fixed("model", 20).fixed("comment", 256);
    b.i32(3);
    for (int k = 0; k < 3; ++k)
        b.floats({float(k), 1, 0, 0, 1, 0, 0, 0}).u16(0).u16(1).u8(50).u8(0);
    b.i32(3).u16(0).u16(1).u16(2);
    b.i32(1).floats({1, 1, 1, 1, 5, 0, 0, 0, 0, 0, 0}).u8(0).u8(1).i32(3).fixed("tex.bmp*env.sph", 20);
    b.u16(2);
    b.fixed("root", 20).u16(0xFFFF).u16(1).u8(0).u16(0).floats({0, 0, 0});
    b.fixed("ik", 20).u16(0).u16(0).u8(2).u16(0).floats({0, 1, 0});
    b.u16(1).u16(1).u16(0).u8(1).u16(10).f32(0.5f).u16(0);
    b.u16(2);
    b.fixed("base", 20).i32(1).u8(0).i32(0).floats({0, 0, 0});
    b.fixed("smile", 20).i32(1).u8(3).i32(0).floats({0, 1, 0});
    b.u8(1).u16(1).u8(1).fixed("Bones", 50).i32(1).u16(1).u8(1);
    b.u8(1).fixed("model", 20).fixed("comment", 256).fixed("root", 20).fixed("ik", 20).fixed("smile", 20).fixed("Bones", 50);
    for (int k = 1; k <= 10; ++k)
        b.fixed("toon0" + std::to_string(k % 10) + ".bmp", 100);
    b.i32(1).fixed("body", 20).u16(0).u8(0).u16(0).u8(0).floats({1, 1, 1, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0.5f}).u8(1);
    b.i32(0);
    return b;
}

Bytes Vmd()
{
    Bytes b;
    b.fixed("Vocaloid Motion Data 0002", 30).fixed("model", 20);
    b.i32(2);
    for (uint32_t frame : {0u, 30u}) {
        b.fixed("\x83\x5A\x83\x93\x83\x5E\x81\x5B", 15).i32(frame).floats({0, float(frame) / 30, 0, 0, 0, 0, 1});
        for (int k = 0; k < 64; ++k)
            b.u8(uint32_t(20 + k) & 0x7F);
    }
    b.i32(1).fixed("smile", 15).i32(10).f32(1.0f);
    b.i32(1).i32(0).f32(-30).floats({0, 10, 0, 0, 0, 0});
    for (int k = 0; k < 24; ++k)
        b.u8(20);
    b.i32(30).u8(0);
    b.i32(0).i32(0);
    b.i32(1).i32(0).u8(1).i32(1).fixed("ik", 20).u8(1);
    return b;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::cerr << "usage: make_mmd_obj_corpus <corpus folder>\n";
        return 2;
    }
    const fs::path root = argv[1];
    Save(root / "pmx" / "small.pmx", Pmx().data);
    Save(root / "pmd" / "small.pmd", Pmd().data);
    Save(root / "vmd" / "small.vmd", Vmd().data);
    Save(root / "obj" / "quads.obj",
         "# a cube with groups, smoothing and materials\nmtllib cube.mtl\no Cube\ng top\nv 0 0 0\nv 1 0 0\nv 1 1 0\n"
         "v 0 1 0 0.5 0.5 0.5\nv 0 0 1\nv 1 0 1\nv 1 1 1\nv 0 1 1\nvt 0 0\nvt 1 1\nvn 0 0 1\ns 1\nusemtl red\n"
         "f 1/1/1 4/2/1 3//1 2\nf 5 6 7 8\ns off\nusemtl blue\nf -8 -7 -3 -4\nf 2 3 7 6\ng side\nf 3 4 8 7\nf 4 1 5 8\n"
         "l 1 2\np 3\n");
    Save(root / "obj" / "polygon.obj",
         "v 0 0 0\nv 2 0 0\nv 2 1 0\nv 1 1 0\nv 1 2 0\nv 0 2 0\nf 1 2 3 4 5 6\nf 1 3 5 2 4 6\n");
    return 0;
}
