#ifndef ORDERPASSWORD_H
#define ORDERPASSWORD_H

#include <QString>

// The dealer's order password, set at the order service for the signed-in
// dealer. The request log masks the value; nothing else may write it.
class OrderPassword
{
public:
    // Waits for the answer; "yes" is the only success.
    static QString set(const QString &password);
};

#endif // ORDERPASSWORD_H
