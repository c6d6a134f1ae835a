// The recording stand-ins and the program state of the step's tests.
#include "tests/scripts/app_step/step_fixture.h"

#include "project/tables/asset_table.h"
#include "runtime/core/asset.h"
#include "runtime/core/object.h"
#include "runtime/core/string_literal.h"
#include "runtime/core/string_table.h"

#include <QThread>
#include <array>
#include <utility>

namespace CppProject::Testing {

namespace {

class TableEnvironment : public ::testing::Environment {
  public:
    void SetUp() override {
        if (!StringType::Table::Main()) {
            StringType::Table::AddThread(QThread::currentThread());
            InternLiteralTable();
        }
        ASSERT_TRUE(CreateAssetTable());
    }
};
::testing::Environment* const tableEnvironment = ::testing::AddGlobalTestEnvironment(new TableEnvironment);

VarType NoEvent(int64_t, int64_t, const VarArgs&) { return VarType(); }

constexpr size_t SlotCount = 160;

struct Slot {
    QString name;
    std::function<VarType(const VarArgs&)> result;
};
std::array<Slot, SlotCount> slots;
size_t slotsUsed = 0;
std::vector<Call> calls;
std::vector<std::pair<Script*, ScriptCallable>> replaced;

template <size_t I>
VarType Record(int64_t, int64_t, const VarArgs& args) {
    Call c{slots[I].name, {}};
    for (int64_t k = 0; k < args.Count(); ++k) c.args.push_back(args[k]);
    calls.push_back(std::move(c));
    return slots[I].result ? slots[I].result(args) : VarType();
}

template <size_t... I>
constexpr std::array<ScriptCallable::Function, SlotCount> MakeRecorders(std::index_sequence<I...>) {
    return {&Record<I>...};
}
const std::array<ScriptCallable::Function, SlotCount> recorders = MakeRecorders(std::make_index_sequence<SlotCount>());

}  // namespace

void QuietObjectEvents() {
    const TypeInfo* types = TypeTable();
    for (int64_t i = 0; i < TypeTableSize(); i++)
        for (const char* event : {types[i].createEvent, types[i].destroyEvent})
            if (event && !ObjectEvents::IsBound(QString::fromLatin1(event)))
                ObjectEvents::Bind(QString::fromLatin1(event), ScriptCallable{&NoEvent, nullptr});
}

void StandInTable::Restore() {
    for (auto it = replaced.rbegin(); it != replaced.rend(); ++it) it->first->callable = it->second;
    replaced.clear();
    slotsUsed = 0;
    calls.clear();
}

void StepFixture::SetUp() {
    QuietObjectEvents();
    ASSERT_EQ(AppInstance, nullptr);
    a = new app();
    calls.clear();
}

void StepFixture::TearDown() {
    Restore();
    for (Object* o : made)
        if (o->IsLive()) Object::Destroy(o);
    made.clear();
    Object::Destroy(a);
    Object::FreeDestroyed();
}

void StandInTable::StandIn(const char* name, std::function<VarType(const VarArgs&)> result) {
    ASSERT_LT(slotsUsed, SlotCount) << "more stand-ins than recorder slots";
    const int64_t index = Asset::IndexByName(QString::fromLatin1(name));
    ASSERT_GT(index, 0) << name << " is no row of the asset table";
    auto* script = static_cast<Script*>(Asset::IndexEntry(index));
    ASSERT_NE(script, nullptr);
    const size_t slot = slotsUsed++;
    slots[slot] = Slot{QString::fromLatin1(name), std::move(result)};
    replaced.push_back({script, script->callable});
    script->callable = ScriptCallable{recorders[slot], name};
}

void StandInTable::StandIns(std::initializer_list<const char*> names) {
    for (const char* n : names) StandIn(n);
}

const std::vector<Call>& StandInTable::Calls() const { return calls; }

QStringList StandInTable::CallNames() const {
    QStringList names;
    for (const Call& c : calls) names << c.name;
    return names;
}

int StandInTable::CallCount(const char* name) const { return int(CallNames().count(QString::fromLatin1(name))); }

void StandInTable::ClearCalls() { calls.clear(); }

}  // namespace CppProject::Testing
