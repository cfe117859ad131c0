#ifndef LIBRARYDELCONTROL_H
#define LIBRARYDELCONTROL_H

#include <QObject>

class LibraryDelControlUtil;

// Tells the library service what was deleted on this machine, once the
// server has confirmed the deletion itself: kind, names and machine id.
class LibraryDelControl : public QObject
{
    Q_OBJECT

public:
    // The instance of `key`, made on first use; null for an empty key.
    static LibraryDelControl *getInstance(const QString &key);

    explicit LibraryDelControl(const QString &key, QObject *parent = nullptr);

    // type: "4" rooms, "1" a product catalogue, ... ; names joined by ";".
    void sendDeleteRecord(const QString &type, const QString &name);
    static QString macAddress();
    QString machineId() const { return m_mac; }

public slots:
    void saveDone(const QString &reply);

private:
    LibraryDelControlUtil *m_util = nullptr;
    QString m_mac;
};

#endif // LIBRARYDELCONTROL_H
