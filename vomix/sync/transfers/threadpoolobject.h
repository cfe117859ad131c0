#ifndef THREADPOOLOBJECT_H
#define THREADPOOLOBJECT_H

#include <QObject>

class ThreadPoolTaskItem;

// One worker of a ThreadPoolEngine, living in a thread of its own.
class ThreadPoolObject : public QObject
{
    Q_OBJECT

public:
    ThreadPoolObject(QObject *parent, ThreadPoolTaskItem *item);

signals:
    void sFinished(QObject *object);

public slots:
    void process(QObject *object, QString key, QObject *target);

private:
    ThreadPoolTaskItem *m_item;
};

#endif // THREADPOOLOBJECT_H
