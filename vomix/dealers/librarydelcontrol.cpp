#include "librarydelcontrol.h"

#include "librarydelcontrolutil.h"
#include "vcommand.h"
#include "vjson.h"

#include <QDebug>
#include <QHash>
#include <QNetworkInterface>
#include <QVariantMap>

namespace {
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

QString LibraryDelControl::macAddress()
{
    const QList<QNetworkInterface> interfaces = QNetworkInterface::allInterfaces();
    // a machine without interfaces sends an empty id rather than none
    return interfaces.isEmpty() ? QString() : interfaces.first().hardwareAddress();
}

void LibraryDelControl::sendDeleteRecord(const QString &type, const QString &name)
{
    QVariantMap record;
    record.insert(QStringLiteral("type"), type);
    record.insert(QStringLiteral("name"), name);
    record.insert(QStringLiteral("mac"), m_mac);
    bool ok = true;
    m_util->doSave(Fendal::VCommand::formData(serialize(record, ok)));
}

void LibraryDelControl::saveDone(const QString &reply)
{
    if (reply != QLatin1String("yes"))
        qDebug() << "delete record error";
}
