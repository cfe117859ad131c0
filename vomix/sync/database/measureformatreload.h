#ifndef MEASUREFORMATRELOAD_H
#define MEASUREFORMATRELOAD_H

#include <QByteArray>
#include <QObject>

class QNetworkReply;

// Reads the measure formats again from the server's second load and puts
// them in place of the local ones. For a local list that could not follow a
// change the server has already taken.
class MeasureFormatReload : public QObject
{
    Q_OBJECT

public:
    // Asks for the list; the object goes away by itself once the answer is
    // stored or refused, whether or not anyone still listens.
    static MeasureFormatReload *start();

    // Replaces the local measure formats with the list of a second-load
    // reply in one transaction; false, and the old list whole, when the
    // reply holds no such list or the database refuses a row.
    static bool store(const QByteArray &reply);

signals:
    void done(bool stored);

private:
    explicit MeasureFormatReload(QObject *parent = nullptr);
    void onReply(QNetworkReply *reply);
};

#endif // MEASUREFORMATRELOAD_H
