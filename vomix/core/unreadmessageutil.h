#ifndef UNREADMESSAGEUTIL_H
#define UNREADMESSAGEUTIL_H

#include <QWidget>

// Request object of the message panel: asks for the messages addressed to a
// user and hands the reply text back. Never shown.
class UnreadMessageUtil : public QWidget
{
    Q_OBJECT

public:
    explicit UnreadMessageUtil(QWidget *parent = nullptr);

    void loadData(QString toUid);

signals:
    void sLoadDataDone(QString text);

public slots:
    void loadDataDone();
};

#endif // UNREADMESSAGEUTIL_H
