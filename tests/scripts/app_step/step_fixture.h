// The program state the application step's tests run against: the asset
// table made once (so scripts are found by name, as in the program), a fresh
// `app` object per test, and recording stand-ins put in place of the scripts
// of other areas, restored after the test.
#pragma once

#include "generated/project/objects/object_types.h"
#include "project/objects/object_catalogue.h"
#include "project/objects/object_events.h"
#include "runtime/core/script.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <string>
#include <vector>

namespace CppProject::Testing {

// One recorded call of a stand-in: the script's name and its arguments.
struct Call {
    QString name;
    std::vector<VarType> args;
};

// Binds the events of every object type not bound yet to nothing.
void QuietObjectEvents();

// Recording stand-ins in place of script rows, put back by Restore (or the
// destructor).
class StandInTable {
  public:
    ~StandInTable() { Restore(); }
    void Restore();
    // The script row of that name answers through `result` (Undefined when
    // none) and records every call; restored by TearDown.
    void StandIn(const char* name, std::function<VarType(const VarArgs&)> result = {});
    // Stand-ins for every name of the list.
    void StandIns(std::initializer_list<const char*> names);
    // The recorded calls, and the names alone, in call order.
    const std::vector<Call>& Calls() const;
    QStringList CallNames() const;
    int CallCount(const char* name) const;
    void ClearCalls();
};

class StepFixture : public ::testing::Test, public StandInTable {
  protected:
    void SetUp() override;
    void TearDown() override;

    // An instance of an object type whose events do nothing here.
    template <class T>
    T* Make() {
        auto* o = new T();
        made.push_back(o);
        return o;
    }

    app* a = nullptr;
    std::vector<Object*> made;
};

}  // namespace CppProject::Testing
