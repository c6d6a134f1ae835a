// List: element access and its errors, ownership of nested collections
// through markers (destruction, clearing, cycles, copies), the dump, the
// priority scan and the list-append built-in.
#include "runtime/core/list.h"

#include "runtime/log/log.h"
#include "runtime/builtins/core/collection_builtins.h"
#include "runtime/core/list_priority.h"
#include "runtime/core/map.h"
#include "tests/core/test_values_support.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace CppProject {
namespace {

using ValuesTest::FatalText;
using ValuesTest::Str;

bool ListAlive(int64_t id) { return Asset::Find(id, AssetKey(AssetKind::List)) != nullptr; }
bool MapAlive(int64_t id) { return Asset::Find(id, AssetKey(AssetKind::Map)) != nullptr; }

// Log lines with the indent level each was written at.
class NestedLog {
  public:
    NestedLog() {
        previous_ = SetLogLineObserver([this](const QString& text) {
            lines.push_back({text, LogNestingLevel.load()});
        });
    }
    ~NestedLog() { SetLogLineObserver(previous_); }
    std::vector<std::pair<QString, int64_t>> lines;

  private:
    LogLineObserver previous_;
};

TEST(List, AccessorGrowsGetDoesNot) {
    List list;
    list[3].value = VarType(int64_t(7));
    ASSERT_EQ(list.Size(), 4);
    for (int64_t i = 0; i < 3; ++i) EXPECT_EQ(list.Get(i).value.type, VarType::TUndefined);
    EXPECT_TRUE(list.Get(3).value == VarType(int64_t(7)));

    // Reading through the accessor extends the list as well.
    List two;
    two.Append(VarType(1.0));
    two.Append(VarType(2.0));
    EXPECT_EQ(two[5].value.type, VarType::TUndefined);
    EXPECT_EQ(two.Size(), 6);

    EXPECT_EQ(list.Get(-1).value.type, VarType::TUndefined);
    EXPECT_EQ(list.Get(list.Size()).value.type, VarType::TUndefined);
    EXPECT_EQ(&list.Get(-1), &DsEntry::Empty());
    EXPECT_EQ(list.Size(), 4);
}

TEST(List, AccessorErrors) {
    List list;
    EXPECT_EQ(FatalText([&] { list[-2]; }),
              QStringLiteral("List: Attempting to access negative index -2\nin CppProject::List::operator []:15"));
    // Beyond the 32-bit entry count: a clear error, not a wrapped index.
    const QString tooFar = FatalText([&] { list[int64_t(1) << 40]; });
    EXPECT_TRUE(tooFar.startsWith("Out of memory: could not allocate ")) << tooFar.toStdString();
    EXPECT_EQ(list.Size(), 0);
}

TEST(List, DestroyingDestroysNestedCollectionsByMarker) {
    List* outer = new List();
    List* inner = new List();
    Map* innerMap = new Map();
    const int64_t innerId = inner->id, mapId = innerMap->id;
    outer->Append(VarType(innerId), DsMarker::NestedList);
    inner->Append(VarType(mapId), DsMarker::NestedMap);
    // A list marker naming a map, and a plain entry naming a list: both left.
    Map* wrongKind = new Map();
    List* plain = new List();
    outer->Append(VarType(wrongKind->id), DsMarker::NestedList);
    outer->Append(VarType(plain->id), DsMarker::Plain);
    delete outer;
    EXPECT_FALSE(ListAlive(innerId));
    EXPECT_FALSE(MapAlive(mapId));
    EXPECT_TRUE(MapAlive(wrongKind->id));
    EXPECT_TRUE(ListAlive(plain->id));
    delete wrongKind;
    delete plain;
}

TEST(List, ClearDestroysChildrenAndKeepsASharingListsEntries) {
    List a;
    List* child = new List();
    const int64_t childId = child->id;
    a.Append(VarType(1.0));
    a.Append(VarType(childId), DsMarker::NestedList);
    a.Clear();
    EXPECT_EQ(a.Size(), 0);
    EXPECT_FALSE(ListAlive(childId));

    List b;
    a.Append(Str("x"));
    b.CopyFrom(a);  // no nested collections: the storage is shared
    a[0].value = Str("y");
    EXPECT_TRUE(b.Get(0).value == Str("x"));
    a.Clear();
    EXPECT_EQ(b.Size(), 1);
}

// A copy owns copies of the nested collections, so destroying either list
// leaves the other's children alive.
TEST(List, CopyOwnsCopiesOfNestedCollections) {
    List* source = new List();
    List* child = new List();
    child->Append(Str("leaf"));
    Map* childMap = new Map();
    childMap->Set(VarType(int64_t(1)), DsEntry(Str("one")));
    source->Append(VarType(child->id), DsMarker::NestedList);
    source->Append(VarType(childMap->id), DsMarker::NestedMap);
    source->Append(VarType(int64_t(999999)), DsMarker::NestedList);  // names nothing

    List* copy = new List();
    copy->CopyFrom(*source);
    ASSERT_EQ(copy->Size(), 3);
    const int64_t copiedChild = copy->Get(0).value.ToInt();
    const int64_t copiedMap = copy->Get(1).value.ToInt();
    EXPECT_NE(copiedChild, child->id);
    EXPECT_NE(copiedMap, childMap->id);
    EXPECT_EQ(copy->Get(0).marker, DsMarker::NestedList);
    EXPECT_EQ(copy->Get(2).marker, DsMarker::Plain);
    List* childCopy = static_cast<List*>(Asset::Find(copiedChild, AssetKey(AssetKind::List)));
    ASSERT_NE(childCopy, nullptr);
    EXPECT_TRUE(childCopy->Get(0).value == Str("leaf"));
    Map* mapCopy = static_cast<Map*>(Asset::Find(copiedMap, AssetKey(AssetKind::Map)));
    ASSERT_NE(mapCopy, nullptr);
    EXPECT_TRUE(mapCopy->Find(VarType(int64_t(1))) == Str("one"));

    const int64_t childId = child->id, childMapId = childMap->id;
    delete copy;
    EXPECT_TRUE(ListAlive(childId));
    EXPECT_TRUE(MapAlive(childMapId));
    EXPECT_FALSE(ListAlive(copiedChild));
    delete source;
    EXPECT_FALSE(ListAlive(childId));
    EXPECT_FALSE(MapAlive(childMapId));

    List self;
    self.Append(VarType(1.0));
    self.CopyFrom(self);
    EXPECT_EQ(self.Size(), 1);
}

TEST(List, MarkerCyclesEnd) {
    // A list that marks itself, and two lists that mark each other.
    List* self = new List();
    self->Append(VarType(self->id), DsMarker::NestedList);
    {
        NestedLog log;
        self->Dump();
        EXPECT_EQ(log.lines.size(), 1u);
    }
    const int64_t selfId = self->id;
    delete self;
    EXPECT_FALSE(ListAlive(selfId));

    List* a = new List();
    List* b = new List();
    a->Append(VarType(b->id), DsMarker::NestedList);
    b->Append(VarType(a->id), DsMarker::NestedList);
    const int64_t aId = a->id, bId = b->id;

    // A copy of the cycle is a cycle of copies, apart from the original.
    List* copy = new List();
    copy->CopyFrom(*a);
    const int64_t bCopy = copy->Get(0).value.ToInt();
    List* bCopyList = static_cast<List*>(Asset::Find(bCopy, AssetKey(AssetKind::List)));
    ASSERT_NE(bCopyList, nullptr);
    EXPECT_EQ(bCopyList->Get(0).value.ToInt(), copy->id);
    delete copy;
    EXPECT_FALSE(ListAlive(bCopy));
    EXPECT_TRUE(ListAlive(aId));
    EXPECT_TRUE(ListAlive(bId));

    a->Clear();  // destroys b, which reaches a again and passes it over
    EXPECT_TRUE(ListAlive(aId));
    EXPECT_FALSE(ListAlive(bId));
    delete a;
}

TEST(List, DumpWritesOneLinePerEntryWithNestedOnesDeeper) {
    List* nested = new List();
    nested->Append(VarType(true));
    List list;
    list.Append(VarType(1.5));
    list.Append(Str("text"));
    list.Append(VarType(nested->id), DsMarker::NestedList);
    NestedLog log;
    const int64_t base = LogNestingLevel.load();
    list.Dump();
    ASSERT_EQ(log.lines.size(), 4u);
    EXPECT_EQ(log.lines[0].first, "0: 1.5 [Real]");
    EXPECT_EQ(log.lines[1].first, "1: text [String]");
    EXPECT_EQ(log.lines[2].first, "2: " + QString::number(nested->id) + " [List]");
    EXPECT_TRUE(log.lines[3].first.startsWith("0: ")) << log.lines[3].first.toStdString();
    EXPECT_TRUE(log.lines[3].first.endsWith(" [Boolean]")) << log.lines[3].first.toStdString();
    EXPECT_EQ(log.lines[0].second, base);
    EXPECT_EQ(log.lines[2].second, base);
    EXPECT_EQ(log.lines[3].second, base + 1);
    EXPECT_EQ(LogNestingLevel.load(), base);
}

TEST(Priority, MaxIndexFindsTheHighestPriority) {
    struct Case {
        std::vector<int64_t> priorities;
        int64_t expected;
    };
    const Case cases[] = {
        {{3, 7, 7}, 1},  // ties keep the earlier entry
        {{-5, -1}, 1},   // all below zero: still the true maximum
        {{-3, -9}, 0},
        {{0}, 0},
        {{}, -1},
    };
    for (const Case& c : cases) {
        Priority queue;
        for (int64_t p : c.priorities) queue.entries.append(DsEntry(VarType(1.0), p));
        EXPECT_EQ(queue.MaxIndex(), c.expected) << "over " << c.priorities.size() << " priorities";
    }
}

TEST(ListBuiltins, AddAppendsPlainEntriesAndIgnoresOtherIds) {
    List list;
    VarType args[] = {VarType(list.id), VarType(2.5), Str("s")};
    ds_list_add(VarArgs(args, args + 3));
    ASSERT_EQ(list.Size(), 2);
    EXPECT_TRUE(list.Get(0).value == VarType(2.5));
    EXPECT_EQ(list.Get(1).marker, DsMarker::Plain);

    // A map's id, a missing id or no value at all leave everything as it was.
    Map map;
    VarType wrong[] = {VarType(map.id), VarType(1.0)};
    ds_list_add(VarArgs(wrong, wrong + 2));
    EXPECT_EQ(map.Size(), 0);
    VarType missing[] = {VarType(int64_t(-7)), VarType(1.0)};
    ds_list_add(VarArgs(missing, missing + 2));
    ds_list_add(VarArgs(args, args + 1));
    EXPECT_EQ(list.Size(), 2);
}

}  // namespace
}  // namespace CppProject
