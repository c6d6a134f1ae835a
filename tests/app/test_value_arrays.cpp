// The registry of program-wide value arrays: registering, releasing and
// taking an array out before it goes.
#include "runtime/app/value_arrays.h"
#include "runtime/core/arr_type.h"
#include "runtime/core/string_literal.h"
#include "runtime/core/string_table.h"

#include <gtest/gtest.h>

#include <QThread>

using namespace CppProject;

namespace {
// Texts need the main thread's string table.
class ValueArrays : public ::testing::Test {
  protected:
    void SetUp() override {
        if (!StringType::Table::Main()) {
            StringType::Table::AddThread(QThread::currentThread());
            InternLiteralTable();
        }
    }
};
}  // namespace

TEST_F(ValueArrays, ReleaseEmptiesEveryRegisteredArrayOnceAndLeavesOthersAlone) {
    ArrType a, b, kept;
    for (const char* text : {"alpha", "beta"}) a.Push(VarType(text));
    b.Push(VarType(int64_t(7)));
    kept.Push(VarType("kept"));
    RegisterValueArray(&a);
    RegisterValueArray(&a);  // a second registration is the same entry
    RegisterValueArray(&b);
    RegisterValueArray(nullptr);
    EXPECT_EQ(RegisteredValueArrayCount(), 2);

    ReleaseValueArrays();
    EXPECT_EQ(RegisteredValueArrayCount(), 0);
    EXPECT_EQ(a.length, 0);
    EXPECT_EQ(a.size, 0);  // the block is freed, not only cleared
    EXPECT_EQ(b.length, 0);
    ASSERT_EQ(kept.length, 1);
    EXPECT_EQ(kept.Get(0).ToStr().ToQString(), "kept");

    // A released array may be used and registered again.
    a.Push(VarType("again"));
    RegisterValueArray(&a);
    ReleaseValueArrays();
    EXPECT_EQ(a.length, 0);
}

TEST_F(ValueArrays, AnArrayTakenOutBeforeItGoesIsNotTouchedByTheRelease) {
    auto* shortLived = new ArrType();
    shortLived->Push(VarType("x"));
    ArrType stays;
    stays.Push(VarType("y"));
    RegisterValueArray(shortLived);
    RegisterValueArray(&stays);
    UnregisterValueArray(shortLived);
    delete shortLived;
    ReleaseValueArrays();  // would write to freed memory if the entry stayed
    EXPECT_EQ(stays.length, 0);
    EXPECT_EQ(RegisteredValueArrayCount(), 0);
}
