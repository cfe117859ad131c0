#ifndef IMAGEEDITORSCRIPT_H
#define IMAGEEDITORSCRIPT_H

#include <QString>

// Hands a library picture to the outside image editor: a work folder per
// item under the data folder's "psd", a copy of the picture in it, and the
// editor script "real.jsx" made from the template "only.jsx", which the
// desktop then opens with the editor it associates with scripts.
//
// The work folder is psd/<telephone>/<library folder>/<catalogue>/<item>,
// every name one folder level of its own, so no name leaves "psd".
class ImageEditorScript
{
public:
    ImageEditorScript(const QString &libraryFolder, const QString &catalogueName, const QString &itemName);

    static QString scriptFolder();
    static QString templatePath();
    static QString scriptPath();
    static QString workFolder(const QString &telephone, const QString &libraryFolder,
                              const QString &catalogueName, const QString &itemName);
    // A path as the text of a script string between quotes.
    static QString scriptString(const QString &path);

    // The work folder of this item for the signed-in telephone.
    QString workFolder() const;
    // The picture copy: the item name followed by the last four characters
    // of the picture's address (".jpg", ".png").
    QString copyPath(const QString &pictureUrl) const;
    QString documentPath() const;

    // Fetches the picture into the cache when it is not there, copies it
    // into the work folder, writes "real.jsx" and opens it on the desktop.
    // False when no script was written (no template, script not writable).
    // Without the template nothing is made, fetched or copied.
    bool open(const QString &pictureUrl);
    // The server address of the picture, when open() had to fetch it.
    QString downloadAddress() const { return m_downloadAddress; }
    // The local cache file of the picture open() worked on.
    QString picturePath() const { return m_picturePath; }

private:
    QString m_libraryFolder;
    QString m_catalogueName;
    QString m_itemName;
    QString m_downloadAddress;
    QString m_picturePath;
};

#endif // IMAGEEDITORSCRIPT_H
