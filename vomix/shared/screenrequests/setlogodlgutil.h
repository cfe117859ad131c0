#ifndef SETLOGODLGUTIL_H
#define SETLOGODLGUTIL_H

#include "loadserial.h"

#include <QObject>
#include <QString>

class QNetworkReply;

// The settings window's requests: the account's brand list and the picture
// records of its brands.
class SetLogoDlgUtil : public QObject
{
    Q_OBJECT

public:
    explicit SetLogoDlgUtil(QObject *parent = nullptr);

    void addBrand(const QString &name);
    // The reply text arrives in sLoadDone(); nothing follows when no
    // request could be sent, nor for a load that a later one replaced.
    void loadLoginPhoto();
    void renameBrand(const QString &factoryId, const QString &oldName, const QString &newName);
    void setBrand(const QString &factoryId, const QString &brands);

signals:
    void sLoadDone(QString reply);

private:
    void loadDone(QNetworkReply *reply, quint64 serial);

    LoadSerial m_loads;
};

#endif // SETLOGODLGUTIL_H
