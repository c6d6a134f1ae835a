// The text box constructors: the plain box's first state and what each
// typed box accepts.
#include "generated/project/objects/object_types.h"
#include "scripts/app/startup/startup.h"
#include "tests/scripts/startup/startup_fixture.h"

namespace CppProject::Testing {
namespace {

using InterfaceObjects = StartupTest;

obj_textbox& Box(int64_t id) {
    auto* box = static_cast<obj_textbox*>(Asset::Find(id, AssetKey(AssetKind::Object, obj_textbox::TypeNumber)));
    if (!box) throw std::runtime_error("no text box");
    return *box;
}

TEST_F(InterfaceObjects, APlainTextBoxStartsEmptyWithOneLine) {
    obj_textbox& box = Box(new_textbox(VarType(int64_t(1)), VarType(12.7), VarType("abc")));
    EXPECT_EQ(box.text.ToStr().ToQString(), QString());
    EXPECT_EQ(box.single_line, 1);
    EXPECT_EQ(box.max_length, 12) << "truncated toward zero";
    EXPECT_EQ(box.allowed_chars.ToQString(), QStringLiteral("abc"));
    EXPECT_EQ(box.read_only, 0);
    EXPECT_EQ(box.select_on_focus, 1);
    EXPECT_EQ(box.lines, VarType(int64_t(1)));
    ASSERT_EQ(box.line_list.length, 1);
    EXPECT_EQ(box.line_list.Get(0).ToStr().ToQString(), QString());
    EXPECT_EQ(box.wrap_flags_a.length, 1);
    EXPECT_EQ(box.wrap_flags_b.length, 1);

    obj_textbox& bare = Box(new_textbox(VarType(), VarType(), VarType()));
    EXPECT_EQ(bare.single_line, 0);
    EXPECT_EQ(bare.max_length, 0) << "no limit";
    EXPECT_TRUE(bare.allowed_chars.ToQString().isEmpty()) << "every character";
}

struct TypedCase {
    int64_t (*make)();
    int64_t maxLength;
    const char* allowed;
};

TEST_F(InterfaceObjects, TypedBoxesAcceptTheirCharactersAndFormulas) {
    const TypedCase cases[] = {
        {&new_textbox_integer, 64, "0123456789+-/*^()"},
        {&new_textbox_decimals, 64, ".0123456789+-/*^()"},
        {&new_textbox_ndecimals, 64, "-.0123456789+-/*^()"},
        {&new_textbox_ninteger, 64, " - 0123456789+-/*^()"},
        {&new_textbox_hex, 6, "0123456789ABCDEFabcdef"},
    };
    for (const TypedCase& c : cases) {
        obj_textbox& box = Box(c.make());
        EXPECT_EQ(box.single_line, 1) << c.allowed;
        EXPECT_EQ(box.max_length, c.maxLength) << c.allowed;
        EXPECT_EQ(box.allowed_chars.ToQString(), QLatin1String(c.allowed));
    }
}

}  // namespace
}  // namespace CppProject::Testing
