#pragma once

#include <QString>

// Addresses that belong to the installation, not to the code. Each one is a
// setting with a built-in default, so a test or the sample service can point
// the program at 127.0.0.1.
namespace Deployment {

// Host (and optional ":port") of the maker's web service.
QString apiHost();
// Address (and optional ":port") of the second server of the space endpoints.
QString secondServerAddress();
// Host of the door-picture portal.
QString portalHost();
// Public host name whose lookup tells whether the network can be reached.
QString networkCheckHost();
// Address of the picture host, ending in "/" (PICTURE_ROOT_URL unless set).
QString pictureRootUrl();
// Roots of the two object-store hosts that uploads are named on, ending in
// "/": the object store's picture host ("oss_picture_host") and the second
// picture host ("oss_picture_host2", PICTURE_ROOT_URL2 unless set), so a
// sample run's uploads are named on, and shown from, the sample service.
QString uploadHostRoot();
QString secondUploadHostRoot();

// Setting keys, for tests and tools that write them.
extern const char *const ApiHostKey;
extern const char *const SecondServerKey;
extern const char *const PortalHostKey;
extern const char *const NetworkCheckHostKey;
extern const char *const PictureRootKey;
extern const char *const SecondUploadHostKey;

} // namespace Deployment
