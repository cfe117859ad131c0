/*
 * Runs a job through the shared item when the broadcast names this worker, then reports its object
 * back.
 */
#include "threadpoolobject.h"

#include "threadpooltaskitem.h"

ThreadPoolObject::ThreadPoolObject(QObject *parent, ThreadPoolTaskItem *item)
    : QObject(parent), m_item(item)
{
}

void ThreadPoolObject::process(QObject *object, QString key, QObject *target)
{
    if (target != this)
        return;
    if (m_item)
        m_item->execute(key);
    emit sFinished(object);
}
