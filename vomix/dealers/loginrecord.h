#ifndef LOGINRECORD_H
#define LOGINRECORD_H

#include "activitypage.h"
#include "loadserial.h"

#include <QList>

class LoginDetail;
class QNetworkReply;

// The "最近登录" page of the dealer activity panel: one dealer's sign-ins.
class LoginRecord : public ActivityPage
{
    Q_OBJECT

public:
    explicit LoginRecord(QWidget *parent = nullptr);

    void loadLoginRecord(QString uid);

    QList<LoginDetail *> rows() const { return m_rows; }

private:
    void loadLoginRecordDone(QNetworkReply *reply);

    QList<LoginDetail *> m_rows;
    LoadSerial m_loads;
};

#endif // LOGINRECORD_H
