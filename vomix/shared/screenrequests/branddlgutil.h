#ifndef BRANDDLGUTIL_H
#define BRANDDLGUTIL_H

#include <QObject>
#include <QString>

class QNetworkReply;

// The requests that keep a brand's picture records on "card". Record types:
// "0" sign-in logo, "1" sign-in background, "2" main logo, "3" main
// background; the default flag is "1" or "0". The synchronous calls return
// the reply text as it came (empty after a time-out); callers judge it.
class BrandDlgUtil : public QObject
{
    Q_OBJECT

public:
    explicit BrandDlgUtil(QObject *parent = nullptr);

    QString insertLoginPhoto(const QString &type, const QString &brand, const QString &isDefault);
    QString insertLoginPhotoWithState(const QString &type, const QString &brand, const QString &isDefault,
                                      int state);
    QString renameBrand(const QString &newName, const QString &oldName);
    // Drops the brand's picture records, then its brand record; returns the
    // second answer only.
    QString deleteBrand(const QString &brand);

    // Each sets the record to the value sent, and nobody reads the answer:
    // a second press sets the same value again, so they carry no send guard.
    QNetworkReply *changeLoginText(const QString &id, const QString &text);
    QNetworkReply *clearLoginLogo(const QString &id, const QString &brand);
    QNetworkReply *clearMainLogo(const QString &id, const QString &brand);
    // Answered through sChangeDone(), with the id of the record it changed.
    QNetworkReply *changeState(const QString &id, int state);
    // Answered through sDefaultDone(); the reply (null when nothing was sent)
    // is for the send guard of the caller's button.
    QNetworkReply *setDefault(const QString &brand, const QString &isDefault);

signals:
    void sChangeDone(QString reply, QString id);
    void sDefaultDone(QString reply);

private:
    void changeDone(QNetworkReply *reply, const QString &id);
    void defaultDone(QNetworkReply *reply);
    QNetworkReply *clearLogo(const QString &id, const QString &brand, const QString &type);
    QNetworkReply *send(const QString &command);
};

#endif // BRANDDLGUTIL_H
