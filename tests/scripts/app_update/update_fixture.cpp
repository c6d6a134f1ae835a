// The update tests' key pair, folders, HTTP results, log and archives.
#include "tests/scripts/app_update/update_fixture.h"

#include "runtime/app/http.h"
#include "runtime/app/shell_globals.h"
#include "runtime/builtins/core/system_builtins.h"
#include "runtime/builtins/ds_builtins.h"
#include "runtime/builtins/update_natives.h"
#include "runtime/log/log.h"
#include "scripts/app/update/update.h"

#include <QDir>
#include <QFile>


namespace CppProject::Testing {

void UpdateFixture::SetUp() {
    StepFixture::SetUp();
    ASSERT_TRUE(root.isValid());
    QDir().mkpath(Temp());
    QDir().mkpath(Install());
    temporary_directory = StringType::FromQString(Temp());
    SetProgramFolder(Install());
    LogSetFolder(root.path());
    UpdatePublisherKeyOverride() = signer.PublicBlob();
    SetUpdateOfficialBaseForTest("https://updates.test/");
    resultMap = ds_map_create();
    http_result_map = resultMap;
    for (const char* name : {"toast_new", "toast_add_action", "question", "error", "show_message_ext", "project_save",
                             "settings_save", "open_url", "file_dialog_open"})
        StandIn(name);
    StandIn("language_cjk_code", [](const VarArgs&) { return VarType(StringType()); });
    update_startup();
}

void UpdateFixture::TearDown() {
    ds_map_destroy(resultMap);
    http_result_map = -1;
    UpdatePublisherKeyOverride() = QByteArray();
    SetUpdateOfficialBaseForTest(QString());
    SetProgramFolder(QString());
    LogSetFolder(QString());
    temporary_directory = StringType();
    StepFixture::TearDown();
}

QString UpdateFixture::LogText() const {
    QFile f(root.path() + "/log.txt");
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

int64_t UpdateFixture::FirstToastKind() const {
    for (const Call& c : Calls())
        if (c.name == "toast_new" && !c.args.empty()) return c.args[0].ToInt();
    return -1;
}

void UpdateFixture::Event(const HttpResult& result) {
    ds_map_clear(resultMap);
    Http::WriteResultMap(resultMap, result);
}

QString UpdateFixture::Entry(const QString& version, const QString& url, const QString& sha256, const QString& channel,
                             const QString& date, const QString& signedUrl) const {
    const QString message = update_sig_message(VarType(StringType::FromQString(version)),
                                               VarType(StringType::FromQString(signedUrl.isEmpty() ? url : signedUrl)),
                                               VarType(StringType::FromQString(sha256)),
                                               VarType(StringType::FromQString(channel)),
                                               VarType(StringType::FromQString(date)))
                                .ToQString();
    QString text = QString(R"("version":"%1","url":"%2","sha256":"%3","sig":"%4")").arg(version, url, sha256, signer.Sign(message.toUtf8()));
    if (!date.isEmpty()) text += QString(R"(,"date":"%1")").arg(date);
    return text;
}

}  // namespace CppProject::Testing
