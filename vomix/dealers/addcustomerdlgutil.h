#ifndef ADDCUSTOMERDLGUTIL_H
#define ADDCUSTOMERDLGUTIL_H

#include "waitcursor.h"

#include <QWidget>

class QNetworkReply;

// Reply side of saving a dealer: whoever sends the save hands its reply
// to watchSave(). Never shown.
class AddCustomerDlgUtil : public QWidget
{
    Q_OBJECT

public:
    explicit AddCustomerDlgUtil(QWidget *parent = nullptr);

    // Shows the wait cursor until `reply` ends, then saveDone() runs.
    void watchSave(QNetworkReply *reply);
    void saveDone(QNetworkReply *reply);

signals:
    void sSaveDone(QString text);

private:
    WaitCursor m_wait{WaitCursor::Later};
};

#endif // ADDCUSTOMERDLGUTIL_H
