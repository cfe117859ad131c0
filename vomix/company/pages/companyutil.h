#ifndef COMPANYUTIL_H
#define COMPANYUTIL_H

#include <QObject>
#include <QVariantMap>

#include "loadserial.h"
#include "waitcursor.h"

// Loads the basic information of all brands for the company editor page.
class CompanyUtil : public QObject
{
    Q_OBJECT

public:
    explicit CompanyUtil(QObject *parent = nullptr);

public slots:
    // `hidden` is carried for the opener's mode; nothing depends on it yet.
    void loadBasicInformation(bool hidden, const QString &brands);

signals:
    // The parsed reply; empty when it is JSON but no object.
    void basicInformationDone(const QVariantMap &map);
    // The newest load brought no information: `reason` in words for the user.
    void basicInformationFailed(const QString &reason);

private:
    LoadSerial m_loads;
    WaitCursor m_wait{WaitCursor::Later};
};

#endif // COMPANYUTIL_H
