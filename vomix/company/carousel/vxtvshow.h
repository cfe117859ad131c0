#ifndef VXTVSHOW_H
#define VXTVSHOW_H

#include <QList>
#include <QMetaObject>
#include <QObject>
#include <QSharedPointer>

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

} // namespace VXTVShow

#endif // VXTVSHOW_H
