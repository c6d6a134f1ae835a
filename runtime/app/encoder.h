// Encoder process control: whether this process is the background encoder,
// its command-line options, starting and watching encoder processes (our own
// children only, through pidfds), one encoder per jobs folder (an advisory
// flock on a lock file inside the folder), priority, the idle flag, and the
// file operations of job files.
#pragma once

#include "runtime/core/string_type.h"

#include <QString>
#include <QStringList>
#include <cstdint>

namespace CppProject {

// The process's arguments, the program first; built once.
QStringList CommandLineArguments();
// "--encoder" among the arguments (exact) or ZB_ENCODER exactly "1"; decided
// on the first call, unless the self-test override is set.
bool EncoderModeActive();
// The argument after the first "--" + name; empty when none follows.
QString EncoderArgValue(const QString& name);
// "encoder_log.txt" in the encoder process, else "log.txt".
QString LogFileName();
// Encoder mode with the idle flag set: the frame loop slows to 50 ms.
bool EncoderIdleActive();
// The lock file of a jobs folder: the folder made absolute and cleaned (its
// letter case kept), "/", "encoder.lock".
QString EncoderLockPath(const QString& folder);
// The encoder's command line after the program: "--encoder", "--jobs" and the
// folder without trailing separators, then "--assets" and the assets folder
// as given when it is not empty.
QStringList EncoderArguments(const QString& jobs, const QString& assets);
// The encoder's environment: every entry but those whose text starts with
// "ZB_" in any letter case, sorted without regard to letter case.
QStringList EncoderEnvironment(const QStringList& environment);

// Scripts.
bool encoder_mode_get();
void world_test_encoder_mode(int64_t mode);
StringType encoder_arg_get(const StringType& name);
StringType log_file_name();
StringType file_directory_shared();
bool encoder_running(const StringType& folder);
bool encoder_lock(const StringType& folder);
void encoder_unlock();
int64_t encoder_start(const StringType& jobs, const StringType& assets, bool low);
bool encoder_process_alive(int64_t pid);
bool encoder_process_wait(int64_t pid, int64_t timeoutMs);
void encoder_process_stop(int64_t pid);
void encoder_priority_set(bool low);
void encoder_idle_set(bool idle);
void encoder_window_setup(int64_t width, int64_t height);
void encoder_file_hide(const StringType& file);
bool encoder_file_replace(const StringType& source, const StringType& target);
void world_test_file_hold(const StringType& file, int64_t ms);

// Test hook: the program started by encoder_start (empty: this program).
void SetEncoderProgramForTest(const QString& program);

}  // namespace CppProject
