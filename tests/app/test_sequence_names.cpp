// Picture names of sequence exports and shown names of render presets.
#include "runtime/app/sequence_names.h"

#include <gtest/gtest.h>

#include <cmath>

namespace CppProject {
namespace {

StringType S(const char* text) { return StringType::FromCStr(text); }

TEST(SequenceNamesTest, PicturesArePaddedToTheWidthOfTheCount) {
    struct Case {
        const char* file;
        double frame, length, tempo, rate;
        const char* expected;
    } const cases[] = {
        {"/out/clip.png", 9, 100, 20, 30, "/out/clip_010.png"},  // count 150
        {"/out/clip", 9, 100, 20, 30, "/out/clip_010.png"},      // no extension
        {"/out.d/clip", 0, 12, 1, 1, "/out.d/clip_01.png"},      // a dot in a folder is no extension
        {"c.png", 0, 9, 1, 1, "c_1.png"},
        {"c.png", 0, 1000, 1, 1, "c_0001.png"},
        {"c.png", 1000, 100, 1, 1, "c_1001.png"},  // longer than the width: written in full
        {"c.png", 0, 10, 0, 30, "c_001.png"},      // tempo 0: the width of "inf"
        {"c.png", 4.7, 100, 1, 1, "c_005.png"},    // the frame is truncated
        {"c.tar.gz", 0, 5, 1, 1, "c.tar_1.png"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(export_sequence_file(S(c.file), c.frame, c.length, c.tempo, c.rate).ToQString(),
                  QString::fromUtf8(c.expected))
            << c.file << " frame " << c.frame;
    EXPECT_EQ(export_sequence_file(S("n"), 0, NAN, 1, 1).ToQString(), QString("n_001.png"));
}

TEST(SequenceNamesTest, PresetNamesDropOnePrefixAndShowTheAdvancedPresets) {
    struct Case {
        const char* name;
        const char* expected;
    } const cases[] = {
        {"./TOR-Q Photo", "Advanced Photo"}, {"tor-q photo", "Advanced photo"}, {"../x", "../x"},
        {"././x", "./x"},                    {".\\Plain", "Plain"},             {"TOR-QPhoto", "TOR-QPhoto"},
        {"", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(render_preset_name(S(c.name)).ToQString(), QString::fromUtf8(c.expected));
}

}  // namespace
}  // namespace CppProject
