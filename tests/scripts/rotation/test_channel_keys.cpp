// Channel key strings and their eases, a timeline's rotation keys and channel
// tables, and the keyframe at a position.
#include "runtime/log/log.h"
#include "runtime/builtins/ds_builtins.h"
#include "runtime/core/ds_entry.h"
#include "runtime/core/list.h"
#include "runtime/core/script.h"
#include "scripts/timeline/channels/channels.h"
#include "tests/scripts/rotation/rotation_fixture.h"

#include <cmath>
#include <iterator>

namespace CppProject::RotationTest {
namespace {

class ChannelKeys : public Scene {};

constexpr int64_t PosX = 0, RotX = 3, RotZ = 5;

TEST_F(ChannelKeys, KeyingAndUnkeyingWriteTheCanonicalString) {
    struct Case {
        const char* channels;
        int64_t slot;
        bool keyed;
        const char* expected;
    };
    const Case cases[] = {
        {"", PosX, false, ";*;-POS_X;"},
        {";*;-POS_X;", PosX, true, ""},
        {";ROT_X;", PosX, true, ";ROT_X;POS_X;"},
        {";ROT_X;POS_X;", RotX, false, ";POS_X;"},
        {";POS_X;", PosX, false, ";"},
        {";POS_X=bezier,0.250000,0.000000,0.750000,1.000000;", PosX, false, ";"},
        {";;ROT_X;;", PosX, true, ";ROT_X;POS_X;"},
        {";;ROT_X;;", RotX, true, ";;ROT_X;;"},  // already keyed: the value itself
        {";*;POS_X=linear;", RotZ, false, ";*;POS_X=linear;-ROT_Z;"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << '"' << c.channels << "\" slot " << c.slot << " keyed " << c.keyed);
        EXPECT_EQ(tl_channels_key(Str(c.channels), VarType(c.slot), c.keyed), Str(c.expected));
    }
}

TEST_F(ChannelKeys, WhichSlotsAStringKeys) {
    struct Case {
        VarType channels;
        int64_t slot;
        bool keys;
    };
    const Case cases[] = {
        {Str(""), PosX, true},           {Str(""), SlotKeyChannels, true}, {Str(";*;-POS_X;"), PosX, false},
        {Str(";*;-POS_X;"), RotX, true}, {Str(";ROT_X;"), PosX, false},    {Str(";ROT_X=linear;"), RotX, true},
        {Str(";ROT_XX;"), RotX, false},  {Str(";"), RotX, false},          {VarType(int64_t(3)), RotX, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.channels.ToStr().QStrPtr()->toStdString() << " slot " << c.slot);
        EXPECT_EQ(tl_channels_has(c.channels, VarType(c.slot)), c.keys);
    }
}

TEST_F(ChannelKeys, OwnEasesAreFoundByWholeNameAndParsedStrictly) {
    const VarType channels = Str(";*;POS_X=bezier,0.5,0,0.75,1;ROT_X;ROT_Z=linear;");
    EXPECT_EQ(VarType(tl_channels_ease_get(channels, VarType(PosX))), Str("bezier,0.5,0,0.75,1"));
    EXPECT_EQ(VarType(tl_channels_ease_get(channels, VarType(RotX))), Str("")) << "keyed without an own ease";
    EXPECT_EQ(VarType(tl_channels_ease_get(channels, VarType(RotZ))), Str("linear")) << "the last token";
    EXPECT_EQ(VarType(tl_channels_ease_get(Str(""), VarType(PosX))), Str(""));

    // Numbers are read as typed decimals: anything else keeps the field's
    // default ("linear", 1, 0, 0, 1; handles 0).
    struct Case {
        const char* text;
        std::vector<double> numbers;  // elements 1 to 4, then 5 to 8 for the long form
    };
    const Case cases[] = {
        {"bezier", {1, 0, 0, 1}},
        {"bezier,0.5,x", {0.5, 0, 0, 1}},
        {"bezier,0.1,0.2,0.3,0.4,5,6", {0.1, 0.2, 0.3, 0.4}},  // 7 fields: the short form
        {"bezier, 2 ,+3,-.5,7.", {2, 3, -0.5, 7}},
        {"bezier,nan,inf,1e2,0x10", {1, 0, 0, 1}},
        {"bezier,1.2.3,--1,1 2,.", {1, 0, 0, 1}},
        {"curve,0,0,1,1,0.25,x,-1,3,LF", {0, 0, 1, 1, 0.25, 0, -1, 3}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const ArrType ease = tl_channels_ease_parse(Str(c.text));
        ASSERT_EQ(ease.length, c.numbers.size() == 4 ? 5 : 10);
        EXPECT_EQ(*ease.Get(0).ToStr().QStrPtr(), QString::fromLatin1(c.text).section(u',', 0, 0));
        for (size_t i = 0; i < c.numbers.size(); ++i) EXPECT_EQ(ease.Get(int64_t(i) + 1).ToReal(), c.numbers[i]) << i;
        if (ease.length == 10) {
            EXPECT_EQ(ease.Get(9), Str("LF"));
        }
    }
}

VarType Slots(std::initializer_list<int64_t> slots) {
    ArrType a;
    for (int64_t s : slots) a.Push(VarType(s));
    return VarType(a);
}

VarType Texts(std::initializer_list<const char*> texts) {
    ArrType a;
    for (const char* t : texts) a.Push(Str(t));
    return VarType(a);
}

TEST_F(ChannelKeys, TokensJoinOwnEasesAndEaseTexts) {
    EXPECT_EQ(VarType(tl_channels_join(Texts({}))), Str(";"));
    EXPECT_EQ(VarType(tl_channels_join(Texts({"*"}))), Str(""));
    EXPECT_EQ(VarType(tl_channels_join(Texts({"*", "-POS_X"}))), Str(";*;-POS_X;"));
    EXPECT_EQ(VarType(tl_channels_tokens(Str(""))), Texts({}));
    EXPECT_EQ(VarType(tl_channels_tokens(Str(";;POS_X;;ROT_X"))), Texts({"POS_X", "ROT_X"}));
    EXPECT_EQ(VarType(tl_channels_token_name(Str("-POS_X=bezier,1"))), Str("POS_X"));
    EXPECT_EQ(VarType(tl_channels_token_name(Str("*"))), Str("*"));

    const char* ease = "bezier,0.250000,0.000000,0.750000,1.000000";
    struct SetCase {
        const char* channels;
        const char* ease;
        const char* expected;
    };
    const SetCase sets[] = {
        {"", ease, ";*;POS_X=bezier,0.250000,0.000000,0.750000,1.000000;"},
        {";*;POS_X=bezier,0.250000,0.000000,0.750000,1.000000;", "", ""},
        {";POS_X=bezier,0.250000,0.000000,0.750000,1.000000;ROT_X;", "", ";ROT_X;POS_X;"},
        {";-POS_X;ROT_X;", "linear", ";ROT_X;POS_X=linear;"},
    };
    for (const SetCase& c : sets)
        EXPECT_EQ(VarType(tl_channels_ease_set(Str(c.channels), VarType(PosX), Str(c.ease))), Str(c.expected))
            << c.channels << " / " << c.ease;

    EXPECT_EQ(tl_channels_key_list(Str(";"), Slots({PosX, RotX})), Str(";POS_X;ROT_X;"));
    EXPECT_EQ(tl_channels_key_list(Str(";;ROT_X"), Slots({})), Str(";;ROT_X")) << "nothing to key: unchanged";

    ArrType longForm = tl_channels_ease_parse(Str("curve,0,0,1,1,0.25,-0.5,1,2,LV"));
    EXPECT_EQ(VarType(tl_channels_ease_string(VarType(longForm))),
              Str("curve,0.000000,0.000000,1.000000,1.000000,0.250000,-0.500000,1.000000,2.000000,LV"));
    EXPECT_EQ(VarType(tl_channels_ease_string(VarType(tl_channels_ease_parse(Str("linear"))))),
              Str("linear,1.000000,0.000000,0.000000,1.000000"));

    const VarType bezier(tl_channels_ease_parse(Str("bezier,0.9,0,0.1,1")));
    EXPECT_EQ(tl_channels_ease_progress(bezier, 0), 0);
    EXPECT_EQ(tl_channels_ease_progress(bezier, 1), 1);
    EXPECT_GT(std::abs(tl_channels_ease_progress(bezier, 0.3) - 0.3), 0.05) << "the handles shape it";
    EXPECT_DOUBLE_EQ(tl_channels_ease_progress(VarType(tl_channels_ease_parse(Str("linear"))), 0.3), 0.3);

    for (int64_t slot : {9, 312, 317, 328, 337, 506}) EXPECT_TRUE(tl_channel_internal(VarType(slot))) << slot;
    for (int64_t slot : {0, 311, 318, 327, 338, 505}) EXPECT_FALSE(tl_channel_internal(VarType(slot))) << slot;
}

TEST_F(ChannelKeys, TheEaseASlotUsesOnAKeyframe) {
    obj_timeline* t = Timeline("TL1", VarType(true), {{0, 0, 0, 0, ";*;ROT_Y=curve,0,0,1,1;"}, {10, 0, 0, 0}});
    for (obj_keyframe* kf : {KeyAt(t, 0), KeyAt(t, 1)}) {
        ArrType& v = *kf->value.Arr();
        v[312] = Str("easeinquad");
        v[313] = Str("0.5");  // read as a number
        v[314] = VarType(0.25);
    }
    const VarType first(KeyAt(t, 0)->id), second(KeyAt(t, 1)->id);
    const ArrType own = tl_channels_kf_ease(first, VarType(PosX));
    ASSERT_EQ(own.length, 5);
    EXPECT_EQ(own.Get(0), Str("easeinquad"));
    EXPECT_EQ(own.Get(1), VarType(0.5));
    EXPECT_EQ(own.Get(2), VarType(0.25));
    EXPECT_EQ(tl_channels_kf_ease(first, VarType(RotX + 1)).Get(0), Str("curve"));
    EXPECT_EQ(tl_channels_kf_transition(first, VarType(PosX)), Str("easeinquad"));
    EXPECT_EQ(tl_channels_kf_transition(first, VarType(RotX + 1)), Str("curve"));
    EXPECT_EQ(VarType(tl_channels_kf_own_ease(first)), Str("easeinquad,0.500000,0.250000,0.000000,0.000000"));

    // The rotation segment's ease is that of the first keyed rotation slot.
    EXPECT_EQ(tl_rot_quat_kf_ease(first).Get(0), Str("easeinquad")) << "ROT_X is keyed by the all token";
    (*KeyAt(t, 0)->value.Arr())[SlotKeyChannels] = Str(";POS_X;ROT_Y=curve,0,0,1,1;");
    EXPECT_EQ(tl_rot_quat_kf_ease(first).Get(0), Str("curve"));
    EXPECT_EQ(tl_rot_quat_kf_ease(second).Get(0), Str("easeinquad"));

    try {
        tl_channels_kf_ease(VarType(int64_t(-4)), VarType(PosX));
        FAIL() << "no error";
    } catch (const QString& text) {
        EXPECT_TRUE(text.contains(QLatin1String("not a keyframe"))) << text.toStdString();
    }
}

TEST_F(ChannelKeys, FullRotationKeysCurveSegmentsAndTheGraphsQuaternionView) {
    struct Case {
        const char* channels;
        bool full;
        bool curve;
    };
    const Case cases[] = {
        {"", true, false},
        {";ROT_Y;", false, false},
        {";*;-POS_X;", true, false},
        {";ROT_X;ROT_Y;ROT_Z;", true, false},
        {";POS_X=curve,0,0,1,1;ROT_X;", false, false},
        {";*;ROT_Z=curve,0,0,1,1;", true, true},
        {";*;-ROT_Z;", false, false},
        {";POS_X=curve,0,0,1,1;", false, false},
    };
    std::vector<Key> keys;
    for (const Case& c : cases) keys.push_back({double(keys.size()), 0, 0, 0, c.channels});
    obj_timeline* t = Timeline("TL1", VarType(false), keys);
    for (size_t i = 0; i < std::size(cases); ++i) {
        const VarType kf(KeyAt(t, int64_t(i))->id);
        EXPECT_EQ(tl_rot_quat_key_full(kf), cases[i].full) << cases[i].channels;
        EXPECT_EQ(tl_rot_quat_seg_curve(kf), cases[i].curve) << cases[i].channels;
    }

    EXPECT_FALSE(tl_rot_quat_graph(VarType(t->id)));
    (*KeyAt(t, 3)->value.Arr())[SlotRotInterp] = VarType(int64_t(2));
    EXPECT_TRUE(tl_rot_quat_graph(VarType(t->id))) << "one keyframe blends as a quaternion";
    (*KeyAt(t, 3)->value.Arr())[SlotRotInterp] = VarType(int64_t(0));
    t->rotation_quaternion = Str("yes");
    EXPECT_TRUE(tl_rot_quat_graph(VarType(t->id)));
    EXPECT_FALSE(tl_rot_quat_graph(VarType(int64_t(-4))));

    // Own eases go through the graph editor's curve cache, which is not part
    // of this program yet: the tables are built from plain keys here.
    (*KeyAt(t, 4)->value.Arr())[SlotKeyChannels] = Str(";POS_X;ROT_X;");
    (*KeyAt(t, 5)->value.Arr())[SlotKeyChannels] = Str(";*;");
    (*KeyAt(t, 7)->value.Arr())[SlotKeyChannels] = Str(";POS_X;");
    ScriptScope scope(t, -4);
    const ArrType rotationKeys = tl_rot_quat_keys(scope);
    ASSERT_EQ(rotationKeys.length, 7) << "every keyframe but the last keys some rotation";
    EXPECT_EQ(rotationKeys.Get(6), VarType(KeyAt(t, 6)->id));
}

TEST_F(ChannelKeys, WithoutTheValueNamesChannelKeysFailLoudly) {
    ds_list_destroy(value_name_list);
    value_name_list = -4;
    try {
        tl_channels_has(Str(";ROT_X;"), VarType(RotX));
        FAIL() << "no error";
    } catch (const QString& text) {
        EXPECT_TRUE(text.contains(QLatin1String("value_name_list"))) << text.toStdString();
    }
    EXPECT_TRUE(tl_channels_has(Str(""), VarType(RotX))) << "the empty text needs no names";
}

TEST_F(ChannelKeys, RotationKeysAndTheirSegments) {
    obj_timeline* t = Timeline("TL1", VarType(true),
                               {{0, 1, 2, 3}, {5, 0, 0, 0, ";POS_X;"}, {10, 4, 5, 6, ";*;-ROT_Y;", 1},
                                {15, 7, 8, 9, "", 2}});
    ChannelsCheck(*t);
    ASSERT_EQ(t->channels_rot_keys.length, 3) << "the POS_X-only keyframe keys no rotation";
    EXPECT_EQ(t->channels_rot_keys.Get(1), VarType(KeyAt(t, 2)->id));
    EXPECT_TRUE(t->channels_present) << "channels in use";
    EXPECT_TRUE(t->channels_active) << "some keyframe keys only part of the channels";

    EXPECT_EQ(RotQuatSeg(*t, VarType(KeyAt(t, 0)->id)), VarType(true)) << "the timeline decides";
    EXPECT_EQ(RotQuatSeg(*t, VarType(KeyAt(t, 2)->id)), VarType(false)) << "ROT_INTERP 1";
    t->rotation_quaternion = VarType(false);
    EXPECT_EQ(RotQuatSeg(*t, VarType(KeyAt(t, 3)->id)), VarType(true)) << "ROT_INTERP 2";
    t->rotation_quaternion = Str("on");
    EXPECT_EQ(RotQuatSeg(*t, VarType(KeyAt(t, 0)->id)), Str("on")) << "the timeline's value itself";
    (*KeyAt(t, 0)->value.Arr())[SlotRotInterp] = Str("1");
    EXPECT_EQ(RotQuatSeg(*t, VarType(KeyAt(t, 0)->id)), Str("on")) << "a text ROT_INTERP leaves it to the timeline";

    const VecType full = RotQuatKeyRot(*t, VarType(KeyAt(t, 0)->id));
    EXPECT_EQ(full.v[0], 1);
    EXPECT_EQ(full.v[2], 3);
    // A partial key completes its rotation from the channel animation, which
    // is not part of this program yet.
    try {
        RotQuatKeyRot(*t, VarType(KeyAt(t, 2)->id));
        FAIL() << "no error";
    } catch (const QString& text) {
        EXPECT_TRUE(text.contains(QLatin1String("tl_channels_value_at"))) << text.toStdString();
    }
}

TEST_F(ChannelKeys, AnExcludedChannelIsAChannelThatTheExcludingKeyframeLeavesOut) {
    obj_timeline* t = Timeline("TL1", VarType(true),
                               {{0, 0, 0, 0}, {10, 0, 0, 0, ";*;-ROT_X;NOT_A_VALUE;"}, {20, 0, 0, 0}});
    ChannelsCheck(*t);
    EXPECT_TRUE(t->channels_present);
    EXPECT_TRUE(t->channels_active) << "an exclusion keys only part of the channels";
    ASSERT_EQ(t->channel_slots.length, 1) << "the unknown name makes no channel";
    EXPECT_EQ(t->channel_slots.Get(0), VarType(RotX));
    EXPECT_EQ(t->channels_keyframes.length, 3) << "all three key every channel but the excluded one";
    const VarType rotXKeys = t->channel_key_frames.Get(RotX);
    ASSERT_EQ(rotXKeys.Arr()->length, 2);
    EXPECT_EQ(rotXKeys.Value(0), VarType(KeyAt(t, 0)->id));
    EXPECT_EQ(rotXKeys.Value(1), VarType(KeyAt(t, 2)->id));
    EXPECT_EQ(t->channel_keyed.Get(RotX), VarType(true));
    EXPECT_EQ(t->channel_keyed.Get(PosX), VarType(false));
}

TEST_F(ChannelKeys, TablesRebuildWhenKeysChangeAndAfterUndoRestoredAString) {
    obj_timeline* t = Timeline("TL1", VarType(true), {{0, 0, 0, 0}, {10, 0, 0, 0}});
    ChannelsCheck(*t);
    EXPECT_FALSE(t->channels_present) << "only empty strings: no channels in use";
    EXPECT_EQ(t->channels_rot_keys.length, 2);
    const StringType before = tl_channels_sig(VarType(t->id));
    EXPECT_TRUE(before.QStrPtr()->endsWith(QLatin1String("_2")));

    // Undo puts a string back without marking the timeline: seen once the
    // history stamp moved.
    (*KeyAt(t, 1)->value.Arr())[SlotKeyChannels] = Str(";POS_X;");
    EXPECT_NE(tl_channels_sig(VarType(t->id)), before);
    ChannelsCheck(*t);
    EXPECT_EQ(t->channels_rot_keys.length, 2) << "same stamp: the check does not look again";
    theApp->history_serial += 1;
    ChannelsCheck(*t);
    EXPECT_EQ(t->channels_rot_keys.length, 1);
    EXPECT_TRUE(t->channels_present);
    ASSERT_EQ(t->channel_slots.length, 1);
    EXPECT_EQ(t->channel_slots.Get(0), VarType(PosX));
    // The keyframe with the empty text keys POS_X as well.
    EXPECT_EQ(t->channel_key_frames.Get(PosX).Value(0), VarType(KeyAt(t, 0)->id));
    EXPECT_EQ(t->channel_key_frames.Get(PosX).Value(1), VarType(KeyAt(t, 1)->id));
    EXPECT_EQ(t->channel_key_eases.Get(PosX).Value(1), Str("")) << "no own ease";
    EXPECT_EQ(t->channels_keyframes.length, 1) << "the keyframe with the empty text keys all channels";

    // A new keyframe is caught by the count, a marked timeline always rebuilds.
    Track(new obj_keyframe());
    DsFindList(VarType(t->keyframe_list))->Append(VarType(made.back()->id));
    ChannelsCheck(*t);
    EXPECT_EQ(t->channels_keyframe_count, 3);
    EXPECT_EQ(tl_channels_sig(VarType(int64_t(-4))), StringType()) << "no timeline";

    // An own ease goes through the graph editor's curve cache, which is not
    // part of this program yet: a loud error, never a table with guessed curves.
    (*KeyAt(t, 1)->value.Arr())[SlotKeyChannels] = Str(";POS_X=bezier,0.250000,0.000000,0.750000,1.000000;");
    t->channels_dirty = true;
    try {
        ChannelsCheck(*t);
        FAIL() << "no error";
    } catch (const QString& text) {
        EXPECT_TRUE(text.contains(QLatin1String("tl_curve_cache_set"))) << text.toStdString();
    }
}

// Stand-ins for the graph editor's curve cache scripts while a test runs:
// the cache entries of a key take its ease-in x, and curve keys are allowed
// while curveOk is set.
class CurveScripts {
  public:
    CurveScripts() {
        cacheSet_ = Swap("tl_curve_cache_set", ScriptCallable{&CacheSet, "tl_curve_cache_set"});
        valueOk_ = Swap("tl_curve_value_ok", ScriptCallable{&ValueOk, "tl_curve_value_ok"});
    }
    ~CurveScripts() {
        Swap("tl_curve_cache_set", cacheSet_);
        Swap("tl_curve_value_ok", valueOk_);
    }
    static inline bool curveOk = true;

  private:
    static ScriptCallable Swap(const char* name, ScriptCallable with) {
        Script& script = const_cast<Script&>(ScriptNamed(name, "CurveScripts"));
        const ScriptCallable before = script.callable;
        script.callable = with;
        return before;
    }
    static VarType CacheSet(int64_t, int64_t, const VarArgs& args) {
        VarType cache = args[0].type == VarType::TArray ? args[0] : VarType(ArrType());
        for (int64_t j = 0; j < 6; ++j) (*cache.Arr())[args[1].ToInt() * 6 + j] = ArrayElement(args[2], 1);
        return cache;
    }
    static VarType ValueOk(int64_t, int64_t, const VarArgs&) { return VarType(int64_t(curveOk ? 1 : 0)); }
    ScriptCallable cacheSet_, valueOk_;
};

TEST_F(ChannelKeys, ChangingOneKeysOwnEaseUpdatesItsEntriesInPlace) {
    CurveScripts curves;
    CurveScripts::curveOk = true;
    obj_timeline* t = Timeline("TL1", VarType(true),
                               {{0, 0, 0, 0, ";*;POS_X=bezier,0.1,0.2,0.3,0.4;"}, {10, 0, 0, 0},
                                {20, 0, 0, 0, ";*;POS_X=curve,0.5,0,1,1;"}});
    ChannelsCheck(*t);
    const VarType k0(KeyAt(t, 0)->id), k1(KeyAt(t, 1)->id), k2(KeyAt(t, 2)->id);
    auto transition = [&](int64_t i) { return t->channel_key_eases.Get(PosX).Value(i); };
    auto easeParam = [&](int64_t i) { return t->channel_key_ease_params.Get(PosX).Value(i).ToReal(); };
    auto curve = [&](int64_t i) { return t->channel_curve_cache.Get(PosX).Value(i).ToReal(); };
    ASSERT_EQ(transition(2), Str("curve"));
    auto replace = [&](const VarType& kf, const char* channels) {
        VarType& slot = (*KeyframeOf(kf)->value.Arr())[SlotKeyChannels];
        const VarType old = slot;
        slot = Str(channels);
        return old;
    };

    VarType old = replace(k0, ";*;POS_X=easeoutquad,0.6,0.7,0.8,0.9;");
    ChannelsEaseChanged(*t, k0, VarType(PosX), old);
    EXPECT_FALSE(t->channels_dirty);
    EXPECT_EQ(transition(0), Str("easeoutquad"));
    EXPECT_DOUBLE_EQ(easeParam(0), 0.6);
    EXPECT_DOUBLE_EQ(easeParam(3), 0.9);
    EXPECT_DOUBLE_EQ(curve(5), 0.6) << "the curve cache entry comes from the cache script";
    EXPECT_EQ(transition(1), Str("")) << "other keys keep theirs";
    EXPECT_EQ(t->channels_signature, tl_channels_sig(VarType(t->id))) << "the tables stay valid";

    // The curve permission is asked afresh.
    CurveScripts::curveOk = false;
    old = replace(k2, ";*;POS_X=curve,0.2,0,1,1;");
    ChannelsEaseChanged(*t, k2, VarType(PosX), old);
    EXPECT_FALSE(t->channels_dirty);
    EXPECT_EQ(transition(2), Str("linear"));
    EXPECT_DOUBLE_EQ(easeParam(8), 0.2);

    // Not an ease change of one keyed slot: a rebuild is due instead.
    ChannelsEaseChanged(*t, k0, VarType(RotX), VarType(KeyAt(t, 0)->value.Value(SlotKeyChannels)));
    EXPECT_TRUE(t->channels_dirty) << "a slot that is no channel";
    ChannelsCheck(*t);
    old = replace(k1, ";*;POS_X=linear,1,0,0,1;");
    ChannelsEaseChanged(*t, k1, VarType(PosX), old);
    EXPECT_TRUE(t->channels_dirty) << "the first own ease of an ordinary keyframe";
    ChannelsCheck(*t);
    old = replace(k0, ";POS_X=linear,1,0,0,1;");
    ChannelsEaseChanged(*t, k0, VarType(PosX), old);
    EXPECT_TRUE(t->channels_dirty) << "no longer keying everything";
}

TEST_F(ChannelKeys, TheSignatureSeesValuesNotTheirKindOfNumberNorPositions) {
    obj_timeline* empty = Timeline("TL0", VarType(true), {});
    EXPECT_TRUE(tl_channels_sig(VarType(empty->id)).QStrPtr()->endsWith(QLatin1String("_0")));
    obj_timeline* t = Timeline("TL1", VarType(true), {{0, 0, 0, 0}});
    VarType& channels = (*KeyAt(t, 0)->value.Arr())[SlotKeyChannels];
    channels = VarType(int64_t(1));
    const StringType asInteger = tl_channels_sig(VarType(t->id));
    channels = VarType(1.0);
    EXPECT_EQ(tl_channels_sig(VarType(t->id)), asInteger);
    channels = Str("1");
    EXPECT_NE(tl_channels_sig(VarType(t->id)), asInteger);
    const StringType asText = tl_channels_sig(VarType(t->id));
    KeyAt(t, 0)->position = VarType(5.0);
    EXPECT_EQ(tl_channels_sig(VarType(t->id)), asText) << "moving a keyframe keeps the tables valid";
}

TEST_F(ChannelKeys, TheKeyAtOrBeforeAPositionWhateverTheHint) {
    obj_timeline* t = Timeline("TL1", VarType(true), {{0, 0, 0, 0}, {10, 0, 0, 0}, {20, 0, 0, 0}});
    ArrType keys;
    for (int64_t i = 0; i < 3; ++i) keys.Push(VarType(KeyAt(t, i)->id));
    const struct {
        double position;
        int64_t index;
    } cases[] = {{15, 1}, {-5, 0}, {20, 2}, {99, 2}, {10, 1}, {9.5, 0}};
    for (const auto& c : cases)
        for (double hint : {-3.0, 0.0, 1.0, 2.0, 7.0}) {
            EXPECT_EQ(tl_channels_find(VarType(keys), VarType(hint), VarType(c.position)), c.index)
                << "position " << c.position << " hint " << hint;
        }
}

TEST_F(ChannelKeys, TheKeyframeAtAPositionStopsAtTheFirstOnePast) {
    obj_timeline* t = Timeline("TL1", VarType(true), {{0, 0, 0, 0}, {10, 0, 0, 0}, {20, 0, 0, 0}});
    EXPECT_EQ(tl_channel_kf_at(VarType(t->id), VarType(int64_t(10))), KeyAt(t, 1)->id);
    EXPECT_EQ(tl_channel_kf_at(VarType(t->id), VarType(10.0)), KeyAt(t, 1)->id);
    EXPECT_EQ(tl_channel_kf_at(VarType(t->id), VarType(15.0)), -4);
    EXPECT_EQ(tl_channel_kf_at(VarType(t->id), VarType(99.0)), -4);
    // Out of order: the walk stops at 30 before it sees the later 20.
    KeyAt(t, 1)->position = VarType(30.0);
    EXPECT_EQ(tl_channel_kf_at(VarType(t->id), VarType(20.0)), -4);
    EXPECT_EQ(tl_channel_kf_at(VarType(int64_t(-4)), VarType(0.0)), -4);
}

}  // namespace
}  // namespace CppProject::RotationTest
