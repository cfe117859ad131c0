#ifndef SAMPLELIBRARY_H
#define SAMPLELIBRARY_H

#include <QString>
#include <QVariantList>
#include <QVariantMap>

// The sample library that the sample maker service serves: a factory and a
// dealer account, products with pictures, rooms, colours, materials, albums,
// cases, messages and the phone inbox. `write` makes a data folder
// (sample.json, the pictures under "pictures/", and the edition file
// config.conf the program reads at start); `load` reads one back.
class SampleLibrary
{
public:
    // Accounts, also listed in the README.
    static const char FactoryUser[];
    static const char FactoryPassword[];
    static const char DealerUser[];
    static const char DealerPassword[];
    // Version text of the edition file and of the service's version reply:
    // equal, so a signed-in program is not offered an upgrade.
    static const char ProgramVersion[];
    // First part of every picture address; addresses are relative to the
    // service's root, so the program fetches them from the sample service.
    static const char PictureFolder[];

    // Writes a fresh data folder. False with `error` set when a file cannot
    // be written.
    static bool write(const QString &folder, QString *error = nullptr);

    bool load(const QString &folder, QString *error = nullptr);

    QString folder() const { return m_folder; }
    // The account whose user name and password match, or an empty map.
    QVariantMap account(const QString &user, const QString &password) const;
    // The account with this user name, or an empty map.
    QVariantMap accountByUser(const QString &user) const;
    QVariantList accounts() const { return m_content.value(QStringLiteral("accounts")).toList(); }
    // The full data set: `first` and `second` are the two load replies.
    QVariantMap firstLoad() const { return m_content.value(QStringLiteral("first")).toMap(); }
    QVariantMap secondLoad() const { return m_content.value(QStringLiteral("second")).toMap(); }
    // Any other list or object of the content by name ("libraries",
    // "messages", "inbox", ...).
    QVariant part(const QString &name) const { return m_content.value(name); }
    QString libraryVersion() const { return m_content.value(QStringLiteral("libraryVersion")).toString(); }
    QString programVersion() const { return m_programVersion; }

    // The file of a picture address below PictureFolder ("sample/product/101.jpg"),
    // or an empty text when the address names no file of the folder.
    QString picturePath(const QString &relative) const;

    // The content as built in memory (the same as `load` reads back).
    static QVariantMap build();

private:
    QString m_folder;
    QVariantMap m_content;
    QString m_programVersion;
};

#endif // SAMPLELIBRARY_H
