/*
 * Wraps the "tv" commands that create, delete and select slideshow records, each handing the
 * server's reply text back unchanged.
 */
#include "tvsetviewutil.h"

#include "vcommand.h"
#include "vnetwork.h"

namespace {
QString tvSetRun(const Fendal::VCommand &command)
{
    return Fendal::VNetwork::getInstance(QStringLiteral("tv"))->runCmd(command, false);
}
} // namespace

TVSetViewUtil::TVSetViewUtil(QWidget *parent)
    : QWidget(parent)
{
    hide();
}

// The type is "0" for a picture and "3" for a video. The caller has to check the reply, which is
// the new record's id only on success.
QString TVSetViewUtil::createPhotoRecord(const QString &name, const QString &type, const QString &brand)
{
    return tvSetRun(Fendal::VCommand(QStringLiteral("add_photo"))
                            .add(QStringLiteral("type"), type)
                            .add(QStringLiteral("name"), name)
                            .add(QStringLiteral("brand"), brand));
}

// TVSetView passes one id per call and removes its row only on the reply "yes".
QString TVSetViewUtil::deletePhoto(const QString &ids)
{
    return tvSetRun(Fendal::VCommand(QStringLiteral("delete_photo")).add(QStringLiteral("ids"), ids));
}

QString TVSetViewUtil::changePhotoSelect(const QString &id, int type, int selected)
{
    return tvSetRun(Fendal::VCommand(QStringLiteral("change_photo_select"))
                            .add(QStringLiteral("id"), id)
                            .add(QStringLiteral("type"), type)
                            .add(QStringLiteral("selected"), selected));
}
