#ifndef MAINWINDOWUTIL_H
#define MAINWINDOWUTIL_H

#include <QPixmap>
#include <QString>
#include <QWidget>

class QNetworkReply;

// The main window's requests: the user going offline, the version-feature
// check, the card photo, a product by id and the read mark of comments.
// Replies it listens to come back as signals carrying the reply text. Never
// shown; holds no state.
class MainWindowUtil : public QWidget
{
    Q_OBJECT

public:
    explicit MainWindowUtil(QWidget *parent = nullptr);

    void setUserOffline(const QString &uid);
    void checkNewVersion();
    void loadMicro();
    // Blocks until the reply or the command time-out; empty on failure.
    QString loadProductById(const QString &id);
    void updateUnreadComment();

    // Addresses outside the system that belong to the installation. Each is
    // a setting with a built-in default.
    static QString siteUrl(const QString &path);   // the maker's web site
    static QString supporterUrl();                 // the service-supporter route
    static QString qqChatUrl(const QString &qq);   // the QQ web-chat link
    static QString supportQq();                    // the maker's support QQ
    static QString servicePhones();                // the maker's service numbers

    static const char *const SiteHostKey;
    static const char *const SupporterHostKey;
    static const char *const QqChatHostKey;
    static const char *const SupportQqKey;
    static const char *const ServicePhonesKey;

signals:
    void sShowLogin();
    void sloadGoldCoinDone(QString text);
    void sClose();
    void sisNewVersion(QString text);
    void sloadMicroDone(QPixmap picture);

public slots:
    // Handlers of finished replies (given to VReply::onFinished); a call
    // without a reply does nothing.
    void loadGoldCoinDone(QNetworkReply *reply);
    void isNewVersion(QNetworkReply *reply);
    void loadOrderSettingDone(QNetworkReply *reply);
    void loadMicroDone(QNetworkReply *reply);
};

#endif // MAINWINDOWUTIL_H
