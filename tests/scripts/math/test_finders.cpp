// Video quality presets found by bit rate and templates by size: the newest
// live match, −4 or 0 when there is none.
#include "generated/project/objects/object_types.h"
#include "scripts/math/math.h"
#include "tests/scripts/math/math_test_support.h"

#include <algorithm>
#include <vector>

namespace CppProject {
namespace {

using MathTest::Str;

class Finders : public ::testing::Test {
  protected:
    void TearDown() override {
        for (Object* o : made) Object::Destroy(o);
        Object::FreeDestroyed();
    }
    obj_videoquality* Quality(VarType bitRate) {
        auto* q = new obj_videoquality();
        q->bit_rate = bitRate;
        made.push_back(q);
        return q;
    }
    obj_videotemplate* Template(int64_t width, int64_t height) {
        auto* t = new obj_videotemplate();
        t->width = VarType(width);
        t->height = VarType(height);
        made.push_back(t);
        return t;
    }
    std::vector<Object*> made;
};

TEST_F(Finders, VideoQualityIsTheNewestPresetOfThatBitRate) {
    EXPECT_EQ(find_videoquality(VarType(int64_t(2500000))), -4) << "no presets at all";
    Quality(VarType(int64_t(2500000)));
    obj_videoquality* newer = Quality(VarType(2500000.0));
    obj_videoquality* other = Quality(VarType(int64_t(5000000)));

    EXPECT_EQ(find_videoquality(VarType(int64_t(2500000))), newer->id);
    EXPECT_EQ(find_videoquality(VarType(2500000.0)), newer->id) << "numbers compare as numbers";
    EXPECT_EQ(find_videoquality(VarType(int64_t(5000000))), other->id);
    EXPECT_EQ(find_videoquality(VarType(int64_t(1234))), -4);
    EXPECT_EQ(find_videoquality(Str("2500000")), -4) << "a text is not a number";

    const int64_t newerId = newer->id;
    Object::Destroy(newer);
    made.erase(std::find(made.begin(), made.end(), newer));
    const int64_t found = find_videoquality(VarType(int64_t(2500000)));
    EXPECT_NE(found, newerId);
    EXPECT_NE(found, -4) << "the older preset of that rate is still there";
}

TEST_F(Finders, VideoTemplateNeedsWidthAndHeightAndGivesZeroWhenNone) {
    Template(1280, 720);
    obj_videotemplate* full = Template(1920, 1080);
    EXPECT_EQ(find_videotemplate(VarType(int64_t(1920)), VarType(int64_t(1080))), full->id);
    EXPECT_EQ(find_videotemplate(VarType(int64_t(1920)), VarType(int64_t(1081))), 0);
    EXPECT_EQ(find_videotemplate(VarType(int64_t(1080)), VarType(int64_t(1920))), 0);
}

}  // namespace
}  // namespace CppProject
