#ifndef STOREMANAGEWDTUTIL_H
#define STOREMANAGEWDTUTIL_H

#include <QWidget>

class QNetworkReply;

// The reply side of the store list's load.
class StoreManageWdtUtil : public QWidget
{
    Q_OBJECT

public:
    explicit StoreManageWdtUtil(QWidget *parent = nullptr);

    // The answer of `reply` comes back as sLoadDataDone.
    void watchLoad(QNetworkReply *reply);

signals:
    void sLoadDataDone(QString content);

private:
    void loadDataDone(QNetworkReply *reply);
};

#endif // STOREMANAGEWDTUTIL_H
