#ifndef CURLLIBRARY_H
#define CURLLIBRARY_H

#include "fendal_global.h"

#include <QString>

#include <curl/curl.h>

namespace Fendal {

// The libcurl functions the program uses, resolved at run time.
struct CurlFunctions
{
    decltype(&curl_global_init) globalInit = nullptr;
    decltype(&curl_easy_init) easyInit = nullptr;
    decltype(&curl_easy_setopt) easySetopt = nullptr;
    decltype(&curl_easy_getinfo) easyGetinfo = nullptr;
    decltype(&curl_easy_perform) easyPerform = nullptr;
    decltype(&curl_easy_strerror) easyStrerror = nullptr;
    decltype(&curl_easy_reset) easyReset = nullptr;
    decltype(&curl_easy_cleanup) easyCleanup = nullptr;
    decltype(&curl_slist_append) slistAppend = nullptr;
    decltype(&curl_slist_free_all) slistFreeAll = nullptr;
    decltype(&curl_mime_init) mimeInit = nullptr;
    decltype(&curl_mime_addpart) mimeAddpart = nullptr;
    decltype(&curl_mime_data) mimeData = nullptr;
    decltype(&curl_mime_filedata) mimeFiledata = nullptr;
    decltype(&curl_mime_type) mimeType = nullptr;
    decltype(&curl_mime_encoder) mimeEncoder = nullptr;
    decltype(&curl_mime_free) mimeFree = nullptr;
    decltype(&curl_multi_init) multiInit = nullptr;
    decltype(&curl_multi_setopt) multiSetopt = nullptr;
    decltype(&curl_multi_add_handle) multiAddHandle = nullptr;
    decltype(&curl_multi_remove_handle) multiRemoveHandle = nullptr;
    decltype(&curl_multi_socket_action) multiSocketAction = nullptr;
    decltype(&curl_multi_info_read) multiInfoRead = nullptr;
    decltype(&curl_multi_assign) multiAssign = nullptr;
    decltype(&curl_multi_cleanup) multiCleanup = nullptr;
};

// libcurl is loaded with its first use, not linked: linked, it brings a
// score of libraries (TLS, Kerberos, LDAP, SSH and their own) into every
// start of the program. The one place that loads it, for the crash mail
// and the bulk transfers alike.
class FENDAL_EXPORT CurlLibrary
{
public:
    // The functions, loaded and initialised with the first call; null when
    // the library cannot be loaded, with the reason in `error`. A library
    // once loaded stays loaded.
    static const CurlFunctions *functions(QString *error = nullptr);

    // The library file looked for ("curl", version 4); a test points it at
    // a name that is not there.
    static void setLibraryName(const QString &name, int version = 4);
};

} // namespace Fendal

#endif // CURLLIBRARY_H
