// Strings made and released inside OpenMP regions and on Qt threads with
// tables of their own: merging, exact counts, and handles crossing tables.
#include "runtime/log/log.h"
#include "runtime/core/string_table.h"

#include <QThread>
#include "tests/core/string_test_support.h"

#include <gtest/gtest.h>
#include <omp.h>
#include <vector>

using CppProject::LogCapture;
using CppProject::StringType;

namespace {

using namespace CppProject::StringTest;

// Runs body(thread number) on exactly `threads` OpenMP threads inside a
// string region; false when OpenMP gave fewer threads.
template <class Body>
bool InRegion(int threads, Body body) {
    int team = 0;
    StringType::BeginOmp();
#pragma omp parallel num_threads(threads)
    {
#pragma omp single
        team = omp_get_num_threads();
        body(omp_get_thread_num());
    }
    StringType::EndOmp();
    return team == threads;
}

}  // namespace

TEST(StringRegion, EightThreadsInterningOneNewTextHoldEqualHandles) {
    const QString text = Fresh("shared");
    std::vector<StringType> handles(8);
    ASSERT_TRUE(InRegion(8, [&](int n) { handles[n] = StringType::FromQString(text); }));
    EXPECT_FALSE(StringType::AtomicMode());
    EXPECT_FALSE(Main()->InParallel());

    const int64_t merged = handles[0].ResolvedId();
    EXPECT_GE(merged, StringType::LiteralCount());
    for (const StringType& h : handles) {
        EXPECT_TRUE(h.IsParallel());
        EXPECT_EQ(h, handles[0]);
        EXPECT_EQ(h.ResolvedId(), merged);
        EXPECT_EQ(qHash(h, 0), qHash(handles[0], 0));
        EXPECT_EQ(h.ToQString(), text);
    }
    EXPECT_EQ(StringType::FromQString(text).ResolvedId(), merged);
    // Every handle made in the region holds a reference after the merge.
    EXPECT_EQ(RefsOf(handles[0]), 8);
    handles.resize(1);
    StringType::Table::Collect(Main());
    EXPECT_EQ(StringType::FromQString(text).Id(), merged);
    handles.clear();
    StringType::Table::Collect(Main());
    EXPECT_EQ(Main()->FindEntry(merged), nullptr);
}

TEST(StringRegion, DifferentLocalTextsNeverCompareByLocalId) {
    std::vector<StringType> handles(2);
    std::vector<bool> equalInside(1);
    const QString texts[2] = {Fresh("zero"), Fresh("one")};
    // The barrier's pragma cannot stand inside a macro's arguments.
    const bool ran = InRegion(2, [&](int n) {
        handles[n] = StringType::FromQString(texts[n]);
#pragma omp barrier
        if (n == 0) equalInside[0] = handles[0] == handles[1];
    });
    ASSERT_TRUE(ran);
    // Both threads handed out the same local id for different texts.
    EXPECT_EQ(handles[0].Id(), handles[1].Id());
    EXPECT_FALSE(equalInside[0]);
    EXPECT_NE(handles[0], handles[1]);
    EXPECT_EQ(handles[0].ToQString(), texts[0]);
    EXPECT_EQ(handles[1].ToQString(), texts[1]);
}

TEST(StringRegion, MergeOrdersByThreadThenLocalIdAboveEverySubTable) {
    const QString a = Fresh("a"), b = Fresh("b"), c = Fresh("c"), both = Fresh("both");
    std::vector<std::vector<StringType>> made(2);
    const int64_t start = Main()->NextId();
    ASSERT_TRUE(InRegion(2, [&](int n) {
        if (n == 0) {
            made[0].push_back(StringType::FromQString(a));
            made[0].push_back(StringType::FromQString(both));
        } else {
            for (int i = 0; i < 3; ++i) made[1].push_back(StringType::FromQString(Fresh("filler") + QString::number(i)));
            made[1].push_back(StringType::FromQString(both));
            made[1].push_back(StringType::FromQString(b));
            made[1].push_back(StringType::FromQString(c));
        }
    }));
    // Thread 1 used six local ids, so merged ids start above start + 6.
    const int64_t base = start + 6;
    EXPECT_EQ(made[0][0].ResolvedId(), base);
    EXPECT_EQ(made[0][1].ResolvedId(), base + 1);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(made[1][i].ResolvedId(), base + 2 + i);
    EXPECT_EQ(made[1][3].ResolvedId(), base + 1);  // "both": the lower thread's id
    EXPECT_EQ(made[1][3], made[0][1]);
    EXPECT_EQ(made[1][4].ResolvedId(), base + 5);
    EXPECT_EQ(made[1][5].ResolvedId(), base + 6);
    EXPECT_EQ(Main()->NextId(), base + 7);
    EXPECT_EQ(RefsOf(made[0][1]), 2);
}

TEST(StringRegion, TableTextUsedInRegionOutlivesItsOutsideHandle) {
    const QString text = Fresh("kept");
    StringType outside = StringType::FromQString(text);
    const int64_t id = outside.Id();
    std::vector<StringType> inside(1);
    ASSERT_TRUE(InRegion(2, [&](int n) {
        if (n == 1) inside[0] = StringType::FromQString(text);
    }));
    EXPECT_EQ(inside[0].Id(), id);
    EXPECT_EQ(inside[0], outside);
    outside.Clear();
    StringType::Table::Collect(Main());
    LogCapture log;
    EXPECT_EQ(inside[0].ToQString(), text);
    EXPECT_TRUE(log.Lines().isEmpty());
    inside.clear();
    StringType::Table::Collect(Main());
    EXPECT_EQ(Main()->FindEntry(id), nullptr);
}

TEST(StringRegion, TextsReleasedInsideTheRegionAreNotMerged) {
    const QString text = Fresh("temporary");
    ASSERT_TRUE(InRegion(4, [&](int n) {
        StringType t = StringType::FromQString(text + QString::number(n));
        StringType copy = t;
    }));
    for (int n = 0; n < 4; ++n) EXPECT_EQ(Main()->FindText(text + QString::number(n)), nullptr);
}

TEST(StringRegion, ConcurrentCopiesCountExactlyAndAreCounted) {
    StringType shared = StringType::FromQString(Fresh("copied"));
    ASSERT_EQ(RefsOf(shared), 1);
    const int iterations = 20000;
    StringType::BeginSharedCount();
    ASSERT_TRUE(InRegion(8, [&](int) {
        for (int i = 0; i < iterations; ++i) {
            StringType copy = shared;
        }
    }));
    EXPECT_EQ(StringType::EndSharedCount(), int64_t(2) * 8 * iterations);
    EXPECT_EQ(RefsOf(shared), 1);
}

TEST(StringRegion, NestedBeginLogsItsWarningAndOneEndEndsTheRegion) {
    LogCapture log;
    StringType::BeginOmp();
    StringType::BeginOmp();
    ASSERT_EQ(log.Lines().size(), 1);
    EXPECT_EQ(log.Lines()[0], QStringLiteral("[WARNING] BeginOmp: an OpenMP task was begun again before its end in "
                                             "CppProject::StringType::BeginOmp:381"));
    EXPECT_TRUE(StringType::AtomicMode());
    StringType::EndOmp();
    EXPECT_FALSE(Main()->InParallel());
    EXPECT_FALSE(StringType::AtomicMode());
    StringType::EndOmp();  // without a region: nothing
    EXPECT_FALSE(StringType::AtomicMode());
}

TEST(StringThreads, ThreadTablesCopyTheMainTableAndCrossingHandlesAreReinterned) {
    StringType before = StringType::FromQString(Fresh("before"));
    const QString workerText = Fresh("worker");
    StringType fromWorker;
    StringType seenBefore;
    int64_t laterInWorker = -2;
    StringType::Table* workerTable = nullptr;

    QThread* worker = QThread::create([&] {
        workerTable = StringType::Table::Current();
        seenBefore = StringType::FromQString(before.ToQString());
        fromWorker = StringType::FromQString(workerText);
        laterInWorker = StringType::Table::Current()->FindText(QStringLiteral("made later in main")) ? 1 : 0;
    });
    StringType::Table* copy = StringType::Table::AddThread(worker);
    // Made in the main table after the copy: it gets the same id as the
    // worker's first new text.
    StringType later = StringType::FromQString(QStringLiteral("made later in main"));
    StringType::SetThreaded(true);
    EXPECT_TRUE(StringType::AtomicMode());
    worker->start();
    worker->wait();
    delete worker;

    EXPECT_EQ(workerTable, copy);
    EXPECT_EQ(seenBefore.Id(), before.Id());  // ids of the copy are shared
    EXPECT_EQ(seenBefore, before);
    EXPECT_EQ(laterInWorker, 0);
    EXPECT_EQ(Main()->FindText(workerText), nullptr);
    ASSERT_EQ(fromWorker.Id(), later.Id());
    EXPECT_NE(fromWorker, later);  // same number, different tables and texts

    StringType crossed = fromWorker;  // assigned on this thread: re-interned here
    EXPECT_EQ(crossed.ToQString(), workerText);
    EXPECT_EQ(crossed, fromWorker);
    EXPECT_EQ(qHash(crossed, 0), qHash(fromWorker, 0));
    EXPECT_NE(Main()->FindText(workerText), nullptr);
    EXPECT_EQ(crossed.Id(), Main()->FindText(workerText)->id);
    EXPECT_NE(crossed.Id(), fromWorker.Id());

    StringType::SetThreaded(false);
    EXPECT_FALSE(StringType::AtomicMode());
}

TEST(StringThreads, LastReleaseOnAnotherThreadMarksTheListStale) {
    StringType text = StringType::FromQString(Fresh("released elsewhere"));
    const int64_t id = text.Id();
    QThread* worker = QThread::create([handle = std::move(text)]() mutable { handle.Clear(); });
    StringType::Table::AddThread(worker);
    StringType::SetThreaded(true);
    worker->start();
    worker->wait();
    delete worker;
    StringType::SetThreaded(false);
    ASSERT_NE(Main()->FindEntry(id), nullptr);
    EXPECT_EQ(Main()->FindEntry(id)->refs, 0);
    StringType::Table::Collect(Main());
    EXPECT_EQ(Main()->FindEntry(id), nullptr);
}
