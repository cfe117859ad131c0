/*
 * Gives the abstract job body its QObject base; subclasses supply execute().
 */
#include "threadpooltaskitem.h"

ThreadPoolTaskItem::ThreadPoolTaskItem(QObject *parent)
    : QObject(parent)
{
}
