// Making save ids: the same seed gives the same id, every id has the fixed
// form, and an id that an object already carries is drawn again.
#include "scripts/app/save_id/save_id.h"

#include "generated/project/objects/object_types.h"
#include "project/objects/object_catalogue.h"
#include "project/objects/object_events.h"
#include "runtime/builtins/core/value_builtins.h"
#include "runtime/core/script.h"

#include <QRegularExpression>
#include <gtest/gtest.h>

#include <set>

namespace CppProject {
namespace {

VarType NoOp(int64_t, int64_t, const VarArgs&) { return VarType(); }

class SaveIdCreate : public ::testing::Test {
  protected:
    void SetUp() override {
        const TypeInfo* types = TypeTable();
        for (int64_t i = 0; i < TypeTableSize(); i++)
            for (const char* event : {types[i].createEvent, types[i].destroyEvent})
                if (event) ObjectEvents::Bind(QString::fromLatin1(event), ScriptCallable{&NoOp, nullptr});
    }
    void TearDown() override {
        for (Object* o : made)
            if (o->IsLive()) Object::Destroy(o);
        Object::FreeDestroyed();
    }
    std::vector<Object*> made;
};

QString Text(const StringType& s) { return *s.QStrPtr(); }

TEST_F(SaveIdCreate, TheSeedDecidesTheIdAndAdvancesByOne) {
    save_id_seed = 4242;
    const QString first = Text(save_id_create());
    EXPECT_EQ(save_id_seed, 4243);
    const QString second = Text(save_id_create());
    EXPECT_NE(first, second) << "the next call starts from the next seed";
    save_id_seed = 4242;
    EXPECT_EQ(Text(save_id_create()), first);

    // Seeds that differ only above the low 32 bits seed the generator alike.
    save_id_seed = 4242 + (int64_t(1) << 32);
    EXPECT_EQ(Text(save_id_create()), first);

    const QRegularExpression form(QStringLiteral("^[0-9A-Z]{16}$"));
    std::set<QString> seen;
    bool digit = false, letter = false;
    for (int i = 0; i < 200; ++i) {
        const QString id = Text(save_id_create());
        EXPECT_TRUE(form.match(id).hasMatch()) << id.toStdString();
        seen.insert(id);
        digit = digit || id.contains(QRegularExpression(QStringLiteral("[0-9]")));
        letter = letter || id.contains(QRegularExpression(QStringLiteral("[A-Z]")));
    }
    EXPECT_EQ(seen.size(), 200u);
    EXPECT_TRUE(digit && letter) << "both kinds of character are drawn";
}

TEST_F(SaveIdCreate, AnIdThatAnObjectCarriesIsDrawnAgainFromTheSameSequence) {
    save_id_seed = 77;
    const StringType taken = save_id_create();
    const StringType next = save_id_create();  // seed 78

    for (int kind = 0; kind < 2; ++kind) {
        Object* holder = kind == 0 ? static_cast<Object*>(new obj_timeline()) : new obj_marker();
        made.push_back(holder);
        if (kind == 0)
            static_cast<obj_timeline*>(holder)->save_id = VarType(taken);
        else
            static_cast<obj_marker*>(holder)->save_id = VarType(taken);
        save_id_seed = 77;
        const StringType again = save_id_create();
        EXPECT_NE(Text(again), Text(taken));
        EXPECT_NE(Text(again), Text(next)) << "the retry runs on, it does not reseed";
        EXPECT_EQ(save_id_seed, 78) << "one id made: the seed moves once";
        Object::Destroy(holder);
    }
    // Once the holder is gone its id is free again.
    save_id_seed = 77;
    EXPECT_EQ(Text(save_id_create()), Text(taken));
}

}  // namespace
}  // namespace CppProject
