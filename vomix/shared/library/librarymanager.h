#ifndef LIBRARYMANAGER_H
#define LIBRARYMANAGER_H

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

class QNetworkReply;
class QProcess;

// The maker's library-manager program: asks the server for its current
// version (which names the file) and its size, and runs it as a child
// process. PublicFunc owns the one instance.
class LibraryManager : public QObject
{
    Q_OBJECT

public:
    // Sizes up to this are taken for a failed size request.
    static constexpr int MinimumFileSize = 3145728;

    explicit LibraryManager(QObject *parent = nullptr);
    ~LibraryManager() override;

    void loadLibraryManagerVersion();
    void loadLibraryManagerFileSize();
    int getLibraryManagerFileSize() const { return m_libraryManagerFileSize; }
    QString libraryManagerVersion() const { return m_libraryManagerVersion; }
    QString libraryManagerPath() const { return m_libraryManagerPath; }
    // Where the program file `fileName` is downloaded from; its size is
    // asked for under the same address.
    static QString programUrl(const QString &fileName);

    // False (and a debug line) when the program could not be started, for
    // instance because it is not on this machine.
    bool startLibraryManager(const QString &program, const QStringList &arguments);
    // Ends the program, and the requests still under way: an answer after
    // the session has ended says nothing.
    void closeLibraryManager();
    QProcess *process() const { return m_libraryManagerProcess; }

private:
    // The loader thread may ask for the version; the answer is handled here.
    void loadLibraryManagerVersionDone(QNetworkReply *reply);
    void loadLibraryManagerFileSizeDone(QNetworkReply *reply);
    static void showError(const QString &text);

    QString m_libraryManagerVersion;
    int m_libraryManagerFileSize = 0;
    QString m_libraryManagerPath;
    QProcess *m_libraryManagerProcess = nullptr;
    // the requests under way, broken off when the session closes
    QPointer<QNetworkReply> m_versionReply;
    QPointer<QNetworkReply> m_sizeReply;
};

#endif // LIBRARYMANAGER_H
