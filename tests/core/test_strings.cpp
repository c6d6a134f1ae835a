// Interned strings on one thread: ids, reference counts, collection, number
// text, concatenation, hashing and literal handles.
#include "runtime/log/log.h"
#include "runtime/core/string_literal.h"
#include "runtime/core/string_table.h"
#include "runtime/core/var_type.h"

#include <QHash>
#include "tests/core/string_test_support.h"

#include <gtest/gtest.h>
#include <algorithm>
#include <cmath>
#include <vector>

using CppProject::LogCapture;
using CppProject::StringType;
using CppProject::VarType;

namespace {

using namespace CppProject::StringTest;

}  // namespace

TEST(StringIds, InterningFindsOneIdPerText) {
    const QString text = Fresh("abc");
    const int64_t next = Main()->NextId();
    StringType a = StringType::FromQString(text);
    StringType b = StringType::FromQString(text);
    EXPECT_EQ(a.Id(), next);
    EXPECT_EQ(b.Id(), a.Id());
    EXPECT_EQ(Main()->NextId(), next + 1);
    EXPECT_EQ(a, b);
    EXPECT_EQ(*b.QStrPtr(), text);
    EXPECT_EQ(a.Length(), text.size());

    StringType other = StringType::FromQString(Fresh("abd"));
    EXPECT_GT(other.Id(), a.Id());  // creation order, never alphabetical
    EXPECT_NE(a, other);
}

TEST(StringIds, EmptyTextsAreTheEmptyHandle) {
    const StringType fromQ = StringType::FromQString(QString());
    const StringType fromC = StringType::FromCStr("");
    StringType interned;
    interned.Intern(QString(""));
    for (const StringType* s : std::initializer_list<const StringType*>{&fromQ, &fromC, &interned}) {
        EXPECT_EQ(s->Id(), 0);
        EXPECT_EQ(*s, StringType::FromId(0));
        EXPECT_TRUE(s->QStrPtr()->isEmpty());
        EXPECT_EQ(s->Length(), 0);
    }
}

TEST(StringIds, LiteralTextsKeepTheirLiteralIds) {
    ASSERT_GE(StringType::LiteralCount(), 4);
    StringType cube = StringType::FromCStr("cube");
    EXPECT_EQ(cube.Id(), 1);
    EXPECT_FALSE(cube.HoldsEntry());
    EXPECT_EQ(cube, StringType::FromId(1));
    EXPECT_EQ(ZB_LIT("cube"), cube);
    EXPECT_EQ(ZB_LIT("sphere").Id(), 2);
    EXPECT_TRUE(ZB_LIT("name").EqualCStr("name"));
    EXPECT_THROW(ZB_LIT("never a literal"), QString);
}

TEST(StringIds, LiteralHandlesNeverCount) {
    StringType::Entry* entry = Main()->FindEntry(3);
    ASSERT_NE(entry, nullptr);
    const int32_t before = entry->refs;
    for (int i = 0; i < 100; ++i) {
        StringType a = StringType::FromId(3);
        StringType b = a;
        b = StringType::FromId(3);
    }
    StringType::Table::Collect(Main());
    EXPECT_EQ(entry->refs, before);
    EXPECT_EQ(StringType::FromId(3).ToQString(), QStringLiteral("name"));
}

TEST(StringCounts, CopiesAndAssignmentsCountExactly) {
    StringType a = StringType::FromQString(Fresh("count"));
    EXPECT_EQ(RefsOf(a), 1);
    {
        StringType b = a;
        StringType c;
        c = b;
        EXPECT_EQ(RefsOf(a), 3);
        StringType moved = std::move(c);
        EXPECT_EQ(RefsOf(a), 3);
        EXPECT_EQ(c.Id(), 0);
        c = a;
        c = a;  // same id: no change
        EXPECT_EQ(RefsOf(a), 4);
        b = b;  // self-assignment
        EXPECT_EQ(RefsOf(a), 4);
        b = StringType::FromId(1);  // dropping one reference for a literal
        EXPECT_EQ(RefsOf(a), 3);
    }
    EXPECT_EQ(RefsOf(a), 1);
}

TEST(StringCounts, ReleasedTextIsRevivedBeforeCollectionAndRenewedAfter) {
    const QString text = Fresh("cycle");
    StringType s = StringType::FromQString(text);
    const int64_t first = s.Id();

    s.Clear();
    StringType revived = StringType::FromQString(text);
    EXPECT_EQ(revived.Id(), first);  // dead but not collected: old id
    revived.Clear();

    StringType::Table::Collect(Main());
    EXPECT_EQ(Main()->FindEntry(first), nullptr);
    StringType again = StringType::FromQString(text);
    EXPECT_GT(again.Id(), first);
    EXPECT_EQ(again.ToQString(), text);
}

TEST(StringCounts, CollectionKeepsLiveAndListedTwiceTexts) {
    StringType live = StringType::FromQString(Fresh("live"));
    StringType dead = StringType::FromQString(Fresh("dead"));
    const int64_t deadId = dead.Id();
    // Listed twice in the free list: released, revived, released again.
    StringType copy = dead;
    copy.Clear();
    StringType back = dead;
    back.Clear();
    dead.Clear();
    StringType::Table::Collect(Main());
    EXPECT_EQ(Main()->FindEntry(deadId), nullptr);
    EXPECT_NE(Main()->FindEntry(live.Id()), nullptr);
    EXPECT_EQ(live.QStrPtr()->startsWith(QStringLiteral("fresh live")), true);
}

TEST(StringCounts, SurvivorsOfAMassCollectionStayFindable) {
    // Removal shifts probe runs, and an emptied index shrinks: every
    // survivor must still be found under its id. Keeping one in two leaves
    // the index as it is; keeping one in 97 shrinks it.
    for (const int keepEvery : {2, 97}) {
        std::vector<StringType> handles;
        std::vector<QString> texts;
        for (int i = 0; i < 20000; ++i) {
            texts.push_back(Fresh("mass"));
            handles.push_back(StringType::FromQString(texts.back()));
        }
        StringType::Table::Collect(Main());
        const int64_t before = Main()->EntryCount();
        std::vector<int64_t> ids;
        int released = 0;
        for (int i = 0; i < 20000; ++i) {
            ids.push_back(handles[i].Id());
            if (i % keepEvery != 0) {
                handles[i].Clear();
                ++released;
            }
        }
        StringType::Table::Collect(Main());
        EXPECT_EQ(Main()->EntryCount(), before - released);
        for (int i = 0; i < 20000; ++i) {
            const StringType again = StringType::FromQString(texts[i]);
            if (i % keepEvery == 0)
                EXPECT_EQ(again.Id(), ids[i]) << keepEvery << " " << i;
            else
                EXPECT_GT(again.Id(), ids.back()) << keepEvery << " " << i;
        }
    }
}

TEST(StringCounts, CollectedIdReadsEmptyWithWarning) {
    StringType s = StringType::FromQString(Fresh("gone"));
    const int64_t id = s.Id();
    s.Clear();
    StringType::Table::Collect(Main());
    LogCapture log;
    StringType stale = StringType::FromId(id);
    EXPECT_TRUE(stale.QStrPtr()->isEmpty());
    ASSERT_EQ(log.Lines().size(), 1);
    EXPECT_EQ(log.Lines()[0], QStringLiteral("[WARNING] String not found with id ") + QString::number(id) +
                                  QStringLiteral(" in CppProject::StringType::QStrPtrSlow:243"));
}

TEST(StringText, ConcatenationInternsTheJoinedText) {
    const QString left = Fresh("left");
    StringType a = StringType::FromQString(left);
    StringType b = StringType::FromCStr(" and ö");
    StringType joined = a + b;
    EXPECT_EQ(joined.ToQString(), left + QString::fromUtf8(" and ö"));
    EXPECT_EQ(joined, StringType::FromQString(left + QString::fromUtf8(" and ö")));
    a += b;
    EXPECT_EQ(a, joined);
    EXPECT_EQ((StringType() + StringType()).Id(), 0);
    EXPECT_TRUE(b.EqualCStr(" and ö"));
    EXPECT_FALSE(b.EqualCStr(" and o"));
}

TEST(StringText, NumberTexts) {
    struct Case {
        double x;
        const char* text;
    };
    const Case cases[] = {{3, "3"},           {-3, "-3"},          {0.5, "0.5"},  {1.0 / 3, "0.33"},
                          {12345, "12345"},   {2147483648.0, "2147483648"},   {-2147483648.0, "-2147483648"},
                          {1e21, "1000000000000000000000"},       {2.999, "3"}, {-0.004, "-0"}};
    for (const Case& c : cases) EXPECT_EQ(StringType::FromReal(c.x).ToQString(), QString::fromUtf8(c.text)) << c.x;
    EXPECT_EQ(StringType::FromReal(12345).Id(), StringType::FromReal(12345).Id());
    // Negative zero keeps its own text although 0 sits in the cache.
    EXPECT_EQ(StringType::FromReal(0.0).ToQString(), QStringLiteral("0"));
    EXPECT_EQ(StringType::FromReal(-0.0).ToQString(), CppProject::RealToQString(-0.0, 2));
    // -1 and 1023 share a cache slot: alternating replaces it each time.
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(StringType::FromReal(-1).ToQString(), QStringLiteral("-1"));
        EXPECT_EQ(StringType::FromReal(1023).ToQString(), QStringLiteral("1023"));
    }
}

TEST(StringText, TextPlusNumberGivesTheSameTextAndIdEitherWay) {
    const StringType key = StringType::FromQString(Fresh("key"));
    const VarType numbers[] = {VarType(int64_t(7)),  VarType(-12.5),        VarType(1.0 / 3),  VarType(2.675),
                               VarType(0.125),       VarType(-0.004),       VarType(-0.0),     VarType(1e21),
                               VarType(1e300),       VarType(std::nan("")), VarType(INFINITY), VarType(true),
                               VarType(int64_t(-2147483649LL))};
    for (const VarType& n : numbers) {
        SCOPED_TRACE(n.ToStr().ToQString().toStdString());
        const QString text = n.ToStr().ToQString();
        const StringType after = StringType::AddVar(key, n);
        EXPECT_EQ(after.ToQString(), key.ToQString() + text);
        EXPECT_EQ(after, StringType::FromQString(key.ToQString() + text));
        const StringType before = VarType::AddStr(n, key);
        EXPECT_EQ(before.ToQString(), text + key.ToQString());
        EXPECT_EQ(before.Id(), StringType::FromQString(text + key.ToQString()).Id());
    }
    // Many numbers of every size, against the value's own text.
    uint64_t seed = 0x9E3779B97F4A7C15ull;
    for (int i = 0; i < 3000; ++i) {
        seed = seed * 6364136223846793005ull + 1442695040888963407ull;
        const double scale = std::pow(10.0, double(int(seed >> 60)) - 4);
        const double x = (double(seed >> 11) / double(1ull << 53) - 0.5) * scale;
        const double y = std::round(x * 1000) / 1000;  // many exact and near ties
        for (double v : {x, y}) {
            const QString expected = key.ToQString() + CppProject::RealToQString(v, 2);
            ASSERT_EQ(StringType::AddVar(key, VarType(v)).ToQString(), expected) << v;
        }
    }
    // Through a reference the number's own text is used.
    double real = 4.5;
    VarType ref;
    ref.MakeRealRef(&real);
    EXPECT_EQ(StringType::AddVar(key, ref).ToQString(), key.ToQString() + "4.5");
}

TEST(StringText, TextsBuiltPieceByPieceKeepTheirIdentityAcrossCollections) {
    // Enough dead pieces to pass the collection threshold a few times.
    StringType built;
    const StringType piece = StringType::FromCStr("x");
    QString expected;
    const StringType earlyKeep = StringType::FromQString(Fresh("kept"));
    const int64_t earlyId = earlyKeep.Id();
    int64_t peakDead = 0;
    for (int i = 0; i < 6000; ++i) {
        built += piece;
        expected += QLatin1Char('x');
        peakDead = std::max(peakDead, Main()->DeadBytes());
    }
    EXPECT_EQ(built.ToQString(), expected);
    EXPECT_EQ(built, StringType::FromQString(expected));
    EXPECT_LE(peakDead, StringType::Table::kDeadBytesToCollect + 2 * 6000 + 256);
    // A text that stayed referenced keeps its id and text.
    EXPECT_EQ(earlyKeep.Id(), earlyId);
    EXPECT_EQ(StringType::FromQString(earlyKeep.ToQString()).Id(), earlyId);
}

TEST(StringText, CachedNumberTextStaysAlive) {
    StringType::FromReal(777777);
    StringType::Table::Collect(Main());
    StringType again = StringType::FromReal(777777);
    EXPECT_EQ(again.ToQString(), QStringLiteral("777777"));
    EXPECT_EQ(again, StringType::FromQString(QStringLiteral("777777")));
}

TEST(StringHash, HashKeyedByStringsFindsEqualHandles) {
    QHash<StringType, int> map;
    const QString text = Fresh("key");
    map.insert(StringType::FromQString(text), 7);
    map.insert(StringType::FromId(2), 9);
    EXPECT_EQ(map.value(StringType::FromQString(text), -1), 7);
    EXPECT_EQ(map.value(StringType::FromCStr("sphere"), -1), 9);
    EXPECT_EQ(map.value(StringType::FromQString(Fresh("absent")), -1), -1);
    const StringType s = StringType::FromQString(text);
    EXPECT_EQ(qHash(s, 0), static_cast<unsigned int>(s.Id()));
}
