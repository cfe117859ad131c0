#ifndef MAINLOGICUTIL_H
#define MAINLOGICUTIL_H

#include <QObject>
#include <QString>
#include <QVariantMap>

#include "replyset.h"

class QNetworkReply;

// The requests of the main logic on the "defalut" endpoint: the two commands
// of the full data load, the library and program versions, the factory's
// settings and the dealer's factory address from the sign-in reply.
class MainLogicUtil : public QObject
{
    Q_OBJECT

public:
    explicit MainLogicUtil(QObject *parent = nullptr);

    void setAccountText(const QString &text);
    void checkLibraryVersion();
    // Both load commands, then sLoadSqlDone() with the data set of the two
    // replies (empty when either failed).
    void loadAllSqlFirst();
    void loadAllSqlSecond();
    void updateSetting();

signals:
    void sLoadSqlDone(const ReplySet &data);
    void sCheckUpgradeDone(QString text);
    void sCheckLibDone(QString text);

public slots:
    void loadFriends();
    void checkUpgrade();

private:
    void checkLibraryDone(QNetworkReply *reply);
    void checkUpgradeDone(QNetworkReply *reply);
    void showLoadError(const QString &command);
    // The command's reply when it is one well-formed object; null otherwise.
    QByteArray loadReply(const QString &command, const QString &name);

    QString m_accountText;
    QByteArray m_firstReply; // null when the first command failed
};

#endif // MAINLOGICUTIL_H
