/*
 * Keeps one reporter per service key and lets it post a record of each deletion. sendDeleteRecord
 * combines the kind and names with the machine id read at construction, and m_util posts the
 * result. The answer returns to saveDone, which only logs a failure, so a lost record is neither
 * repeated nor shown to the user.
 */
#include "librarydelcontrol.h"

#include "librarydelcontrolutil.h"
#include "vcommand.h"
#include "vjson.h"

#include <QDebug>
#include <QHash>
#include <QNetworkInterface>
#include <QVariantMap>

namespace {
// A static inside the function is built on first use, so getInstance works even during the
// start-up of other static objects.
QHash<QString, LibraryDelControl *> &delControls()
{
    static QHash<QString, LibraryDelControl *> controls;
    return controls;
}
} // namespace

LibraryDelControl *LibraryDelControl::getInstance(const QString &key)
{
    if (key.isEmpty()) {
        qDebug() << "Fendal::VNetwork::getInstance() error appKey can not be empty";
        return nullptr;
    }
    // A new key gets a null entry, and the reference lets the assignment below fill that entry
    // directly. The constructor must not add to this table, since growing it could invalidate the
    // reference.
    LibraryDelControl *&control = delControls()[key];
    if (!control)
        control = new LibraryDelControl(key);
    return control;
}

LibraryDelControl::LibraryDelControl(const QString &, QObject *parent)
    : QObject(parent)
{
    m_util = new LibraryDelControlUtil(this);
    m_mac = macAddress();
    connect(m_util, &LibraryDelControlUtil::sSaveDone, this, &LibraryDelControl::saveDone);
}

// Returns the first usable address in the system's order, so with several cards that order decides
// which one identifies the machine.
QString LibraryDelControl::macAddress()
{
    // the loopback comes first here and has no hardware address worth
    // sending; a machine without a network card sends an empty id
    const QList<QNetworkInterface> interfaces = QNetworkInterface::allInterfaces();
    for (const QNetworkInterface &interface : interfaces) {
        if (interface.flags().testFlag(QNetworkInterface::IsLoopBack))
            continue;
        const QString address = interface.hardwareAddress();
        if (!address.isEmpty() && address != QLatin1String("00:00:00:00:00:00"))
            return address;
    }
    return QString();
}

void LibraryDelControl::sendDeleteRecord(const QString &type, const QString &name)
{
    QVariantMap record;
    record.insert(QStringLiteral("type"), type);
    record.insert(QStringLiteral("name"), name);
    record.insert(QStringLiteral("mac"), m_mac);
    bool ok = true;
    // no guard: the record of a delete already answered, sent by no control
    m_util->doSave(Fendal::VCommand::formData(serialize(record, ok)));
}

void LibraryDelControl::saveDone(const QString &reply)
{
    if (reply != QLatin1String("yes"))
        qDebug() << "delete record error";
}
