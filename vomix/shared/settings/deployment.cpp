/*
 * Resolves the installation's host names and root URLs, most of them through read(), which prefers
 * a stored setting over the built-in default. The root functions also guarantee a trailing slash,
 * since callers join paths straight onto the result. Nothing is cached here, so each call asks for
 * the value again.
 */
#include "deployment.h"

#include "objectstoresettings.h"

#include "vomixconstants.h"
#include "vsetting.h"

namespace Deployment {

const char *const ApiHostKey = "deploy_api_host";
const char *const SecondServerKey = "deploy_second_server";
const char *const PortalHostKey = "deploy_portal_host";
const char *const NetworkCheckHostKey = "deploy_network_check_host";
const char *const PictureRootKey = "deploy_picture_root";
const char *const SecondUploadHostKey = "oss_picture_host2";

namespace {
QString read(const char *key, const char *builtIn)
{
    // Trimming makes a setting of nothing but blanks count as unset, so the built-in default
    // applies.
    const QString v = Fendal::VSetting().value(QLatin1String(key)).toString().trimmed();
    return v.isEmpty() ? QString::fromLatin1(builtIn) : v;
}
} // namespace

QString apiHost() { return read(ApiHostKey, "api.vomix.example.com"); }
QString secondServerAddress() { return read(SecondServerKey, "192.0.2.245"); }
QString portalHost() { return read(PortalHostKey, "portal.harvo.example.com"); }
QString networkCheckHost() { return read(NetworkCheckHostKey, "www.example.com"); }

QString pictureRootUrl()
{
    // callers append paths such as "update/design/..." directly
    QString root = read(PictureRootKey, PICTURE_ROOT_URL);
    if (!root.endsWith(QLatin1Char('/')))
        root += QLatin1Char('/');
    return root;
}

QString uploadHostRoot()
{
    // This root comes from the object store's own settings instead of read(); only the slash is
    // added here.
    QString root = ObjectStoreSettings::pictureHostUrl();
    if (!root.endsWith(QLatin1Char('/')))
        root += QLatin1Char('/');
    return root;
}

QString secondUploadHostRoot()
{
    QString root = read(SecondUploadHostKey, PICTURE_ROOT_URL2);
    if (!root.endsWith(QLatin1Char('/')))
        root += QLatin1Char('/');
    return root;
}

} // namespace Deployment
