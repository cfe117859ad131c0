/*
 * Loads libcurl at run time and hands out a table of its functions. functions() looks up the
 * current name and version in a cache and calls load() on a miss, which resolves the symbols and
 * runs the global initialisation. Successes and failures are both cached for good, so each name is
 * tried once. One mutex covers the name, the cache and the loading.
 */
#include "curllibrary.h"

#include <QHash>
#include <QLibrary>
#include <QMutex>

namespace Fendal {

namespace {

// An empty error means the table is complete; otherwise functions() must not hand it out.
struct Loaded
{
    CurlFunctions functions;
    QString error;
};

QMutex g_mutex;
QString g_name = QStringLiteral("curl");
int g_version = 4;

template<typename Function>
bool resolve(QLibrary &library, const char *name, Function &function)
{
    function = reinterpret_cast<Function>(library.resolve(name));
    return function != nullptr;
}

// Never returns null: a failure comes back as an entry with its error set.
Loaded *load(const QString &name, int version)
{
    auto *loaded = new Loaded;
    // Going out of scope does not unload the library, so the resolved pointers stay valid.
    QLibrary library(name, version);
    if (!library.load()) {
        loaded->error = library.errorString();
        return loaded;
    }
    CurlFunctions &f = loaded->functions;
    // The chain stops at the first missing symbol, so errorString() below speaks of that one.
    const bool complete = resolve(library, "curl_global_init", f.globalInit)
            && resolve(library, "curl_easy_init", f.easyInit)
            && resolve(library, "curl_easy_setopt", f.easySetopt)
            && resolve(library, "curl_easy_getinfo", f.easyGetinfo)
            && resolve(library, "curl_easy_perform", f.easyPerform)
            && resolve(library, "curl_easy_strerror", f.easyStrerror)
            && resolve(library, "curl_easy_reset", f.easyReset)
            && resolve(library, "curl_easy_cleanup", f.easyCleanup)
            && resolve(library, "curl_slist_append", f.slistAppend)
            && resolve(library, "curl_slist_free_all", f.slistFreeAll)
            && resolve(library, "curl_mime_init", f.mimeInit)
            && resolve(library, "curl_mime_addpart", f.mimeAddpart)
            && resolve(library, "curl_mime_data", f.mimeData)
            && resolve(library, "curl_mime_filedata", f.mimeFiledata)
            && resolve(library, "curl_mime_type", f.mimeType)
            && resolve(library, "curl_mime_encoder", f.mimeEncoder)
            && resolve(library, "curl_mime_free", f.mimeFree)
            && resolve(library, "curl_multi_init", f.multiInit)
            && resolve(library, "curl_multi_setopt", f.multiSetopt)
            && resolve(library, "curl_multi_add_handle", f.multiAddHandle)
            && resolve(library, "curl_multi_remove_handle", f.multiRemoveHandle)
            && resolve(library, "curl_multi_socket_action", f.multiSocketAction)
            && resolve(library, "curl_multi_info_read", f.multiInfoRead)
            && resolve(library, "curl_multi_assign", f.multiAssign)
            && resolve(library, "curl_multi_cleanup", f.multiCleanup);
    if (!complete) {
        loaded->error = library.errorString();
        return loaded;
    }
    // not safe to run twice at the same time: the caller holds the lock
    f.globalInit(CURL_GLOBAL_DEFAULT);
    return loaded;
}

} // namespace

const CurlFunctions *CurlLibrary::functions(QString *error)
{
    // Kept for the whole process, one per name asked for: a handle made
    // with one must never meet functions of another.
    static QHash<QString, Loaded *> loaded;
    // Held during the load too, so two threads asking first cannot both initialise libcurl.
    QMutexLocker lock(&g_mutex);
    // The default gives "curl/4".
    const QString key = g_name + QLatin1Char('/') + QString::number(g_version);
    Loaded *entry = loaded.value(key);
    if (!entry) {
        entry = load(g_name, g_version);
        loaded.insert(key, entry);
    }
    if (!entry->error.isEmpty()) {
        if (error)
            *error = entry->error;
        return nullptr;
    }
    // Entries live on the heap and are never deleted, so this pointer stays good when the hash
    // grows.
    return &entry->functions;
}

// Affects later calls of functions() only; tables already handed out stay valid, and returning to
// an earlier name finds its cached entry.
void CurlLibrary::setLibraryName(const QString &name, int version)
{
    QMutexLocker lock(&g_mutex);
    g_name = name;
    g_version = version;
}

} // namespace Fendal
