/*
 * Sends the blocking "delete_news" command for one item to the "tv" endpoint and returns the reply
 * text.
 */
#include "tvnewsdlgutil.h"

#include "vcommand.h"
#include "vnetwork.h"

TVNewsDlgUtil::TVNewsDlgUtil(QWidget *parent)
    : QWidget(parent)
{
    hide();
}

QString TVNewsDlgUtil::deleteNews(const QString &id)
{
    return Fendal::VNetwork::getInstance(QStringLiteral("tv"))
            ->runCmd(Fendal::VCommand(QStringLiteral("delete_news")).add(QStringLiteral("id"), id), false);
}
