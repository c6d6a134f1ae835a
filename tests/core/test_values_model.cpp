// The value model itself: layout, references, assignment with its aliasing
// cases, the in-place typed accessors and element reads.
#include "test_values_support.h"

#include <malloc.h>

using namespace ValuesTest;
using CppProject::LogCapture;

TEST(ValueModel, LayoutAndZeroBytesAreUndefined) {
    static_assert(sizeof(VarType) == 32);
    alignas(VarType) unsigned char zeros[sizeof(VarType)] = {};
    const VarType& v = *reinterpret_cast<const VarType*>(zeros);
    EXPECT_EQ(v.type, VarType::TUndefined);
    EXPECT_EQ(v.storage, VarType::TUndefined);
    EXPECT_EQ(VarType(int32_t(-5)).integer, -5) << "32-bit integers are sign-extended";
    EXPECT_EQ(VarType::TypeName(VarType::TVariantRef), "Variant&");
    EXPECT_EQ(VarType::TypeName(11), "Variant");
    EXPECT_EQ(VarType::TypeName(13), "");
}

TEST(ValueModel, RealReferencesWriteThroughUntilReplaced) {
    VarType vec(VecType(1, 2, 3));
    VarType ref = vec[1];
    VarType copy(ref);
    ASSERT_EQ(copy.storage, VarType::TRealRef);
    EXPECT_EQ(copy.realRef, ref.realRef) << "a copy of a reference is the same reference";

    VarType integer(7);
    integer = ref;  // read through: becomes a Real with the number
    EXPECT_EQ(integer.storage, VarType::TReal);
    EXPECT_EQ(integer.real, 2.0);

    ref = VarType(3);
    EXPECT_EQ(ref.storage, VarType::TRealRef);
    EXPECT_EQ(vec.vec->v[1], 3.0);
    ref.AssignBool(true);
    EXPECT_EQ(vec.vec->v[1], 1.0);
    ref = Str("s");  // drops the reference, the element stays
    EXPECT_EQ(ref.storage, VarType::TString);
    EXPECT_EQ(vec.vec->v[1], 1.0);
}

TEST(ValueModel, ReferenceTargetsAreReplacedNotWritten) {
    MatrixType held(CppProject::Matrix::Identity());
    VarType mref;
    mref.MakeMatRef(&held);
    EXPECT_EQ(mref.type, VarType::TMatrix);
    mref = VarType(MatrixType());
    EXPECT_EQ(mref.storage, VarType::TMatrix);
    EXPECT_EQ(held.m.m[0], 1.0) << "the referenced matrix is unchanged";

    VarType target(5);
    VarType vref;
    vref.MakeVarRef(&target);
    target = Str("now a string");
    EXPECT_EQ(vref.type, VarType::TInteger) << "the logical tag is the one seen when the reference was made";
    vref = VarType(1.5);
    EXPECT_EQ(Text(target), "now a string");

    // Following a Matrix& copies the matrix.
    VarType m2;
    VarType mref2;
    mref2.MakeMatRef(&held);
    m2 = mref2;
    EXPECT_EQ(m2.storage, VarType::TMatrix);
    EXPECT_NE(m2.mat, &held);
}

TEST(ValueModel, ArraysMoveAndCopyAsValues) {
    VarType a = Arr({VarType(1), VarType(2)});
    VarType temp = Arr({VarType(3)});
    ArrType* kept = a.arr;
    a.AssignFromTemp(temp);
    EXPECT_EQ(a.arr, kept) << "the array object is reused";
    EXPECT_EQ(Text(a), "[ 3 ]");
    EXPECT_EQ(Text(temp), "[ 1, 2 ]") << "the temporary takes the old elements away";

    VarType b = a;
    b[0] = VarType(9);
    EXPECT_EQ(Text(a), "[ 3 ]") << "copies are deep";

    VarType moved(std::move(b));
    EXPECT_EQ(b.storage, VarType::TUndefined);
    EXPECT_EQ(Text(moved), "[ 9 ]");

    ArrType given;
    given.Push(VarType(4));
    VarType taker(2.0);
    taker.AssignArrMove(given);
    EXPECT_EQ(Text(taker), "[ 4 ]");
    EXPECT_EQ(given.length, 0) << "a new array hands back no elements";
}

TEST(ValueModel, AssigningANestedValueCopiesItFirst) {
    VarType a = Arr({Arr({VarType(1), Str("deep")}), VarType(2)});
    a = a.arr->data[0];
    EXPECT_EQ(Text(a), "[ 1, deep ]");

    VarType b = Arr({Arr({Arr({VarType(5)})})});
    b = b.arr->data[0].arr->data[0];
    EXPECT_EQ(Text(b), "[ 5 ]");

    VarType c = Arr({Str("only element")});
    c = c.arr->data[0];
    EXPECT_EQ(Text(c), "only element");

    VarType d = Arr({VarType(VecType(1, 2))});
    d = d.arr->data[0];
    EXPECT_EQ(d.storage, VarType::TVector);

    VarType vec(VecType(4, 5));
    vec = vec[0];  // a reference into the vector being replaced
    EXPECT_EQ(vec.storage, VarType::TReal);
    EXPECT_EQ(vec.real, 4.0);
}

TEST(ValueModel, MoveAssignmentFromNamedValues) {
    // Heap sources give up their contents and are left Undefined; the
    // target keeps its own object of the same kind.
    VarType a = Arr({VarType(1), VarType(2)});
    VarType b = Arr({VarType(3)});
    ArrType* kept = a.arr;
    a = std::move(b);
    EXPECT_EQ(Text(a), "[ 3 ]");
    EXPECT_EQ(a.arr, kept);
    EXPECT_EQ(b.storage, VarType::TUndefined);
    VarType v(VecType(1, 2)), w(VecType(3, 4));
    v = std::move(w);
    EXPECT_EQ(v.vec->v[0], 3.0);
    EXPECT_EQ(w.storage, VarType::TUndefined);
    VarType n(2.5), m(VecType(5, 6));
    n = std::move(m);
    ASSERT_EQ(n.storage, VarType::TVector);
    EXPECT_EQ(n.vec->v[1], 6.0);
    EXPECT_EQ(m.storage, VarType::TUndefined);

    // Strings and numbers are copied.
    VarType s = Str("kept"), t(1.0);
    t = std::move(s);
    EXPECT_EQ(Text(t), "kept");
    EXPECT_EQ(Text(s), "kept");

    // The source sits inside the array being replaced, or is the target itself.
    VarType d = Arr({VarType(VecType(7, 8)), VarType(6)});
    d = std::move(d.arr->data[0]);
    ASSERT_EQ(d.storage, VarType::TVector);
    EXPECT_EQ(d.vec->v[1], 8.0);
    VarType c = Arr({Str("element")});
    c = std::move(c.arr->data[0]);
    EXPECT_EQ(Text(c), "element");
    VarType self = Arr({Str("x")});
    VarType& alias = self;
    self = std::move(alias);
    EXPECT_EQ(Text(self), "[ x ]");
    VarType word = Str("self");
    VarType& wordAlias = word;
    word = std::move(wordAlias);
    EXPECT_EQ(Text(word), "self");
}

// Bytes the allocator holds for the program (every arena).
size_t HeldBytes() { return mallinfo2().uordblks; }

// Replacing an array by one of its elements, by move or by copy, directly or
// through a Variant& (as an object member is reached), frees the array that
// held the element: repeated a thousand times, nothing accumulates.
TEST(ValueModel, ReplacingAnArrayByItsElementFreesTheArray) {
    struct Case {
        const char* name;
        std::function<void(VarType&)> replace;
    };
    const Case cases[] = {
        {"move", [](VarType& x) { x = std::move(x.arr->data[1]); }},
        {"copy", [](VarType& x) { x = x.arr->data[1]; }},
        {"move through a reference",
         [](VarType& x) {
             VarType ref;
             ref.MakeVarRef(&x);
             *ref.varRef = std::move((*ref.varRef)[1]);
         }},
    };
    for (const Case& c : cases) {
        const auto round = [&] {
            VarType x = Arr({VarType(1), Arr({VarType(2), Arr({VarType(3)})}), VarType(4)});
            c.replace(x);
            return x;
        };
        EXPECT_EQ(Text(round()), "[ 2, [ 3 ] ]") << c.name;
        const size_t before = HeldBytes();
        for (int i = 0; i < 1000; ++i) {
            const VarType x = round();
            ASSERT_EQ(x.storage, VarType::TArray) << c.name;
            ASSERT_EQ(x.arr->length, 2) << c.name;
        }
        // A leaked outer array is at least its object and a block of three
        // values, some 130 bytes a round; freed blocks the allocator keeps in
        // its per-thread caches still count as held, a few kilobytes at most.
        EXPECT_LT(HeldBytes(), before + 32768) << c.name;
    }
}

TEST(ValueModel, TypedAccessorsConvertInPlace) {
    VarType v(2.7);
    EXPECT_EQ(*v.IntRef(), 2);
    EXPECT_EQ(v.storage, VarType::TInteger);
    v = VarType(0.0);
    EXPECT_FALSE(*v.BoolRef());
    EXPECT_EQ(v.storage, VarType::TBoolean);
    v = VarType(5);
    EXPECT_EQ(v.StrRef()->ToQString(), "5");
    EXPECT_EQ(v.storage, VarType::TString);
    v = VarType(1.0);
    EXPECT_EQ(v.VecRef()->size, 4);
    EXPECT_EQ(v.storage, VarType::TVector);
    VarType u;
    EXPECT_EQ(u.ArrRef()->length, 0);
    EXPECT_EQ(u.storage, VarType::TArray);
    VarType w(4);
    EXPECT_EQ(*w.RealRef(), 4.0);
    EXPECT_EQ(w.storage, VarType::TReal);
    VarType fromArr = Arr({VarType(1), VarType(2), VarType(3)});
    EXPECT_EQ(fromArr.VecRef()->size, 3);
    VarType vecToArr(VecType(1, 2));
    EXPECT_EQ(vecToArr.ArrRef()->length, 2);

    // Through a Variant& the referenced variable converts.
    VarType target(3.9);
    VarType ref;
    ref.MakeVarRef(&target);
    EXPECT_EQ(*ref.IntRef(), 3);
    EXPECT_EQ(target.storage, VarType::TInteger);
    EXPECT_EQ(ref.storage, VarType::TVariantRef);

    // A Real& keeps its reference; the converted number goes back through it.
    VarType vec(VecType(2.5, 1));
    VarType comp = vec[0];
    EXPECT_EQ(*comp.IntRef(), 2);
    EXPECT_EQ(comp.storage, VarType::TRealRef);
    EXPECT_EQ(vec.vec->v[0], 2.0);
}

TEST(ValueModel, ElementReadsAndTheirFailures) {
    const VarType a = Arr({VarType(1), VarType(2)});
    EXPECT_EQ(a.Value(2).storage, VarType::TUndefined);
    EXPECT_EQ(a.Value(-1).storage, VarType::TUndefined);
    EXPECT_EQ(a.arr->length, 2);
    const VarType v(VecType(1, 2));
    EXPECT_EQ(v.Value(1).real, 2.0);
    EXPECT_EQ(v.Value(2).storage, VarType::TInteger);
    const VarType m((MatrixType(CppProject::Matrix::Identity())));
    EXPECT_EQ(m.Value(15).real, 1.0);
    EXPECT_EQ(m.Value(16).storage, VarType::TInteger) << "out of range is Integer 0, never memory past the matrix";
    EXPECT_EQ(m.Value(-1).integer, 0);

    LogCapture log;
    const QString valueFatal = FatalText([] { (void)Str("s").Value(0); });
    EXPECT_TRUE(valueFatal.startsWith("Variant: Value() const on invalid type String\nin CppProject::VarType::Value:"))
        << valueFatal.toStdString();
    VarType real(1.0);
    const QString refFatal = FatalText([&] { (void)real.Ref(0); });
    EXPECT_TRUE(refFatal.startsWith("Variant: Ref() on invalid type Real\nin CppProject::VarType::Ref:"));
    EXPECT_EQ(real.storage, VarType::TReal);
    EXPECT_EQ(log.Lines().size(), 2);

    VarType arr = Arr({});
    arr.Ref(3) = VarType(1);
    EXPECT_EQ(arr.arr->length, 4) << "Ref grows an array";
}
