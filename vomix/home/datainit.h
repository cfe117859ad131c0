#ifndef DATAINIT_H
#define DATAINIT_H

#include <QObject>

class PublicFunc;

// Loads the shared lists of a session on a worker thread: the global data
// (public picture map, file servers, dealers) or the offline library.
class DataInit : public QObject
{
    Q_OBJECT

public:
    explicit DataInit(QObject *parent = nullptr);

    // An offline factory account: the lists come from the local files.
    bool offline = false;

signals:
    void sLoadGlobalDone();
    void sLoadOffLineDone();

public slots:
    void loadGlobalData();
    void loadDataByCondition();
    void loadLibOffline();

private:
    void replyFinished();

    PublicFunc *m_publicFunc;
    int m_openReplies = 0;
};

#endif // DATAINIT_H
