// Maps: the ordered map's key order and key identity, the hash maps' key
// encodings, walks (nested, during changes, on worker threads), copies
// between flavours, ownership of nested collections and the dump.
#include "runtime/core/map.h"

#include "runtime/log/log.h"
#include "runtime/builtins/core/collection_builtins.h"
#include "runtime/core/list.h"
#include "runtime/core/map_hash.h"
#include "tests/core/test_values_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <omp.h>

#include <QSet>
#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <vector>

namespace CppProject {
namespace {

using ValuesTest::Arr;
using ValuesTest::Str;
using ValuesTest::Text;

bool ListAlive(int64_t id) { return Asset::Find(id, AssetKey(AssetKind::List)) != nullptr; }
bool MapAlive(int64_t id) { return Asset::Find(id, AssetKey(AssetKind::Map)) != nullptr; }

void Put(Map& m, const VarType& key, const VarType& value, int64_t marker = DsMarker::Plain) {
    m.Set(key, DsEntry(value, marker));
}

std::vector<VarType> Walk(Map& m) {
    std::vector<VarType> keys;
    for (VarType k = m.FindFirst(); k.type != VarType::TUndefined && keys.size() < 10000; k = m.FindNext(k))
        keys.push_back(k);
    return keys;
}

// A text interned for the first time now: string keys order by first interning.
VarType FreshText(const char* stem) {
    static int serial = 0;
    return Str((QByteArray(stem) + "#" + QByteArray::number(++serial)).constData());
}

using MapMaker = std::function<Map*()>;
struct Flavour {
    const char* name;
    MapMaker make;
};
const Flavour kFlavours[] = {
    {"ordered", [] { return static_cast<Map*>(new Map()); }},
    {"int hash", [] { return static_cast<Map*>(new IntHashMap()); }},
    {"string hash", [] { return static_cast<Map*>(new StringHashMap()); }},
};

TEST(MapOrdered, EqualNumbersAreOneKeyKeepingTheFirstForm) {
    Map m;
    Put(m, VarType(int64_t(1)), Str("first"));
    Put(m, VarType(1.0), Str("second"));
    Put(m, VarType(true), Str("third"));
    ASSERT_EQ(m.Size(), 1);
    const VarType key = m.FindFirst();
    EXPECT_EQ(key.storage, VarType::TInteger);
    EXPECT_TRUE(m.Find(VarType(int64_t(1))) == Str("third"));
}

TEST(MapOrdered, NumbersComeFirstThenStringsInInterningOrder) {
    const VarType b = FreshText("b");
    const VarType a = FreshText("a");  // interned after "b"
    Map m;
    Put(m, b, VarType(1.0));
    Put(m, VarType(2.0), VarType(2.0));
    Put(m, a, VarType(3.0));
    Put(m, VarType(int64_t(1)), VarType(4.0));
    const std::vector<VarType> keys = Walk(m);
    ASSERT_EQ(keys.size(), 4u);
    EXPECT_TRUE(keys[0] == VarType(int64_t(1)));
    EXPECT_TRUE(keys[1] == VarType(2.0));
    EXPECT_TRUE(keys[2] == b);
    EXPECT_TRUE(keys[3] == a);
}

// Every value has a place: other kinds group by type tag between the
// numbers and the strings, and NaN is one key after all numbers, so no key
// lands on another's pair.
TEST(MapOrdered, KeyOrderIsStrictOverEveryKind) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    LogCapture log;
    Map m;
    Put(m, Str("s"), Str("string"));
    Put(m, Arr({VarType(1.0)}), Str("array"));
    Put(m, VarType(2.0), Str("two"));
    Put(m, VarType(), Str("undefined"));
    Put(m, VarType(nan), Str("nan"));
    Put(m, VarType(VecType()), Str("vector"));
    Put(m, VarType(int64_t(-4)), Str("minus four"));
    Put(m, VarType(MatrixType()), Str("matrix"));
    Put(m, Arr({VarType(2.0), VarType(3.0)}), Str("another array"));  // same kind: same key
    Put(m, VarType(nan), Str("nan again"));
    ASSERT_EQ(m.Size(), 8);
    // Walked by pairs: FindNext cannot go on past an Undefined key.
    std::vector<QString> values;
    m.ForEachPair([&](const VarType&, const DsEntry& e) { values.push_back(Text(e.value)); });
    const std::vector<QString> expected = {"minus four", "two", "nan again", "undefined", "vector", "matrix",
                                           "another array", "string"};
    ASSERT_EQ(values.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(values[i], expected[i]) << i;
    EXPECT_TRUE(m.Find(VarType(2.0)) == Str("two"));
    EXPECT_TRUE(m.Exists(VarType()));
    EXPECT_TRUE(log.Lines().isEmpty()) << log.Lines().join("\n").toStdString();
}

TEST(MapOrdered, ReferenceKeysAreReadThrough) {
    Map m;
    double target = 5.0;
    VarType ref;
    ref.MakeRealRef(&target);
    Put(m, ref, Str("five"));
    target = 6.0;  // the stored key does not follow the variable
    EXPECT_TRUE(m.Exists(VarType(5.0)));
    EXPECT_FALSE(m.Exists(VarType(6.0)));
    EXPECT_TRUE(m.Find(ref) == VarType());
    EXPECT_EQ(m.FindFirst().storage, VarType::TReal);
}

TEST(MapHash, StringKeysAreTheValuesText) {
    StringHashMap m;
    Put(m, VarType(int64_t(3)), Str("integer"));
    Put(m, VarType(3.0), Str("real"));
    Put(m, Str("3"), Str("string"));
    Put(m, VarType(0.331), Str("a"));
    Put(m, VarType(0.334), Str("b"));
    EXPECT_EQ(m.Size(), 2);
    EXPECT_TRUE(m.Find(VarType(int64_t(3))) == Str("string"));
    EXPECT_TRUE(m.FindCStr("0.33") == Str("b"));
    EXPECT_TRUE(m.FindInt(3) == Str("string"));
    EXPECT_TRUE(m.FindCStr("missing") == VarType());
    for (const VarType& k : Walk(m)) EXPECT_EQ(k.type, VarType::TString);
    StringHashMap empty;
    EXPECT_TRUE(empty.FindCStr("anything") == VarType());
}

TEST(MapHash, IntegerKeysTruncateAndStringsWarn) {
    IntHashMap m;
    Put(m, VarType(2.9), Str("a"));
    Put(m, VarType(int64_t(2)), Str("b"));
    Put(m, VarType(-2.9), Str("c"));
    EXPECT_EQ(m.Size(), 2);
    EXPECT_TRUE(m.FindInt(2) == Str("b"));
    EXPECT_TRUE(m.FindInt(-2) == Str("c"));
    LogCapture log;
    Put(m, Str("text"), Str("zero"));
    EXPECT_EQ(log.Lines().size(), 1);
    EXPECT_TRUE(log.Lines().value(0).startsWith("[WARNING] ")) << log.Lines().value(0).toStdString();
    EXPECT_TRUE(m.FindInt(0) == Str("zero"));
    for (const VarType& k : Walk(m)) EXPECT_EQ(k.storage, VarType::TInteger);
}

// Keys whose low 32 bits or hash agree, and their neighbours: each found by
// itself only.
TEST(MapHash, IntegerKeysFindThemselvesNotTheirNeighbours) {
    const int64_t keys[] = {0,
                            1,
                            -1,
                            int64_t(1) << 31,
                            -(int64_t(1) << 31),
                            int64_t(1) << 32,
                            (int64_t(1) << 32) + 1,
                            int64_t(0xFFFFFFFF),
                            std::numeric_limits<int64_t>::max(),
                            std::numeric_limits<int64_t>::min(),
                            10000,
                            123456789012345};
    IntHashMap m;
    QSet<int64_t> present;
    for (int64_t k : keys) {
        Put(m, VarType(k), VarType(QString::number(k).toUtf8().constData()));
        present.insert(k);
    }
    ASSERT_EQ(m.Size(), int64_t(std::size(keys)));
    for (int64_t k : keys) {
        const VarType want(QString::number(k).toUtf8().constData());
        EXPECT_TRUE(m.FindInt(k) == want) << k;
        EXPECT_TRUE(m.Find(VarType(k)) == want) << k;
        for (int64_t near : {WrapSub(k, 1), WrapAdd(k, 1)}) {
            if (present.contains(near)) continue;
            EXPECT_TRUE(m.FindInt(near) == VarType()) << near;
            EXPECT_FALSE(m.Exists(VarType(near))) << near;
        }
    }
}

TEST(MapKinds, FlavoursAreToldApartByTheirLookupKey) {
    IntHashMap ints;
    StringHashMap strings;
    Map ordered;
    EXPECT_EQ(Asset::Find(ints.id, AssetKey(AssetKind::Map, AssetKind::MapIndexInt)), &ints);
    EXPECT_EQ(Asset::Find(ints.id, AssetKey(AssetKind::Map, AssetKind::MapIndexString)), nullptr);
    EXPECT_EQ(Asset::Find(strings.id, AssetKey(AssetKind::Map)), &strings);
    EXPECT_EQ(Asset::Find(ordered.id, AssetKey(AssetKind::List)), nullptr);
    EXPECT_EQ(ordered.KeyKind(), Map::KeyOrdered);
    EXPECT_EQ(ints.KeyKind(), Map::KeyInt);
    EXPECT_EQ(strings.KeyKind(), Map::KeyString);

    const int64_t made[] = {ds_map_create(), ds_int_map_create(), ds_string_map_create()};
    const int64_t flavour[] = {AssetKind::MapIndexOrdered, AssetKind::MapIndexInt, AssetKind::MapIndexString};
    for (int i = 0; i < 3; ++i) {
        Asset* a = Asset::Find(made[i], AssetKey(AssetKind::Map));
        ASSERT_NE(a, nullptr);
        EXPECT_EQ(a->index, flavour[i]);
        EXPECT_EQ(static_cast<Map*>(a)->Size(), 0);
        delete a;
    }
}

TEST(MapOps, EntryRefSetDeleteAndMarkers) {
    for (const Flavour& f : kFlavours) {
        SCOPED_TRACE(f.name);
        std::unique_ptr<Map> m(f.make());
        DsEntry& e = m->GetEntryRef(VarType(int64_t(4)));
        EXPECT_EQ(e.value.type, VarType::TUndefined);
        e.value = VarType(8.0);
        EXPECT_TRUE(m->Find(VarType(int64_t(4))) == VarType(8.0));

        // Replacing a pair that marks a list with a plain value, and deleting
        // a pair that marks a map: neither child is destroyed, nor owned.
        List* list = new List();
        Map* child = new Map();
        const int64_t listId = list->id, childId = child->id;
        Put(*m, VarType(int64_t(5)), VarType(listId), DsMarker::NestedList);
        Put(*m, VarType(int64_t(5)), VarType(1.0));
        Put(*m, VarType(int64_t(6)), VarType(childId), DsMarker::NestedMap);
        m->Delete(VarType(int64_t(6)));
        m->Delete(VarType(int64_t(77)));
        EXPECT_FALSE(m->Exists(VarType(int64_t(6))));
        EXPECT_EQ(m->Size(), 2);
        m.reset();
        EXPECT_TRUE(ListAlive(listId));
        EXPECT_TRUE(MapAlive(childId));
        delete list;
        delete child;
    }
}

TEST(MapOps, DestroyingAMapDestroysWhatItMarksAllTheWayDown) {
    for (const Flavour& f : kFlavours) {
        SCOPED_TRACE(f.name);
        Map* top = f.make();
        Map* middle = new StringHashMap();
        List* leaf = new List();
        const int64_t middleId = middle->id, leafId = leaf->id;
        Put(*top, VarType(int64_t(1)), VarType(middleId), DsMarker::NestedMap);
        Put(*middle, Str("leaf"), VarType(leafId), DsMarker::NestedList);
        delete top;
        EXPECT_FALSE(MapAlive(middleId));
        EXPECT_FALSE(ListAlive(leafId));
    }
}

TEST(MapOps, ClearDestroysChildrenAndEmpties) {
    for (const Flavour& f : kFlavours) {
        SCOPED_TRACE(f.name);
        std::unique_ptr<Map> m(f.make());
        List* list = new List();
        const int64_t listId = list->id;
        Put(*m, VarType(int64_t(1)), VarType(listId), DsMarker::NestedList);
        Put(*m, VarType(int64_t(2)), VarType(int64_t(987654321)), DsMarker::NestedMap);  // dead id: skipped
        m->Clear();
        EXPECT_EQ(m->Size(), 0);
        EXPECT_FALSE(ListAlive(listId));
        EXPECT_TRUE(m->FindFirst() == VarType());
    }
}

TEST(MapOps, MarkerCyclesEnd) {
    for (const Flavour& f : kFlavours) {
        SCOPED_TRACE(f.name);
        Map* self = f.make();
        Put(*self, VarType(int64_t(1)), VarType(self->id), DsMarker::NestedMap);
        {
            LogCapture log;
            self->Dump();
            EXPECT_EQ(log.Lines().size(), 1);
        }
        const int64_t selfId = self->id;
        delete self;
        EXPECT_FALSE(MapAlive(selfId));

        Map* a = f.make();
        Map* b = new Map();
        Put(*a, VarType(int64_t(1)), VarType(b->id), DsMarker::NestedMap);
        Put(*b, VarType(int64_t(1)), VarType(a->id), DsMarker::NestedMap);
        const int64_t aId = a->id, bId = b->id;
        delete a;
        EXPECT_FALSE(MapAlive(aId));
        EXPECT_FALSE(MapAlive(bId));
    }
}

TEST(MapWalkMain, WalksASnapshot) {
    for (const Flavour& f : kFlavours) {
        SCOPED_TRACE(f.name);
        std::unique_ptr<Map> m(f.make());
        EXPECT_TRUE(m->FindNext(VarType(int64_t(1))) == VarType());  // no walk yet
        EXPECT_TRUE(m->FindFirst() == VarType());
        for (int64_t k = 1; k <= 4; ++k) Put(*m, VarType(k), VarType(double(k)));

        // The argument is not needed to go on.
        const VarType first = m->FindFirst();
        const VarType second = m->FindNext(VarType(int64_t(999)));
        EXPECT_FALSE(second == first);
        EXPECT_NE(second.type, VarType::TUndefined);

        // Deleting the key just handed out, adding one and clearing: the walk
        // goes on over the pairs as they were.
        std::vector<VarType> seen{first, second};
        m->Delete(second);
        Put(*m, VarType(int64_t(50)), VarType(50.0));
        VarType k = m->FindNext(second);
        m->Clear();
        for (; k.type != VarType::TUndefined; k = m->FindNext(k)) seen.push_back(k);
        EXPECT_EQ(seen.size(), 4u);
        for (const VarType& key : seen) EXPECT_FALSE(key == VarType(int64_t(50)));
        EXPECT_TRUE(m->FindNext(VarType()) == VarType());
    }
}

// Deletes during a walk: the walk hands out the keys the map held when it
// started, whichever of them are deleted on the way and when.
TEST(MapWalkMain, DeletesDuringAWalkLeaveWhatItHandsOut) {
    for (const Flavour& f : kFlavours) {
        SCOPED_TRACE(f.name);
        std::unique_ptr<Map> m(f.make());
        auto fill = [&] {
            for (int64_t k = 1; k <= 6; ++k) Put(*m, VarType(k), VarType(double(k)));
        };
        auto walkAll = [&](const std::function<void(const VarType&, std::vector<VarType>&)>& each) {
            std::vector<VarType> seen;
            for (VarType k = m->FindFirst(); k.type != VarType::TUndefined; k = m->FindNext(k)) {
                seen.push_back(k);
                each(k, seen);
            }
            return seen;
        };
        // Keys by their text: the string flavour keeps "1" for 1.
        auto sorted = [](std::vector<VarType> keys) {
            std::vector<QString> out;
            for (const VarType& k : keys) out.push_back(k.ToStr().ToQString());
            std::sort(out.begin(), out.end());
            return out;
        };
        const std::vector<QString> all{"1", "2", "3", "4", "5", "6"};

        // The key just handed out.
        fill();
        EXPECT_EQ(sorted(walkAll([&](const VarType& k, std::vector<VarType>&) { m->Delete(k); })), all);
        EXPECT_EQ(m->Size(), 0);

        // Keys not reached yet, and keys reached before the current one.
        fill();
        std::vector<VarType> order = walkAll([](const VarType&, std::vector<VarType>&) {});
        const std::vector<VarType> first = walkAll([&](const VarType&, std::vector<VarType>& seen) {
            if (seen.size() == 2) {
                m->Delete(order[4]);  // not reached
                m->Delete(order[0]);  // reached
            }
        });
        ASSERT_EQ(first.size(), order.size());
        for (size_t i = 0; i < order.size(); ++i) EXPECT_TRUE(first[i] == order[i]) << i;
        EXPECT_EQ(m->Size(), 4);
        m->Clear();

        // Draining by taking the first key again and again.
        fill();
        std::vector<VarType> drained;
        for (VarType k = m->FindFirst(); k.type != VarType::TUndefined; k = m->FindFirst()) {
            drained.push_back(k);
            m->Delete(k);
            ASSERT_LE(drained.size(), 6u);
        }
        EXPECT_EQ(sorted(drained), all);
        // The walk that handed out the last key still resumes: it is done.
        EXPECT_TRUE(m->FindNext(drained.back()) == VarType());
    }
}

// A loop over the map inside a loop over it: the outer loop still sees
// every key.
TEST(MapWalkMain, NestedWalksResumeTheOuterOne) {
    for (const Flavour& f : kFlavours) {
        SCOPED_TRACE(f.name);
        std::unique_ptr<Map> m(f.make());
        for (int64_t k = 1; k <= 3; ++k) Put(*m, VarType(k), VarType(double(k)));
        int outer = 0, inner = 0;
        for (VarType k = m->FindFirst(); k.type != VarType::TUndefined && outer < 10; k = m->FindNext(k)) {
            ++outer;
            for (VarType j = m->FindFirst(); j.type != VarType::TUndefined && inner < 100; j = m->FindNext(j)) ++inner;
            // An inner loop left early does not stop the outer one either.
            m->FindFirst();
        }
        EXPECT_EQ(outer, 3);
        EXPECT_EQ(inner, 9);
    }
}

TEST(MapWalkWorker, WorkerThreadsLeaveTheCursorAlone) {
    for (const Flavour& f : kFlavours) {
        SCOPED_TRACE(f.name);
        std::unique_ptr<Map> m(f.make());
        for (int64_t k = 1; k <= 3; ++k) Put(*m, VarType(k), VarType(double(k)));
        const VarType first = m->FindFirst();
        std::vector<VarType> workerKeys;
        VarType afterAbsent(1.0), afterLast(1.0), workerFirst;
        bool ran = false;
#pragma omp parallel num_threads(2)
        {
            if (omp_get_thread_num() == 1) {
                ran = true;
                workerFirst = m->FindFirst();
                for (VarType k = workerFirst; k.type != VarType::TUndefined; k = m->FindNext(k)) workerKeys.push_back(k);
                afterAbsent = m->FindNext(VarType(int64_t(42)));
                afterLast = m->FindNext(workerKeys.empty() ? VarType() : workerKeys.back());
            }
        }
        if (!ran) GTEST_SKIP() << "OpenMP gave no second thread";
        EXPECT_EQ(workerKeys.size(), 3u);
        EXPECT_TRUE(workerFirst == first);
        EXPECT_TRUE(afterAbsent == VarType());
        EXPECT_TRUE(afterLast == VarType());
        // The main thread's walk is where it was.
        int rest = 0;
        for (VarType k = m->FindNext(first); k.type != VarType::TUndefined; k = m->FindNext(k)) ++rest;
        EXPECT_EQ(rest, 2);
    }
}

TEST(MapCopy, KeysConvertToTheDestinationsKind) {
    Map ordered;
    Put(ordered, VarType(1.2), Str("low"));
    Put(ordered, VarType(1.7), Str("high"));
    IntHashMap ints;
    Put(ints, VarType(int64_t(99)), Str("dropped"));
    ordered.CopyTo(ints);
    EXPECT_EQ(ints.Size(), 1);
    EXPECT_TRUE(ints.FindInt(1) == Str("high"));

    const VarType y = FreshText("y");
    const VarType x = FreshText("x");
    StringHashMap strings;
    Put(strings, x, VarType(1.0));
    Put(strings, y, VarType(2.0));
    Map back;
    strings.CopyTo(back);
    const std::vector<VarType> keys = Walk(back);
    ASSERT_EQ(keys.size(), 2u);
    EXPECT_TRUE(keys[0] == y);  // interning order, not insertion order
    EXPECT_TRUE(keys[1] == x);

    ints.CopyTo(back);
    EXPECT_EQ(back.Size(), 1);
    EXPECT_EQ(back.FindFirst().storage, VarType::TInteger);

    // Between the two hash flavours the keys convert as well.
    StringHashMap numberKeys;
    Put(numberKeys, VarType(int64_t(12)), Str("twelve"));
    ints.CopyTo(numberKeys);
    EXPECT_TRUE(numberKeys.FindCStr("1") == Str("high"));
    EXPECT_EQ(numberKeys.Size(), 1);

    ordered.CopyTo(ordered);
    EXPECT_EQ(ordered.Size(), 2);
}

TEST(MapCopy, SameFlavourCopiesAreIndependent) {
    for (const Flavour& f : kFlavours) {
        SCOPED_TRACE(f.name);
        std::unique_ptr<Map> a(f.make()), b(f.make());
        Put(*a, VarType(int64_t(1)), Str("one"));
        a->CopyTo(*b);
        Put(*a, VarType(int64_t(1)), Str("changed"));
        Put(*b, VarType(int64_t(2)), Str("two"));
        EXPECT_TRUE(b->Find(VarType(int64_t(1))) == Str("one"));
        EXPECT_FALSE(a->Exists(VarType(int64_t(2))));
    }
}

// A copy owns copies of the nested collections: destroying either map
// leaves the other's children alive.
TEST(MapCopy, CopiesOwnCopiesOfNestedCollections) {
    for (const Flavour& from : kFlavours) {
        for (const Flavour& to : kFlavours) {
            // Text keys become integer keys as any value does: all 0 here.
            if (&from == &kFlavours[2] && &to == &kFlavours[1]) continue;
            SCOPED_TRACE(std::string(from.name) + " to " + to.name);
            Map* source = from.make();
            List* child = new List();
            child->Append(Str("leaf"));
            const int64_t childId = child->id;
            Put(*source, VarType(int64_t(7)), VarType(childId), DsMarker::NestedList);
            Put(*source, VarType(int64_t(8)), VarType(source->id), DsMarker::NestedMap);  // marks itself
            Map* copy = to.make();
            source->CopyTo(*copy);
            ASSERT_EQ(copy->Size(), 2);
            int64_t copiedChild = -1, copiedSelf = -1;
            copy->ForEachPair([&](const VarType&, const DsEntry& e) {
                (e.marker == DsMarker::NestedList ? copiedChild : copiedSelf) = e.value.ToInt();
            });
            EXPECT_NE(copiedChild, childId);
            EXPECT_EQ(copiedSelf, copy->id);
            const List* childCopy = static_cast<List*>(Asset::Find(copiedChild, AssetKey(AssetKind::List)));
            ASSERT_NE(childCopy, nullptr);
            EXPECT_TRUE(childCopy->Get(0).value == Str("leaf"));

            delete copy;
            EXPECT_TRUE(ListAlive(childId));
            EXPECT_FALSE(ListAlive(copiedChild));
            delete source;
            EXPECT_FALSE(ListAlive(childId));
        }
    }
}

TEST(MapDump, OneLinePerPairWithNestedListsDeeper) {
    List* list = new List();
    list->Append(VarType(false));
    StringHashMap m;
    Put(m, Str("a"), VarType(1.0));
    Put(m, Str("b"), VarType(list->id), DsMarker::NestedList);
    std::vector<std::pair<QString, int64_t>> lines;
    const LogLineObserver previous =
        SetLogLineObserver([&](const QString& text) { lines.push_back({text, LogNestingLevel.load()}); });
    const int64_t base = LogNestingLevel.load();
    m.Dump();
    SetLogLineObserver(previous);
    ASSERT_EQ(lines.size(), 3u);
    const QString listLine = "b => " + QString::number(list->id) + " [List]";
    size_t at = lines[0].first == listLine ? 0 : 1;
    EXPECT_EQ(lines[at].first, listLine);
    EXPECT_EQ(lines[at + 1].second, base + 1);
    EXPECT_TRUE(lines[at + 1].first.startsWith("0: ") && lines[at + 1].first.endsWith(" [Boolean]"))
        << lines[at + 1].first.toStdString();
    EXPECT_EQ(lines[at == 0 ? 2 : 0].first, "a => 1 [Real]");
    EXPECT_EQ(LogNestingLevel.load(), base);

    Map empty;
    LogCapture log;
    empty.Dump();
    EXPECT_TRUE(log.Lines().isEmpty());
}

}  // namespace
}  // namespace CppProject
