#ifndef CLIENTORDERGROUP_H
#define CLIENTORDERGROUP_H

#include <QDate>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QVariantMap>

#include <memory>

// A dealer's customer order group as all of its screens share it: the end
// customer, the dates, the money, the status text and the progress. Numbers
// and dates stay the texts the server sent.
class ClientOrderGroup
{
public:
    QString contractNo;
    QString address;
    QString customerName;
    QString phone;
    QString createTime;
    QString measureTime;
    QString installTime;
    QString measurerName;
    QString installerName;
    QString measurerId;
    QString installerId;
    QString isSend; // "1" once sent to the factory
    QString money;
    QString payMoney;
    QString balance;
    QString otherMoney;
    QString status;
    QString progressStep;
    QString note;
    QString id;  // the dealer's group id
    QString gid; // the factory's id of the group
    QString deliveryCompany;
    QString deliveryPhone;
    QString deliveryNumber;
    QString deliveryNote;
    QVariantList progressList; // maps of "create_time", "people", "status"
    QVariantList pricePhotos;  // maps of "id", "file_url"

    // The statuses in the order a group passes through them.
    static QStringList statusLadder();
    // Sent to the factory or any later status: it cannot be sent again.
    static bool isOrdered(const QString &status);
    // The status after a withdrawal: one step back for "已定货", "已到货"
    // and "已安装", unchanged for any other.
    static QString withdrawnStatus(const QString &status);

    // Fills the fields from a group map under the server's names
    // (measure_time, is_send, pay_money, unpaid_money, history, ...).
    // A key that is missing leaves its field as it was.
    void readMap(const QVariantMap &map);

    // What the detail reply of a group brings besides its price pictures.
    struct Detail
    {
        QVariantList orders;   // one map per order line
        QVariantMap attrs;     // line id -> list of {"label","value"}
        QVariantMap attrsUser; // line id -> list
        QVariantMap moneys;
    };
    // Reads the detail reply: the price pictures go into the record, the
    // rest into `detail`. False, with nothing changed, for a reply that is
    // no JSON object.
    bool readDetail(const QString &json, Detail *detail);

    // nickname + "-" + yyMMdd + "-" + (count + 1)
    static QString groupCode(const QString &nickname, const QDate &day, int countToday);
    // The dealer's groups sent on `day`; 0 when the reply is no count.
    static int todaysCount(const QString &dealerId, const QDate &day);
    // Sends the group to the factory under a new group code and answers the
    // server's text. On "yes" the record reads "已定货" and isSend "1" before
    // the call returns; any other answer leaves it as it was.
    QString sendToFactory();

    // A pointer to this record that goes empty when the record is destroyed,
    // for a document that may outlive its owner's record. Lock it where it
    // is used and let the lock go at once.
    std::weak_ptr<ClientOrderGroup> watch();

private:
    // Lives as long as this record; a copy is another record and gets its own.
    struct Life
    {
        Life() = default;
        Life(const Life &) {}
        Life &operator=(const Life &) { return *this; }
        std::shared_ptr<char> token = std::make_shared<char>();
    };
    Life m_life;
};

#endif // CLIENTORDERGROUP_H
