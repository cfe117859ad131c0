#ifndef UPGRADEDLG_H
#define UPGRADEDLG_H

#include <QDialog>

class Button;
class HttpFile;
class QLabel;
class QProgressBar;
class QTextBrowser;
class TitleBar;

// Offers a new program version. Accepting downloads the version's setup
// program into "upgrade/" of the data folder and starts it; the dialog is
// accepted only when the whole installer arrived over HTTPS from a server
// whose certificate checked out, and was started.
class UpgradeDlg : public QDialog
{
    Q_OBJECT

public:
    explicit UpgradeDlg(QWidget *parent = nullptr);

    void setVersion(QString version);
    void setNotes(QString notes);

    // Where the installer of `version` comes from and where it is kept. The
    // built-in picture host is asked over HTTPS.
    static QString installerFileName(const QString &version);
    static QString installerUrl(const QString &version);
    static QString upgradeFolder();

public slots:
    void doUpgrade();
    void updateProgress(qlonglong received, qlonglong total, HttpFile *file);
    void doMainWindowClose();

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    void downloadFailed();
    void cannotVerify();

    TitleBar *m_title = nullptr;
    QLabel *m_lbVersion = nullptr;
    QLabel *m_lbSeperator = nullptr;
    QTextBrowser *m_lbContent = nullptr;
    QWidget *m_content = nullptr;
    QProgressBar *m_progressBar = nullptr;
    QLabel *m_label = nullptr;
    Button *m_btnUpgrade = nullptr;
    Button *m_btnCancel = nullptr;

    QString m_version;
    bool m_downloading = false;
    // the installer's size as the server announced it, -1 when it did not
    qint64 m_announcedSize = -1;
};

#endif // UPGRADEDLG_H
