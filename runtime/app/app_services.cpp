// The seam between the shell's spine and its service files (see the header).
#include "runtime/app/app_services.h"

#include "runtime/app/app_handler.h"
#include "runtime/log/log.h"

#include <QCoreApplication>
#include <QProcessEnvironment>

#if __has_include("runtime/app/audio_device.h")
#include "runtime/app/audio_device.h"
#define ZB_HAVE_AUDIO_FOLLOW 1
#endif
#if __has_include("runtime/app/encoder.h")
#include "runtime/app/encoder.h"
#define ZB_HAVE_ENCODER 1
#endif
#if __has_include("runtime/app/crash_report.h")
#include "runtime/app/crash_report.h"
#define ZB_HAVE_CRASH_REPORT 1
#endif
#if __has_include("runtime/app/housekeeping.h")
#include "runtime/app/housekeeping.h"
#define ZB_HAVE_HOUSEKEEPING 1
#endif
#if __has_include("runtime/app/profiling.h")
#include "runtime/app/profiling.h"
#define ZB_HAVE_PROFILING 1
#endif
#if __has_include("runtime/app/http.h")
#include "runtime/app/http.h"
#define ZB_HAVE_HTTP 1
#endif
#if __has_include("runtime/app/sound.h")
#include "runtime/app/sound.h"
#define ZB_HAVE_SOUND 1
#endif

namespace CppProject::Services {

#ifndef ZB_HAVE_ENCODER
namespace {
// Without the encoder's own file, encoder mode cannot run: asking for it is
// an error that names what is missing rather than a silent editor start.
bool EncoderRequested() {
    if (QProcessEnvironment::systemEnvironment().value("ZB_ENCODER") == "1") return true;
    return QCoreApplication::arguments().contains("--encoder");
}
}  // namespace
#endif

bool EncoderMode() {
#ifdef ZB_HAVE_ENCODER
    return EncoderModeActive();
#else
    if (EncoderRequested())
        FatalErrorAt("Encoder mode is not built into this program", "CppProject::Services::EncoderMode", __LINE__);
    return false;
#endif
}

bool EncoderIdle() {
#ifdef ZB_HAVE_ENCODER
    return EncoderIdleActive();
#else
    return false;
#endif
}

QString EncoderArg(const QString& name) {
#ifdef ZB_HAVE_ENCODER
    return EncoderArgValue(name);
#else
    (void)name;
    return QString();
#endif
}

QString LogName() {
#ifdef ZB_HAVE_ENCODER
    return LogFileName();
#else
    return EncoderMode() ? "encoder_log.txt" : "log.txt";
#endif
}

void CrashHandlersInstall() {
#ifdef ZB_HAVE_CRASH_REPORT
    InstallCrashHandlers();
#endif
}

void MinidumpFolder(const QString& folder) {
#ifdef ZB_HAVE_CRASH_REPORT
    SetMinidumpFolder(folder);
#else
    (void)folder;
#endif
}

MigrationReport MigrateOlderUserData() {
    MigrationReport report;
#ifdef ZB_HAVE_HOUSEKEEPING
    const QString from = OldUserDataFolder(), to = UserDataFolder();
    const UserDataMigration m = MigrateUserData(from, to);
    if (m.copied)
        report.line = "User data copied from " + from + " to " + to + ": " + QString::number(m.filesCopied) +
                      " files (" + QString::number(m.temporaryFilesLeft) + " temporary files left)";
    else if (!m.errorText.isEmpty())
        report.warning = "User data not copied from " + from + ": " + m.errorText +
                         " in CppProject::AppHandler::AppHandler:96";
#endif
    return report;
}

void AudioStart() {
#ifdef ZB_HAVE_AUDIO_FOLLOW
    AudioFollowStart();
#endif
}
void AudioStep() {
#ifdef ZB_HAVE_AUDIO_FOLLOW
    AudioFollowStep();
#endif
}
void AudioStop() {
#ifdef ZB_HAVE_AUDIO_FOLLOW
    AudioFollowStop();
#endif
}
void ProfilingEndFrame() {
#ifdef ZB_HAVE_PROFILING
    prof_end_frame();
#endif
}
void SoundCleanup() {
#ifdef ZB_HAVE_SOUND
    SoundInstanceCleanup();
#endif
}

bool DeliverHttp(AppHandler& handler, const HttpResult& result) {
#ifdef ZB_HAVE_HTTP
    handler.HttpEvent(result);
    return true;
#else
    (void)handler;
    (void)result;
    return false;
#endif
}

QStringList ServicesMissing() {
    QStringList missing;
#ifndef ZB_HAVE_AUDIO_FOLLOW
    missing << "audio output following";
#endif
#ifndef ZB_HAVE_ENCODER
    missing << "encoder process control";
#endif
#ifndef ZB_HAVE_CRASH_REPORT
    missing << "native crash reports";
#endif
#ifndef ZB_HAVE_HOUSEKEEPING
    missing << "user data housekeeping";
#endif
#ifndef ZB_HAVE_PROFILING
    missing << "profiling counters";
#endif
#ifndef ZB_HAVE_HTTP
    missing << "HTTP results";
#endif
#ifndef ZB_HAVE_SOUND
    missing << "sound instances";
#endif
    return missing;
}

}  // namespace CppProject::Services
