#ifndef PRODUCTPRICEVIEWUTIL_H
#define PRODUCTPRICEVIEWUTIL_H

#include "waitcursor.h"

#include <QWidget>

class QNetworkReply;

// Turns the replies of a price view's material and colour loads into text.
class ProductPriceViewUtil : public QWidget
{
    Q_OBJECT

public:
    explicit ProductPriceViewUtil(QWidget *parent = nullptr);

    // The wait cursor of a load this object answers; taken back by its reply.
    WaitCursor &waitCursor() { return m_wait; }

signals:
    void sLoadBomDone(QString reply);
    void sLoadColorDone(QString reply);

public slots:
    void loadBomDone(QNetworkReply *reply);
    void loadColorDone(QNetworkReply *reply);

private:
    WaitCursor m_wait{WaitCursor::Later};
};

#endif // PRODUCTPRICEVIEWUTIL_H
