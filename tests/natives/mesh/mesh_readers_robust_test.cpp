// Damaged input for the mesh readers: every text either fails and leaves the
// mesh alone, or loads into a mesh that keeps every invariant.
#include "tests/natives/mesh/mesh_fixtures.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include <random>

using namespace CppProject;

namespace {

// Replaces, deletes or duplicates one token, or swaps in a hostile number.
std::string Mutate(const std::string& text, std::mt19937& rng) {
    std::vector<std::pair<size_t, size_t>> tokens;
    for (size_t i = 0; i < text.size();) {
        while (i < text.size() && (text[i] == ' ' || text[i] == '\n')) ++i;
        const size_t s = i;
        while (i < text.size() && text[i] != ' ' && text[i] != '\n') ++i;
        if (i > s) tokens.emplace_back(s, i - s);
    }
    static const char* kHostile[] = {"-1", "0", "1", "2", "3", "7", "8", "-2147483648", "2147483647", "4294967296",
                                     "1e400", "nan", "-0", "n%ZZ", "x", ""};
    const auto [pos, len] = tokens[std::uniform_int_distribution<size_t>(0, tokens.size() - 1)(rng)];
    std::string out = text;
    switch (std::uniform_int_distribution<int>(0, 2)(rng)) {
    case 0:
        out.replace(pos, len, kHostile[std::uniform_int_distribution<size_t>(0, std::size(kHostile) - 1)(rng)]);
        break;
    case 1: out.erase(pos, len); break;
    default: out.insert(pos, text.substr(pos, len) + " "); break;
    }
    return out;
}

}  // namespace

TEST(MeshReaders, DamagedMeshTextNeverBreaksTheMesh) {
    EditMesh source = MeshFixtures::Cube();
    source.AddPrimitive("circle", {5, 1, 0}, MeshMatrixTranslate({3, 0, 0}));
    source.materials.push_back("second");
    source.faces[2].material = 1;
    source.active_kind = 2;
    source.active_index = 3;
    const std::string text = source.WriteText();
    std::mt19937 rng(1234);
    int accepted = 0;
    for (int i = 0; i < 3000; ++i) {
        std::string damaged = Mutate(text, rng);
        if (i % 3 == 0) damaged = Mutate(damaged, rng);
        EditMesh m = MeshFixtures::Grid(1, 1);
        const std::string before = m.WriteText();
        if (m.ReadText(damaged)) {
            ++accepted;
            const std::string broken = MeshFixtures::BrokenInvariant(m);
            ASSERT_EQ(broken, "") << damaged;
            m.Stats();  // walks every adjacency list
        } else {
            ASSERT_EQ(m.WriteText(), before);
        }
    }
    EXPECT_GT(accepted, 0);
}

TEST(MeshReaders, DamagedObjNeverBreaksTheMesh) {
    QTemporaryDir dir;
    const QString path = dir.filePath("m.obj");
    EditMesh source = MeshFixtures::Cube();
    source.AddPrimitive("circle", {5, 1, 0}, MeshMatrixTranslate({3, 0, 0}));
    source.faces[1].material = source.AddMaterial("m two");
    ASSERT_TRUE(source.WriteObj(path));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const std::string text = f.readAll().toStdString();
    f.close();
    std::mt19937 rng(99);
    for (int i = 0; i < 1500; ++i) {
        std::string damaged = Mutate(text, rng);
        damaged = Mutate(damaged, rng);
        QFile out(path);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
        out.write(damaged.data(), qint64(damaged.size()));
        out.close();
        EditMesh m;
        ASSERT_TRUE(m.ReadObj(path));
        ASSERT_EQ(MeshFixtures::BrokenInvariant(m), "") << damaged;
        m.Stats();
    }
}
