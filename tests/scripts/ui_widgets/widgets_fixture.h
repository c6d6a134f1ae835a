// The fixture of the widget tests: the drawing fixture of the controls with
// the program's script table made first, so that the stand-in scripts a test
// declares as members take the place of the table's rows.
#pragma once

#include "tests/scripts/ui_controls/ui_fixture.h"

#include "project/tables/asset_table.h"

namespace CppProject::Testing {

class WidgetFixture : public UiFixture {
  protected:
    static void SetUpTestSuite() {
        UiFixture::SetUpTestSuite();
        CreateAssetTable();
    }
};

}  // namespace CppProject::Testing
