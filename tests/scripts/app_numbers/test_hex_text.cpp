// Hexadecimal number and colour texts, as tables of cases.
#include "scripts/app/numbers/hex_text.h"

#include <gtest/gtest.h>

namespace CppProject {
namespace {

TEST(HexText, NumbersToDigitsAndBack) {
    const struct {
        double number;
        int64_t length;
        const char* text;
    } toHex[] = {{255, 0, "FF"}, {255, 4, "00FF"}, {4095, 0, "0FFF"}, {0, 4, "0"}, {-3, 2, "0"},
                 {10, 0, "0A"},  {256, 0, "0100"}, {16777215.9, 0, "FFFFFF"}};
    for (const auto& c : toHex) EXPECT_EQ(dec_to_hex(c.number, c.length).ToQString(), c.text) << c.number;

    const struct {
        const char* text;
        double number;
    } toDec[] = {{"ff", 255}, {"0100", 256}, {"", 0}, {"FFFFFF", 16777215}, {"x", -1}};
    for (const auto& c : toDec) EXPECT_EQ(hex_to_dec(StringType::FromCStr(c.text)), c.number) << c.text;
}

TEST(HexText, ColourTexts) {
    const auto rgb = [](int r, int g, int b) { return int64_t(r | g << 8 | b << 16); };
    const struct {
        const char* text;
        int64_t colour;
    } cases[] = {{"#FF8000", rgb(255, 128, 0)}, {"ff8000", rgb(255, 128, 0)}, {"#FFF", rgb(255, 240, 0)},
                 {"3F76E4", rgb(63, 118, 228)}, {"3f76e4ff", rgb(63, 118, 228)}, {"", 0},
                 {"#zz0000", 0}, {"#G08000", rgb(0, 128, 0)}, {"#F?80zz", rgb(239, 128, 0)}};
    for (const auto& c : cases) EXPECT_EQ(hex_to_color_scripted(VarType(c.text)), c.colour) << c.text;
}

}  // namespace
}  // namespace CppProject
