#ifndef OBJECTSTORESETTINGS_H
#define OBJECTSTORESETTINGS_H

#include "objectstoreclient.h"

#include <QString>

// Where the program stores its files and with which key pair. The values
// are settings whose defaults are the deployment's built-in ones; the key
// pair is never written to a log.
class ObjectStoreSettings
{
public:
    static QString bucket();
    static QString accessKeyId();
    static QString accessKeySecret();
    // The picture host: a domain bound to the bucket (CNAME mode).
    static QString pictureHostUrl();
    // The service's regional endpoint (bucket named in the host or path).
    static QString regionEndpointUrl();

    // Ready-made configurations for the two endpoints.
    static ObjectStoreConfig pictureHostConfig();
    static ObjectStoreConfig regionConfig();

    // The object key of an absolute object address: the path without its
    // leading "/" (everything after the first "/" behind "//").
    static QString objectKey(const QString &objectUrl);
};

#endif // OBJECTSTORESETTINGS_H
