// Heap: exact reallocation with and without zero fill, the growth rule of
// appending containers, and refused allocations through the fatal path.
#include "runtime/core/heap.h"

#include "runtime/log/log.h"
#include "runtime/core/var_type.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace CppProject {
namespace {

struct Pair {
    int64_t a;
    int64_t b;
};

TEST(Heap, AllocKeepsContentsAndZeroFillsOnlyNewElements) {
    Heap<Pair> heap;
    heap.Alloc(0, true);
    EXPECT_EQ(heap.size, 0);
    EXPECT_EQ(heap.capacity, 0);

    heap.Alloc(3, false);
    for (int64_t i = 0; i < 3; ++i) heap[i] = {i + 1, -(i + 1)};
    heap.Alloc(5, true);
    EXPECT_EQ(heap.size, 5);
    EXPECT_EQ(heap.capacity, 5);
    for (int64_t i = 0; i < 3; ++i) EXPECT_EQ(heap[i].a, i + 1);
    for (int64_t i = 3; i < 5; ++i) EXPECT_TRUE(heap[i].a == 0 && heap[i].b == 0);

    // Growing again without zero fill keeps what was there.
    heap.Alloc(10, false);
    for (int64_t i = 0; i < 3; ++i) EXPECT_EQ(heap[i].b, -(i + 1));
    for (int64_t i = 0; i < 10; ++i) heap[i] = {i, i};
    heap.Alloc(4, true);
    EXPECT_EQ(heap.size, 4);
    EXPECT_EQ(heap.capacity, 4);
    for (int64_t i = 0; i < 4; ++i) EXPECT_EQ(heap[i].a, i);
    // Zero fill after a shrink clears the regrown part, not stale bytes.
    heap.Alloc(8, true);
    for (int64_t i = 4; i < 8; ++i) EXPECT_EQ(heap[i].a, 0);

    heap.Alloc(0, false);
    EXPECT_EQ(heap.data, nullptr);
    EXPECT_EQ(heap.size, 0);
    heap.Alloc(-5, true);  // callers clamp; a negative count is no count
    EXPECT_EQ(heap.size, 0);
}

TEST(Heap, MoveTransfersTheBlock) {
    Heap<int> a;
    a.Alloc(4, true);
    a[2] = 7;
    Heap<int> b(std::move(a));
    EXPECT_EQ(a.data, nullptr);
    EXPECT_EQ(a.size, 0);
    EXPECT_EQ(b.size, 4);
    EXPECT_EQ(b[2], 7);
    Heap<int> c;
    c.Alloc(2, true);
    c = std::move(b);
    EXPECT_EQ(c.size, 4);
    EXPECT_EQ(c[2], 7);
}

TEST(Heap, GrowthRuleRoundsThroughSinglePrecision) {
    std::vector<int64_t> sizes;
    int64_t size = 0;
    for (int i = 0; i < 16; ++i) sizes.push_back(size = HeapGrowSize(size));
    EXPECT_EQ(sizes, (std::vector<int64_t>{1, 2, 3, 4, 5, 7, 9, 12, 15, 19, 24, 30, 38, 48, 60, 75}));
    EXPECT_EQ(HeapGrowSize(100000001), 125000000);
}

class HeapRefused : public ::testing::Test {
  protected:
    void TearDown() override { HeapSetAllocationLimit(-1); }

    // Runs `alloc`, expecting the fatal out-of-memory error; gives its text.
    template <class F>
    QString FatalText(F alloc) {
        LogCapture capture;
        QString thrown;
        try {
            alloc();
        } catch (const QString& text) {
            thrown = text;
        }
        EXPECT_EQ(capture.Lines(), QStringList{QStringLiteral("[FATAL ERROR] ") + thrown});
        return thrown;
    }
};

TEST_F(HeapRefused, RefusedRequestNamesTheWholeSizeInMegabytes) {
    HeapSetAllocationLimit(50 * 1048576);
    Heap<unsigned char> bytes;
    bytes.Alloc(1000, true);
    bytes[999] = 42;
    unsigned char* const block = bytes.data;
    EXPECT_EQ(FatalText([&] { bytes.Alloc(96000000, true); }),
              QStringLiteral("Out of memory: could not allocate 91 MB\nin CppProject::Heap<unsigned char>::Alloc:97"));
    // Nothing changed: the old block, size and capacity stay.
    EXPECT_EQ(bytes.data, block);
    EXPECT_EQ(bytes.size, 1000);
    EXPECT_EQ(bytes.capacity, 1000);
    EXPECT_EQ(bytes[999], 42);

    Heap<double> reals;
    EXPECT_EQ(FatalText([&] { reals.Alloc(12000000, false); }),
              QStringLiteral("Out of memory: could not allocate 91 MB\nin CppProject::Heap<double>::Alloc:97"));
    EXPECT_EQ(reals.data, nullptr);

    // The value heap behind script arrays and the registry of vector references.
    Heap<VarType> values;
    EXPECT_EQ(FatalText([&] { values.Alloc(3000000, true); }),
              QStringLiteral("Out of memory: could not allocate 91 MB\n"
                             "in CppProject::Heap<struct CppProject::VarType>::Alloc:97"));
    Heap<VecType*> registry;
    EXPECT_EQ(FatalText([&] { registry.Alloc(12000000, true); }),
              QStringLiteral("Out of memory: could not allocate 91 MB\n"
                             "in CppProject::Heap<struct CppProject::VecType *>::Alloc:97"));

    HeapSetAllocationLimit(1000);
    Heap<Pair*> pointers;
    EXPECT_EQ(FatalText([&] { pointers.Alloc(1000, false); }).left(43),
              QStringLiteral("Out of memory: could not allocate 0 MB\nin C"));
    EXPECT_TRUE(FatalText([&] { pointers.Alloc(1000, false); }).endsWith(QStringLiteral(" *>::Alloc:97")));
}

TEST_F(HeapRefused, AllocatorRefusalAndSizeOverflowAreFatal) {
    Heap<uint64_t> heap;
    heap.Alloc(2, true);
    // 2^63 bytes: the system allocator itself refuses.
    EXPECT_EQ(FatalText([&] { heap.Alloc(int64_t(1) << 60, false); }),
              QStringLiteral("Out of memory: could not allocate 8796093022208 MB\n"
                             "in CppProject::Heap<unsigned __int64>::Alloc:97"));
    // The byte count does not fit in 64 bits: refused, never wrapped around.
    EXPECT_TRUE(FatalText([&] { heap.Alloc(INT64_MAX, false); })
                    .startsWith(QStringLiteral("Out of memory: could not allocate 70368744177664 MB\n")));
    EXPECT_EQ(heap.size, 2);
}

}  // namespace
}  // namespace CppProject
