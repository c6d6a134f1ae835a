// Script arrays: growth and reservation, element writes with their limits,
// reads, search, comparison, the log dump and the array script functions.
#include "runtime/core/arr_scripts.h"
#include "runtime/core/heap.h"
#include "test_values_support.h"

#include <limits>
#include <utility>
#include <vector>

using namespace ValuesTest;
using CppProject::LogCapture;

namespace {

// Lifts a refused-allocation limit again when the test ends.
struct AllocationLimit {
    explicit AllocationLimit(int64_t bytes) { CppProject::HeapSetAllocationLimit(bytes); }
    ~AllocationLimit() { CppProject::HeapSetAllocationLimit(-1); }
};

}  // namespace

TEST(Arrays, PushesGrowByAQuarterRoundedUp) {
    ArrType a;
    std::vector<int64_t> capacities;
    for (int i = 0; i < 25; ++i) {
        a.Push(VarType(i));
        if (capacities.empty() || capacities.back() != a.size) capacities.push_back(a.size);
        EXPECT_EQ(a.size, a.capacity);
    }
    EXPECT_EQ(capacities, (std::vector<int64_t>{1, 2, 3, 4, 5, 7, 9, 12, 15, 19, 24, 30}));
    EXPECT_EQ(a.length, 25);
    EXPECT_EQ(a.data[24].integer, 24);
    EXPECT_EQ(a.data[25].storage, VarType::TUndefined) << "slots past the length are zero-filled";
}

TEST(Arrays, PushingAnElementOfTheSameArrayWhileItGrows) {
    ArrType a;
    a.Push(Str("first"));
    for (int i = 0; i < 40; ++i) a.Push(a.data[0]);  // the source moves when the block grows
    EXPECT_EQ(a.length, 41);
    EXPECT_EQ(Text(a.data[40]), "first");

    ArrType nested;
    nested.Push(VarType(ArrType()));
    nested.data[0].arr->Push(VarType(1));
    nested.AppendFrom(nested, 0);
    nested.AppendFrom(nested, 1);
    EXPECT_EQ(Text(VarType(nested)), "[ [ 1 ], [ 1 ], [ 1 ] ]");
}

TEST(Arrays, WritingPastTheEndFillsWithRealZero) {
    ArrType a;
    a[10] = Str("ten");
    EXPECT_EQ(a.length, 11);
    EXPECT_EQ(a.size, 13);
    for (int i = 0; i < 10; ++i) {
        EXPECT_EQ(a.data[i].storage, VarType::TReal);
        EXPECT_EQ(a.data[i].real, 0.0);
    }
    EXPECT_EQ(Text(a.data[10]), "ten");
    a[3] = VarType(3);
    EXPECT_EQ(a.length, 11);
}

TEST(Arrays, WriteIndexLimitsAndRefusedMemory) {
    LogCapture log;
    ArrType a;
    for (int64_t index : {int64_t(-1), int64_t(268435457), std::numeric_limits<int64_t>::min()}) {
        const QString expected = QStringLiteral("ArrType []: Invalid index ") + QString::number(index);
        const QString text = FatalText([&] { a[index] = VarType(1); });
        EXPECT_TRUE(text.startsWith(expected + "\nin CppProject::ArrType::operator []:")) << text.toStdString();
        EXPECT_EQ(a.length, 0);
        EXPECT_EQ(a.size, 0);
    }

    AllocationLimit limit(1000000);
    // The largest index is accepted: what stops it here is the memory, not the index.
    const QString largest = FatalText([&] { a[268435456] = VarType(1); });
    EXPECT_TRUE(largest.startsWith("Out of memory: could not allocate 8192 MB")) << largest.toStdString();
    // 3,000,000 slots of 32 bytes are 96,000,000 bytes.
    const QString refused = FatalText([&] { a[3000000] = VarType(1); });
    EXPECT_EQ(refused, "Out of memory: could not allocate 91 MB\nin CppProject::Heap<struct CppProject::VarType>::Alloc:97");
    EXPECT_EQ(log.Lines().last(), QStringLiteral("[FATAL ERROR] ") + refused);
    EXPECT_EQ(a.length, 0);
    EXPECT_EQ(a.data, nullptr) << "a refused reservation leaves the array as it was";
}

TEST(Arrays, ReadsNeverGrowOrReport) {
    LogCapture log;
    ArrType a;
    a.Push(VarType(1));
    EXPECT_EQ(a.Get(-1).storage, VarType::TUndefined);
    EXPECT_EQ(a.Get(1).storage, VarType::TUndefined);
    EXPECT_EQ(a.Get(0).integer, 1);
    EXPECT_EQ(a.length, 1);
    EXPECT_TRUE(log.Lines().isEmpty());
}

TEST(Arrays, SearchAndComparison) {
    const VarType a = Arr({VarType(1.0), VarType(2.0), Str("x")});
    EXPECT_EQ(a.arr->Find(VarType(2)), 1);
    EXPECT_EQ(a.arr->Find(Str("x")), 2);
    EXPECT_EQ(a.arr->Find(VarType(std::numeric_limits<double>::quiet_NaN())), -1);
    EXPECT_FALSE(a.arr->Contains(VarType(3)));

    const VarType one2 = Arr({VarType(1), VarType(2)});
    EXPECT_TRUE(*one2.arr == *Arr({VarType(1), VarType(2)}).arr);
    EXPECT_FALSE(*one2.arr == *Arr({VarType(1), VarType(2), VarType(3)}).arr);
    EXPECT_FALSE(*one2.arr == *Arr({VarType(1), VarType(5)}).arr);
    EXPECT_TRUE(ArrType() == ArrType());
}

TEST(Arrays, AssignmentCopiesExactlyAndKeepsEmptyCapacity) {
    ArrType a;
    for (int i = 0; i < 5; ++i) a.Push(VarType(i));
    a = a;
    EXPECT_EQ(a.length, 5);

    ArrType copy;
    copy = a;
    EXPECT_EQ(copy.size, 5) << "exactly the source's length is reserved";
    EXPECT_TRUE(copy == a);

    ArrType empty1, empty2;
    empty1.Push(VarType(1));
    empty1.length = 0;  // an emptied array that still holds its block
    const int64_t kept = empty1.size;
    empty1 = empty2;
    EXPECT_EQ(empty1.size, kept);

    // References are read through, never stored.
    VarType target(4.5);
    VarType ref;
    ref.MakeVarRef(&target);
    ArrType withRefs;
    withRefs.Push(ref);
    EXPECT_EQ(withRefs.data[0].storage, VarType::TReal);
}

TEST(Arrays, DumpListsElementsOneLevelDeeperPerArray) {
    std::vector<std::pair<QString, int64_t>> lines;
    auto previous = CppProject::SetLogLineObserver([&](const QString& text) {
        lines.emplace_back(text, CppProject::LogNestingLevel.load());
    });
    const int64_t base = CppProject::LogNestingLevel.load();
    Arr({VarType(5.0), Arr({VarType(1.0)})}).Debug();
    Arr({}).Debug();
    VarType(3).Debug();
    CppProject::SetLogLineObserver(previous);
    const std::vector<std::pair<QString, int64_t>> expected = {
        {"0: 5 [Real]", base + 1}, {"1: [ 1 ] [Array]", base + 1}, {"0: 1 [Real]", base + 2}};
    EXPECT_EQ(lines, expected);
    EXPECT_EQ(CppProject::LogNestingLevel.load(), base);
}

TEST(ArrayScripts, ArrayAndArrayAdd) {
    VarType run[3] = {VarType(1), Str("b"), VarType(2.5)};
    const VarType made = CppProject::array(CppProject::VarArgs(run, run + 3, 0));
    EXPECT_EQ(Text(made), "[ 1, b, 2.5 ]");
    EXPECT_EQ(made.arr->size, 3) << "reserved exactly once";

    VarType target = Arr({VarType(0)});
    VarType ref;
    ref.MakeArrRef(target.arr);
    const VarType pair = Arr({VarType(1), VarType(2)});
    VarType back = CppProject::array_add(ref, pair);
    EXPECT_EQ(back.storage, VarType::TArrayRef) << "the same reference comes back";
    EXPECT_EQ(Text(target), "[ 0, 1, 2 ]");
    CppProject::array_add(ref, pair, false);
    EXPECT_EQ(Text(target), "[ 0, 1, 2, [ 1, 2 ] ]");

    VarType five(5.0);
    VarType fiveRef;
    fiveRef.MakeVarRef(&five);
    CppProject::array_add(fiveRef, VarType(7));
    EXPECT_EQ(Text(five), "[ 7 ]") << "the 5 is replaced by an empty array, then appended to";
}

TEST(ArrayScripts, ContainsAndCopies) {
    const VarType a = Arr({VarType(1), VarType(2)});
    EXPECT_TRUE(CppProject::array_contains(a, VarType(2.0)));
    EXPECT_TRUE(CppProject::array_contains(VarType(VecType(3, 4)), VarType(4)));
    VarType num(5.0);
    EXPECT_FALSE(CppProject::array_contains(num, VarType(5)));
    EXPECT_EQ(num.storage, VarType::TReal) << "other kinds convert on a copy";

    LogCapture log;
    EXPECT_EQ(CppProject::array_copy_1d(VarType(-1)).arr->length, 0);
    EXPECT_TRUE(log.Lines().isEmpty());
    VarType copied = CppProject::array_copy_1d(a);
    copied[0] = VarType(9);
    EXPECT_EQ(Text(a), "[ 1, 2 ]");

    const struct {
        VarType source;
        const char* result;
    } cases[] = {
        {Arr({Arr({VarType(1)}), Arr({}), Arr({VarType(2)})}), "[ [ 1 ], 0, [ 2 ] ]"},
        {Arr({Arr({VarType(1)}), Arr({})}), "[ [ 1 ] ]"},
        {Arr({VarType(VecType(1, 2)), Arr({Str("s")})}), "[ [ 1, 2 ], [ s ] ]"},
    };
    for (const auto& c : cases) EXPECT_EQ(Text(CppProject::array_copy_2d(c.source)), c.result);
    const VarType twoD = CppProject::array_copy_2d(cases[0].source);
    EXPECT_EQ(twoD.arr->data[1].storage, VarType::TReal);
}
