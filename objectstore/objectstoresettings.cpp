/*
 * Supplies the store's bucket name, key pair and endpoints. All but the fixed bucket name are
 * looked up in the settings on every call, with a built-in value to fall back on. Two builders
 * pack them into client configurations, and a parser takes the object key back out of an address.
 */
#include "objectstoresettings.h"

#include "vsetting.h"

namespace {

// Only a missing setting falls back: one stored as empty text is still valid and wins over the
// default.
QString settingOr(const char *key, const char *builtIn)
{
    const QVariant value = Fendal::VSetting().value(QLatin1String(key));
    return value.isValid() ? value.toString() : QString::fromLatin1(builtIn);
}

} // namespace

QString ObjectStoreSettings::bucket()
{
    return QStringLiteral("zelkarin");
}

QString ObjectStoreSettings::accessKeyId()
{
    return settingOr("oss_access_key_id", "Qm8SzS6fIx3VgP2a");
}

QString ObjectStoreSettings::accessKeySecret()
{
    return settingOr("oss_access_key_secret", "Hb7Kq2Wd9Lm4Xs6Tn1Vc8Ry3Pf5Gz0");
}

QString ObjectStoreSettings::pictureHostUrl()
{
    return settingOr("oss_picture_host", "http://pic.zelkor.com");
}

QString ObjectStoreSettings::regionEndpointUrl()
{
    return settingOr("oss_endpoint", "http://oss-cn-hangzhou.aliyuncs.com");
}

ObjectStoreConfig ObjectStoreSettings::pictureHostConfig()
{
    ObjectStoreConfig config;
    config.endpoint = pictureHostUrl();
    config.accessKeyId = accessKeyId();
    config.accessKeySecret = accessKeySecret();
    config.cname = true;
    return config;
}

ObjectStoreConfig ObjectStoreSettings::regionConfig()
{
    // Copied so that both endpoints share one key pair; endpoint and cname belong together and are
    // both replaced.
    ObjectStoreConfig config = pictureHostConfig();
    config.endpoint = regionEndpointUrl();
    config.cname = false;
    return config;
}

QString ObjectStoreSettings::objectKey(const QString &objectUrl)
{
    // In "//host/a/b.png" the search starts at 2, past the "//", and finds the slash at 6, giving
    // "a/b.png". Without a further slash the key is a null string.
    const int scheme = objectUrl.indexOf(QLatin1String("//"));
    const int from = scheme < 0 ? 0 : scheme + 2;
    const int slash = objectUrl.indexOf(QLatin1Char('/'), from);
    return slash < 0 ? QString() : objectUrl.mid(slash + 1);
}
