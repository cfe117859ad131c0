#ifndef LOGINLOGICUTIL_H
#define LOGINLOGICUTIL_H

#include <QObject>
#include <QString>

// Asks the web service whether it can be reached, for when the public
// network test of the sign-in fails.
class LoginLogicUtil : public QObject
{
    Q_OBJECT

public:
    explicit LoginLogicUtil(QObject *parent = nullptr);

    // The reply text; exactly "yes" means reachable. Blocks up to the
    // command time-out; empty without a session or on time-out.
    QString haveNetwork();
    QString reply() const { return m_reply; }

private:
    QString m_reply;
};

#endif // LOGINLOGICUTIL_H
