// Face rectangles of block shapes: reading "face_uv" into storage order,
// their texture fractions, the editor's default box layout and its rects.
#include "tests/scripts/model_files/model_fixture.h"

#include "runtime/builtins/ds_builtins.h"
#include "runtime/builtins/json_builtins.h"
#include "runtime/core/script.h"
#include "scripts/model/file/model_file_kit.h"

#include <gtest/gtest.h>

namespace CppProject::Testing {
namespace {

using FaceUv = ModelTest;

std::vector<double> Flat(const VarType& v) {
    std::vector<double> out;
    if (v.type == VarType::TArray)
        for (int64_t i = 0; i < v.Arr()->length; ++i) out.push_back(v.Arr()->data[i].ToReal());
    return out;
}

VarType Call(const char* script, const QString& json) {
    const int64_t map = json_decode(StringType::FromQString(json));
    const VarType r = CallScriptNamed(script, {VarType(map)}, "test");
    ds_map_destroy(map);
    return r;
}

TEST_F(FaceUv, ReadingKeepsStorageOrderAndEmptyEntries) {
    struct Case {
        const char* json;
        int index;
        std::vector<double> entry;
    };
    const Case cases[] = {{R"({"north": [0, 0, 4, 8]})", 3, {0, 0, 4, 8, 0}},
                          {R"({"up": [8, 0, 0, 8, 90]})", 4, {8, 0, 0, 8, 90}},
                          {R"({"east": [1, 2, 3]})", -1, {}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        const VarType read = Call("model_shape_face_uv_read", c.json);
        ASSERT_EQ(read.Arr()->length, 6);
        for (int i = 0; i < 6; ++i) EXPECT_EQ(Flat(read.Arr()->data[i]), i == c.index ? c.entry : std::vector<double>());
    }
}

TEST_F(FaceUv, TextureFractionsPutBothUValuesFirst) {
    auto* s = new obj_model_shape();
    s->texture_size = VarType(VecType(16, 16));
    s->face_uv = *Call("model_shape_face_uv_read", R"({"up": [8, 0, 0, 8, 90]})").Arr();
    const VarType tex = CallScriptNamedOn("model_shape_face_uv_tex", s->id, {}, "test");
    ASSERT_EQ(tex.Arr()->length, 6);
    EXPECT_EQ(Flat(tex.Arr()->data[4]), std::vector<double>({0.5, 0, 0, 0.5, 90}));
    for (int i : {0, 1, 2, 3, 5}) EXPECT_TRUE(Flat(tex.Arr()->data[i]).empty());
}

TEST_F(FaceUv, DefaultBoxLayoutAndEditorRects) {
    const VarType box = Call("model_shape_face_uv_from_box", R"({"from": [0, 0, 0], "to": [4, 8, 2], "uv": [2, 2]})");
    const std::vector<std::vector<double>> expected = {{8, 2, 12, 10, 0}, {6, 2, 8, 10, 0}, {2, 2, 6, 10, 0},
                                                       {0, 2, 2, 10, 0},  {2, 0, 6, 2, 0},  {6, 2, 10, 0, 0}};
    ASSERT_EQ(box.Arr()->length, 6);
    for (int i = 0; i < 6; ++i) EXPECT_EQ(Flat(box.Arr()->data[i]), expected[i]) << "display entry " << i;
    EXPECT_EQ(Flat(Call("model_shape_face_uv_rects", R"({"face_uv": {"down": [8, 0, 4, 2]}})")),
              std::vector<double>({4, 0, 4, 2}));
    EXPECT_TRUE(Flat(Call("model_shape_face_uv_rects", R"({"face_uv": 3})")).empty());
}

}  // namespace
}  // namespace CppProject::Testing
