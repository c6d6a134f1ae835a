// The services of other parts of the shell that start-up and the frame loop
// call, behind one seam. Each is taken from its own file when that file is
// part of the build, with these names and signatures:
//   audio_device.h: void AudioFollowStart(); void AudioFollowStep(); void AudioFollowStop();
//   encoder.h:      bool EncoderModeActive(); bool EncoderIdleActive();
//                   QString EncoderArgValue(const QString& name); QString LogFileName();
//   crash_report.h: void InstallCrashHandlers(); void SetMinidumpFolder(const QString& folder);
//   housekeeping.h: UserDataMigration MigrateUserData(const QString& from, const QString& to);
//                   QString OldUserDataFolder(); QString UserDataFolder();
//                   (UserDataMigration: bool copied; int64 filesCopied, temporaryFilesLeft;
//                    QString errorText)
//   profiling.h:    void prof_end_frame();
//   http.h:         AppHandler::HttpEvent (defined with the HTTP results)
//   sound.h:        void SoundInstanceCleanup();
// Until a file exists the seam says so: encoder mode then stops start-up
// with a fatal error naming what is missing; the others do nothing and
// ServicesMissing() names them for the start-up log.
#pragma once

#include <QString>
#include <QStringList>
#include <cstdint>

namespace CppProject {

class AppHandler;
struct HttpResult;

namespace Services {

bool EncoderMode();
bool EncoderIdle();
QString EncoderArg(const QString& name);
// "log.txt", or "encoder_log.txt" in encoder mode.
QString LogName();
void CrashHandlersInstall();
void MinidumpFolder(const QString& folder);

// Runs the migration of the older install's user data; the lines to log
// once the log is open (empty when nothing happened).
struct MigrationReport {
    QString line;     // plain line
    QString warning;  // warning text (location included)
};
MigrationReport MigrateOlderUserData();

void AudioStart();
void AudioStep();
void AudioStop();
void ProfilingEndFrame();
void SoundCleanup();
// Hands one HTTP result to the scripts; false when HTTP is not built.
bool DeliverHttp(class AppHandler& handler, const HttpResult& result);

// The services not built into this program, for one start-up log line.
QStringList ServicesMissing();

}  // namespace Services
}  // namespace CppProject
