/*
 * Prepares a picture for an outside editor and has the desktop open a script filled in with its
 * paths. open() drives the work: it reads the template, makes the folders, sees to a cached
 * picture, copies it, then writes the script. The path helpers decide where each piece lies, and
 * the telephone in the work folder is read from the settings at each call. All items share one
 * script file, so a later open() overwrites what an earlier one wrote.
 */
#include "imageeditorscript.h"

#include "httpfile.h"
#include "photomanager.h"
#include "vnetwork.h"
#include "vpaths.h"
#include "vsetting.h"

#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QImageReader>
#include <QTimer>
#include <QUrl>

using Fendal::VNetwork;
using Fendal::VPaths;
using Fendal::VSetting;

ImageEditorScript::ImageEditorScript(const QString &libraryFolder, const QString &catalogueName,
                                     const QString &itemName)
    : m_libraryFolder(libraryFolder)
    , m_catalogueName(catalogueName)
    , m_itemName(itemName)
{
}

QString ImageEditorScript::scriptFolder()
{
    return VPaths::dataDir() + QStringLiteral("/psd");
}

QString ImageEditorScript::templatePath()
{
    return scriptFolder() + QStringLiteral("/only.jsx");
}

QString ImageEditorScript::scriptPath()
{
    return scriptFolder() + QStringLiteral("/real.jsx");
}

QString ImageEditorScript::workFolder(const QString &telephone, const QString &libraryFolder,
                                      const QString &catalogueName, const QString &itemName)
{
    // names come from the server and the user: each one stays one level
    QString folder = VPaths::childPath(scriptFolder(), telephone);
    folder = VPaths::childPath(folder, libraryFolder);
    folder = VPaths::childPath(folder, catalogueName);
    return VPaths::childPath(folder, itemName);
}

// Works character by character, so a backslash added here is not escaped a second time: a\b"c
// becomes a\\b\"c. U+2028 and U+2029 are line ends in older script engines and would break off a
// string literal just as a raw newline does.
QString ImageEditorScript::scriptString(const QString &path)
{
    QString text;
    for (const QChar c : path) {
        switch (c.unicode()) {
        case '\\': text += QStringLiteral("\\\\"); break;
        case '"': text += QStringLiteral("\\\""); break;
        case '\'': text += QStringLiteral("\\'"); break;
        case '\n': text += QStringLiteral("\\n"); break;
        case '\r': text += QStringLiteral("\\r"); break;
        case 0x2028: text += QStringLiteral("\\u2028"); break;
        case 0x2029: text += QStringLiteral("\\u2029"); break;
        default: text += c;
        }
    }
    return text;
}

QString ImageEditorScript::workFolder() const
{
    return workFolder(VSetting().value(QStringLiteral("telephone")).toString(), m_libraryFolder, m_catalogueName,
                      m_itemName);
}

QString ImageEditorScript::copyPath(const QString &pictureUrl) const
{
    return VPaths::childPath(workFolder(), m_itemName + pictureUrl.right(4));
}

QString ImageEditorScript::documentPath() const
{
    return VPaths::childPath(workFolder(), m_itemName + QStringLiteral(".psd"));
}

bool ImageEditorScript::open(const QString &pictureUrl)
{
    // without the template there is no script to hand over: leave no trace
    QFile templateFile(templatePath());
    if (!templateFile.open(QIODevice::ReadOnly | QIODevice::Text))
        return false;
    QString script = QString::fromUtf8(templateFile.readAll());
    templateFile.close();

    QDir().mkpath(scriptFolder());
    QDir().mkpath(workFolder());
    const QString copy = copyPath(pictureUrl);
    const QString document = documentPath();

    m_picturePath = PhotoManager::cachePathForUrl(pictureUrl);
    // Only the image header is read. A missing or unreadable file gives an invalid size, which
    // counts as empty and leads to the download. An empty address, or one that is just two single
    // quotes, is not fetched.
    if (QImageReader(m_picturePath).size().isEmpty() && !pictureUrl.isEmpty()
        && pictureUrl != QLatin1String("''")) {
        m_downloadAddress =
            VNetwork::getInstance(QStringLiteral("defalut"))->getServerRootPath() + QLatin1Char('/') + pictureUrl;
        // The timer is bound to this object: once the object goes out of scope, a time-out still
        // pending calls nothing.
        HttpFile file;
        // a silent server must not hold the window
        QTimer::singleShot(VNetwork::commandTimeout(), &file, &HttpFile::breakDown);
        file.downloadToFile(m_downloadAddress, m_picturePath, QString());
    }
    // QFile::copy() does not overwrite, so an earlier copy has to go first or the old picture
    // would stay.
    QFile::remove(copy);
    QFile::copy(m_picturePath, copy);

    script.replace(QStringLiteral("#filename#"), scriptString(copy));
    script.replace(QStringLiteral("#psd#"), scriptString(document));
    QFile real(scriptPath());
    if (!real.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text))
        return false;
    real.write(script.toUtf8());
    // Closing flushes the text, which has to be on disk before another program reads it.
    real.close();
    QDesktopServices::openUrl(QUrl::fromLocalFile(scriptPath()));
    return true;
}
