// Player skin download: a user name becomes a profile id (user-profile
// service), the profile names its skin picture (session-profile service),
// and the picture (skin texture host) replaces the target file. The outcome
// arrives as one HTTP result with the request id the script returned.
#pragma once

#include "runtime/core/string_type.h"

#include <QByteArray>
#include <QString>
#include <cstdint>

namespace CppProject {

// The services' addresses (settings of the program): the two service bases
// with their scheme, the texture host that picture addresses must name, and
// whether picture addresses are fetched over https whatever they say.
struct SkinServices {
    QString profileBase = QStringLiteral("https://api.mojang.com");
    QString sessionBase = QStringLiteral("https://sessionserver.mojang.com");
    QString textureHost = QStringLiteral("textures.minecraft.net");
    bool textureHttps = true;
};
SkinServices& SkinServiceSettings();

// The largest reply bodies taken: the two JSON steps and the picture.
constexpr int64_t SkinJsonLimit = 64 * 1024;
constexpr int64_t SkinPictureLimit = 1024 * 1024;

// Starts the chain and gives its request id (one is taken also when the name
// is refused; that result {0, 404} arrives from the event loop).
int64_t skin_download_start(const StringType& userName, const StringType& targetFile);

bool SkinUserNameValid(const QString& name);
// The root object's "id" when it is 32 hexadecimal digits, else empty.
QString SkinProfileId(const QByteArray& body);
// The skin picture's address named by the first "textures" property, when
// its host is the texture host; empty otherwise.
QString SkinTextureUrl(const QByteArray& body);

}  // namespace CppProject
