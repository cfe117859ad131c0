#ifndef OTHERSETTINGDLGUTIL_H
#define OTHERSETTINGDLGUTIL_H

#include <QObject>
#include <QVariantMap>

class QNetworkReply;

// Sends the other settings (announcement, watermark, product switches) to
// the server in one request.
class OtherSettingDlgUtil : public QObject
{
    Q_OBJECT

public:
    explicit OtherSettingDlgUtil(QObject *parent = nullptr);

    // The server's answer: each part saved or not. An empty or unreadable
    // answer is not valid and changes nothing.
    struct Answer
    {
        bool valid = false;
        bool all = false;          // "flag"
        bool advertise = false;    // the announcement
        bool waterMark = false;    // the watermark
        bool otherSetting = false; // the product switches
    };

    // Posts "data=" + the JSON of `parts` with "save_other_setting".
    void save(const QVariantMap &parts);
    static Answer readAnswer(const QString &content);

signals:
    void sSaveDone(QString content);

private:
    void saveDone(QNetworkReply *reply);
};

#endif // OTHERSETTINGDLGUTIL_H
