// The update tests' program state: a temporary program folder and temporary
// folder, a publisher key pair made for the test (its public half put in the
// publisher's place), an official host, the HTTP result map, the log read
// back, and stand-ins for the scripts of other areas.
#pragma once

#include "tests/scripts/app_step/step_fixture.h"
#include "tests/scripts/app_lib/test_files.h"
#include "tests/builtins/update_signer.h"

#include "runtime/app/app_handler.h"

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

namespace CppProject::Testing {

class UpdateFixture : public StepFixture {
  protected:
    void SetUp() override;
    void TearDown() override;

    QString Temp() const { return root.path() + "/temp/"; }
    QString Install() const { return root.path() + "/install"; }
    // The log written since SetUp.
    QString LogText() const;
    // The kind (first argument) of the toast made first since the calls
    // were last cleared; -1 when none was made.
    int64_t FirstToastKind() const;
    // Puts a finished (or progress) HTTP result into the result map.
    void Event(const HttpResult& result);
    // A manifest entry signed for the channel, as JSON object text without
    // braces; sha256 may be given in another case than it is signed in.
    QString Entry(const QString& version, const QString& url, const QString& sha256, const QString& channel = "release",
                  const QString& date = QString(), const QString& signedUrl = QString()) const;

    QTemporaryDir root;
    TestSigner signer;
    int64_t resultMap = -1;
};

}  // namespace CppProject::Testing
