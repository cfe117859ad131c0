#ifndef VXPRODUCTDETAILMODEL_H
#define VXPRODUCTDETAILMODEL_H

#include "loadserial.h"
#include "vxbasemodel.h"

#include <QString>

class QNetworkReply;

// The detail entries of one product (name, picture, thumbnail), asked from
// the server; offline, those the account's online sessions were last given. Every reply to the newest load is followed by exactly one of
// the two signals; replies to earlier loads are dropped.
class VXProductDetailModel : public VXBaseModel
{
    Q_OBJECT

public:
    enum Role {
        IdRole = Qt::UserRole + 1,  // 257 "id", text
        FileUrlRole,                // 258 "file_url"
        FilePathRole,               // 259 cache path of the picture
        ThumbUrlRole,               // 260 "thumb_url"
        ThumbPathRole               // 261 cache path of the thumbnail
    };

    explicit VXProductDetailModel(QObject *parent = nullptr);

    void load(const QString &pid);

    QStandardItem *createItem(const QVariant &record) override;

signals:
    // The reply brought at least one detail; the rows are in place.
    void loadProductDetail();
    // No detail, or nothing could be asked.
    void loadProductDetailFinished();
    // The newest load brought no list; `reason` says why. Sent before
    // loadProductDetailFinished().
    void loadFailed(const QString &reason);

private:
    void loadDataDone(QNetworkReply *reply, quint64 serial, const QString &pid);
    // Fills the rows and says whether there are any.
    void showRecords(const QVariantList &records);

    // Only the newest load fills the rows: a late answer for an earlier
    // product must not complete the next one's tabs.
    LoadSerial m_loads;
};

#endif // VXPRODUCTDETAILMODEL_H
