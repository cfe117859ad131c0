#ifndef THREADPOOLDOWNFILEITEM_H
#define THREADPOOLDOWNFILEITEM_H

#include "threadpooltaskitem.h"

// Makes sure the picture of an address is in the picture cache.
class ThreadPoolDownFileItem : public ThreadPoolTaskItem
{
    Q_OBJECT

public:
    explicit ThreadPoolDownFileItem(QObject *parent = nullptr);

    void execute(const QString &key) override;
};

#endif // THREADPOOLDOWNFILEITEM_H
