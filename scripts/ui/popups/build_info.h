// The build settings the popups show: the program's name, version, release
// and maker, and the web addresses behind the link buttons.
#pragma once

#include "runtime/app/app_handler.h"

#include <QString>

namespace CppProject::BuildInfo {

inline const QString RazezudName = QStringLiteral("Tav Razezud");
// The version text alone (the program version text without the name).
inline QString Version() { return ProgramVersionText().mid(RazezudName.size()).trimmed(); }
inline const QString BuildSuffix = QString();
inline const QString ReleaseDate = QStringLiteral("2026");
inline const QString Maker = QStringLiteral("Tav Razezud team");

// The name followed by the version, and " (suffix)" for a build with a suffix.
inline QString FullVersion() {
    QString text = RazezudName + QLatin1Char(' ') + Version();
    if (!BuildSuffix.isEmpty()) text += QStringLiteral(" (") + BuildSuffix + QLatin1Char(')');
    return text;
}

inline const char* const SiteUrl = "https://example.org/tavrazezud";
inline const char* const VideoUrl = "https://example.org/tavrazezud/videos";
inline const char* const SocialUrl = "https://example.org/tavrazezud/news";
inline const char* const ChatUrl = "https://example.org/tavrazezud/chat";
inline const char* const DownloadUrl = "https://example.org/tavrazezud/download";
inline const char* const DonateUrl = "https://example.org/tavrazezud/support";
inline const char* const GameUrl = "https://www.minecraft.net";
inline const char* const BugMail = "bugs@example.org";
inline const char* const SourceUrl = "https://example.org/tavrazezud/source";
inline const char* const OtherSourceUrl = "https://example.org/tavrazezud/source-linux";

}  // namespace CppProject::BuildInfo
