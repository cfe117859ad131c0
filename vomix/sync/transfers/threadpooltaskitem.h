#ifndef THREADPOOLTASKITEM_H
#define THREADPOOLTASKITEM_H

#include <QObject>

// The job body shared by every worker of a ThreadPoolEngine. It runs on up
// to all workers at once, so execute() keeps its state per call.
class ThreadPoolTaskItem : public QObject
{
    Q_OBJECT

public:
    explicit ThreadPoolTaskItem(QObject *parent = nullptr);

    virtual void execute(const QString &key) = 0;
};

#endif // THREADPOOLTASKITEM_H
