#ifndef OFFLINEDLGUTIL_H
#define OFFLINEDLGUTIL_H

#include <QWidget>

class QNetworkReply;

// Request object of the offline dialog: keeps the dialog's per-category
// download progress for the account and sends its password change.
class OffLineDlgUtil : public QWidget
{
    Q_OBJECT

public:
    explicit OffLineDlgUtil(QWidget *parent = nullptr);

    void saveRates(const QString &tv, const QString &album, const QString &company,
                   const QString &video, const QString &music, const QString &collect,
                   const QString &caseRate, const QString &bom, const QString &color,
                   const QString &product, const QString &room);
    // Answered as sReturnedNewPasswordCheck; the reply (null when nothing
    // was sent) is for the caller's send guard.
    QNetworkReply *requestPasswordChange(const QString &uid, const QString &newPassword);

signals:
    void sReturnedNewPasswordCheck(QString answer);

private:
    void returnedNewPasswordCheck(QNetworkReply *reply);
};

#endif // OFFLINEDLGUTIL_H
