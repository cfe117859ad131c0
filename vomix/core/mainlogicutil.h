#ifndef MAINLOGICUTIL_H
#define MAINLOGICUTIL_H

#include <QObject>
#include <QString>
#include <QVariantMap>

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
    // Both load commands, then sLoadSqlDone() with the assembled data set.
    void loadAllSqlFirst();
    void loadAllSqlSecond();
    void updateSetting();

    QVariantMap sqlData() const { return m_sqlData; }

signals:
    void sLoadSqlDone(QVariantMap data);
    void sCheckUpgradeDone(QString text);
    void sCheckLibDone(QString text);

public slots:
    void loadFriends();
    void checkUpgrade();
    void checkLibraryDone();
    void updateSettingDone();
    void checkUpgradeDone();

private:
    void showLoadError(const QString &command);

    QString m_accountText;
    QVariantMap m_sqlData;
    bool m_firstFailed = false;
};

#endif // MAINLOGICUTIL_H
