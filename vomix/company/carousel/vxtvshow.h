#ifndef VXTVSHOW_H
#define VXTVSHOW_H

#include <QList>
#include <QMetaObject>
#include <QObject>
#include <QSharedPointer>

class QPainter;
class QRect;

namespace VXTVShow {

// Holds one connection and ends it with itself: a widget keeps these for
// the connections it makes to its current entry and clears them to let go.
class disconnecter
{
public:
    explicit disconnecter(const QMetaObject::Connection &connection)
        : m_connection(connection)
    {
    }
    ~disconnecter() { QObject::disconnect(m_connection); }
    disconnecter(const disconnecter &) = delete;
    disconnecter &operator=(const disconnecter &) = delete;

private:
    QMetaObject::Connection m_connection;
};

using Holders = QList<QSharedPointer<disconnecter>>;

// The mark of the entry a list has chosen: a frame round its cell, so its
// picture keeps its own colours.
void drawChosenFrame(QPainter *painter, const QRect &cell);

} // namespace VXTVShow

#endif // VXTVSHOW_H
