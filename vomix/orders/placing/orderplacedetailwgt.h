/*
 * Declares the page that loads one order group into its table and answers the base page's
 * questions about ids, prices and offers from it. loadData() has to run before the getters have
 * anything to tell; after that, changed check boxes and finished downloads update the page through
 * the public slots.
 */
#ifndef ORDERPLACEDETAILWGT_H
#define ORDERPLACEDETAILWGT_H

#include <QStringList>
#include <QVariantMap>
#include "ordergroupdetailpage.h"

class OrderHttpRequestUtil;
class OrderPlaceDetailTableView;
class OrderThreadHelper;
class QHBoxLayout;

// The lines of one order group placed with the factory, with what the
// order centre's quote, produce and deliver buttons need of them.
class OrderPlaceDetailWgt : public OrderGroupDetailPage
{
    Q_OBJECT

public:
    explicit OrderPlaceDetailWgt(QWidget *parent = nullptr);
    ~OrderPlaceDetailWgt() override;

    OrderPlaceDetailTableView *tableView() const { return m_tableView; }
    OrderCommonTableView *detailTable() const override;

signals:
    void setOrderStatusSuccess(bool success);

public slots:
    void loadData(int groupId, int groupStatus);
    void dynamicShowBtnQuoteAndReminder() override;
    void dynamicShowBtnOperaAndProductAndDeliver() override;
    void changePriceNooffer() override;
    void changePriceClickOffer() override;
    // The ids as of the last run of onCheckStateChanged().
    QStringList selectedOrderIds() const override { return m_selectedIds; }
    QStringList allOrderIds() const override;
    QStringList allOrderPrices() const override;
    int groupId() const override { return m_groupId; }
    int groupStatus() const { return m_groupStatus; }
    bool isHaveItemNoOffer() const override;
    qint64 totalItemOffer() const override;
    void onCheckStateChanged();
    void onDoRequestDone(QString action, QString content);
    // A key of 0 or more is a table row, a negative one an option picture.
    void onDownloadFinished(int key, QString filename);

private:
    void setupForm();
    void initTableView();
    void initConnections();
    void setOfferTexts(const QString &text);
    QList<qint64> offers() const;

    QWidget *m_centerWidget = nullptr;
    QHBoxLayout *m_centerLayout = nullptr;
    OrderPlaceDetailTableView *m_tableView = nullptr;
    OrderHttpRequestUtil *m_requestUtil = nullptr;
    OrderThreadHelper *m_pictureThread = nullptr;
    // Urls of the option pictures by their negative key as text, such as "-1"; filled by
    // loadData().
    QVariantMap m_optionPictureUrls;
    QStringList m_selectedIds;
    // Stays -1 until the first loadData().
    int m_groupId = -1;
    int m_groupStatus = -1;
};

#endif // ORDERPLACEDETAILWGT_H
