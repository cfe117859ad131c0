/*
 * Posts a map of settings as one JSON form body to the "setting" endpoint and emits the answer's
 * text through sSaveDone(). readAnswer() is a separate static step that turns such a text into one
 * flag per part.
 */
#include "othersettingdlgutil.h"

#include "vcommand.h"
#include "vjson.h"
#include "vnetwork.h"
#include "vreply.h"

#include <QDebug>
#include <QNetworkReply>

OtherSettingDlgUtil::OtherSettingDlgUtil(QObject *parent)
    : QObject(parent)
{
}

void OtherSettingDlgUtil::save(const QVariantMap &parts)
{
    bool ok = true;
    QByteArray body = Fendal::VCommand::formData(serialize(parts, ok));
    QNetworkReply *reply = Fendal::VNetwork::getInstance(QStringLiteral("setting"))
                                   ->postData(QStringLiteral("&cmd=save_other_setting"), body);
    if (reply) {
        Fendal::VNetwork::limitWait(reply);
        Fendal::VReply::onFinished(reply, this, &OtherSettingDlgUtil::saveDone);
    }
}

void OtherSettingDlgUtil::saveDone(QNetworkReply *reply)
{
    const QString text = QString::fromUtf8(reply->readAll());
    bool ok = true;
    // Parsed for the log only; the text is emitted unchanged even when it cannot be read.
    qDebug() << "[OtherSettingDlgUtil] save_other_setting:" << parse(text, ok);
    emit sSaveDone(text);
}

OtherSettingDlgUtil::Answer OtherSettingDlgUtil::readAnswer(const QString &content)
{
    Answer answer;
    bool ok = true;
    const QVariantMap parts = parse(content, ok).toMap();
    // Anything but a non-empty object leaves valid false. {"flag":"yes"} gives valid and all true
    // and the other three false, since a missing key reads as an empty string.
    if (!ok || parts.isEmpty())
        return answer;
    const auto yes = [&parts](const char *key) {
        return parts.value(QLatin1String(key)).toString() == QLatin1String("yes");
    };
    answer.valid = true;
    answer.all = yes("flag");
    answer.advertise = yes("advertise");
    answer.waterMark = yes("waterMark");
    answer.otherSetting = yes("otherSetting");
    return answer;
}
