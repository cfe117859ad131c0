#ifndef PUBLICFUNC_H
#define PUBLICFUNC_H

#include "loadserial.h"

#include <atomic>

#include <QMap>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QVariantMap>

class LibraryManager;
class QIcon;
class QNetworkReply;
class QPixmap;

// The one object per process behind the lists many screens share, and the
// home of the picture, file and text helpers they all use.
class PublicFunc : public QObject
{
    Q_OBJECT

public:
    static PublicFunc *getInstance();

    // The picture positions of the background dialogs, by index.
    enum ComposeMode { Fill = 0, Fit = 1, Stretch = 2, Tile = 3, Centre = 4 };

    // Copies a chosen picture, under its own name, into a new folder of the
    // temporary folder (shrinking very large ones) and points `path` at the
    // copy; false when the copy or the shrunk picture could not be written.
    static bool saveScaledImage(QString &path);
    // 1: both sides over 3000 pixels, 2: only the width, 3: only the height, else 0.
    static int imageOversizeKind(const QString &path);
    static bool prepareCoverImage(QString &path);

    // Fits the picture into a width x height frame in the given mode.
    static void composePixmap(QPixmap &pixmap, int mode, int width, int height);

    // A row of pictures ({"path", "horMirror", "verMirror"} maps) in one icon.
    static QIcon pictureStripIcon(int width, int height, const QVariantList &pictures, bool selected);
    static QIcon mirroredPictureIcon(int width, int height, const QString &path, bool selected,
                                     bool horMirror, bool verMirror);

    // Whether a picture the user chose can be used; tells the user why not.
    bool checkPictureLoadable(const QString &path);
    bool isValidFileName(const QString &name) const;

    // The server address under which a local file will be stored when it is
    // uploaded into `folder`.
    static QString uniquePictureName(const QString &extra, const QString &filePath, const QString &folder);
    QString pictureSizeSuffix(const QString &url) const;

    // True only for a JPEG whose baseline frame has four components (CMYK).
    static bool checkJpegFile(const QString &path);

    // Sort key: every GB2312 character becomes "~" and its pinyin syllable.
    static QString toPinyin(const QString &text);

    // --- shared lists -------------------------------------------------
    static QVariantMap allClients();
    static QString allClientText();
    static bool isAllClientLoaded();
    QVariantMap allGrades() const;
    static QMap<QString, QString> albumCovers();
    static QVariantList libraryNames();
    static QMap<QString, QString> libraries();
    static QMap<QString, QString> tvShows();
    static QStringList changedBoms();

    static void setAllClients(const QVariantMap &clients);
    void setAllGrades(const QVariantMap &grades);
    static void setLibraryNames(const QVariantList &libraries);
    static void setLibraries(const QMap<QString, QString> &libraries);
    // An album made, renamed or deleted in this run: the cached map and the
    // local table album_cover (which the dealer form offers) follow it.
    static void insertAlbumCover(const QString &id, const QString &name);
    static void removeAlbumCover(const QString &id);
    static void appendChangedBom(const QString &id);
    static void appendChangedBom(const QStringList &ids);

    // The request sent, or null when there is no session.
    QNetworkReply *loadAllClient();
    void loadAllGrade(bool force);
    void loadClientInfo(bool force);
    void loadAlbum();
    void loadAlbumCoverFromLocal();
    void loadLibrary();
    void loadLibraries();
    void loadTvShows();

    // Edits of every dealer's "albums" or "libs" after a change on the server.
    static void addAlbumToClients(const QString &album);
    static void addLibraryToClients(const QString &library);
    static void removeAlbumFromClients(const QString &album);
    static void renameAlbumInClients(const QString &oldName, const QString &newName);
    static void renameLibraryInClients(const QString &oldName, const QString &newName);
    // The dealers of a brand renamed at the service are that brand's under
    // its new name; AccountStatus::brandRenamed calls it too.
    static void renameBrandInClients(const QString &oldName, const QString &newName);

    QString clientDoorUrl(const QString &clientId) const;
    QString gradeName(const QString &gradeId) const;
    QString clientGradeName(const QString &clientId) const;
    QString clientGradeId();
    static QMap<QString, QString> getFactoryAlbumMap();
    static QVariantList labelsOfType(const QString &type);
    static QVariantMap productPictureUrls(const QString &productId);

    // --- the library-manager program ----------------------------------
    LibraryManager *libraryManager() const { return m_libraryManager; }
    void loadLibraryManagerVersion();
    int getLibraryManagerFileSize() const;
    bool startLibraryManager(const QString &program, const QStringList &arguments);
    void closeLibraryManager();

signals:
    void sLoadAllClientOk();
    void sLoadGradesOk();
    void sLoadClientInfoOk();

private:
    explicit PublicFunc(QObject *parent = nullptr);
    void loadAllGradeDone(QNetworkReply *reply, quint64 serial);
    void loadClientInfoDone(QNetworkReply *reply, quint64 serial);
    // Replies of requests that the loader threads start as well.
    void loadClientDone(QNetworkReply *reply);
    void loadAlbumDone(QNetworkReply *reply);
    void loadLibraryDone(QNetworkReply *reply);
    void createDefaultGrade();

    bool m_gradesRequested = false;
    bool m_clientInfoRequested = false;
    // a forced reload empties the map: only its answer fills it again
    LoadSerial m_gradeLoads;
    LoadSerial m_clientInfoLoads;
    // the dealer list is asked for again on every dealer save and from the
    // loader threads too: only the newest answer fills it
    std::atomic<quint64> m_clientLoads{0};
    QString m_ownGradeId;
    bool m_ownGradeLoaded = false;
    LibraryManager *m_libraryManager;

    // The list and its text change together.
    static void storeClients(const QVariantMap &clients);
    static void followBrandChanges();

    static QVariantMap m_allClients;
    static QVariantMap m_allGrades;
    static QVariantMap m_clientInfo;
    static QString m_allClientText;
    static bool m_allClientLoaded;
    static QMap<QString, QString> m_albumCovers;
    static QVariantList m_libraryList;
    static QMap<QString, QString> m_libraries;
    static QMap<QString, QString> m_tvShows;
    static QStringList m_changedBoms;
};

#endif // PUBLICFUNC_H
