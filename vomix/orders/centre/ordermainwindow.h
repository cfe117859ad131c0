#ifndef ORDERMAINWINDOW_H
#define ORDERMAINWINDOW_H

#include "orderfrompage.h"

#include <QPointer>
#include <functional>
#include <QSqlDatabase>
#include <QVariantList>
#include <QVariantMap>
#include <QWidget>

class DlgFormat;
class ExcelExporter;
class LocaOrderMainWgt;
class OrderCartEmptyWgt;
class OrderCartMainWgt;
class OrderCartOperationWgt;
class OrderGroupDetailPage;
class OrderHttpRequestUtil;
class OrderMeasureMainWgt;
class OrderMeasureOperationWgt;
class OrderPlaceMainWgt;
class OrderPlaceOperationWgt;
class OrderPlaceProgressWgt;
class OrderSaleMainWgt;
class OrderSaleOperationWgt;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QStackedWidget;
class TipLabel;

// The order centre: the cart, checkout, local and factory order pages (and
// the sales and measuring pages) in one stack under a top bar of tabs,
// breadcrumb, search and action buttons. Pages never call each other; the
// window switches on their signals and keeps the page to return to. It also
// runs the actions on factory order groups: quotes, production, delivery,
// deletion, the order formats and the spreadsheet export.
class OrderMainWindow : public QWidget
{
    Q_OBJECT

public:
    // Indexes of the stacked pages.
    enum Page {
        CartPage = 0,
        CheckoutPage,
        EmptyCartPage,
        SalePage,
        SaleEditorPage,
        MeasurePage,
        MeasureEditorPage,
        PlacePage,
        ComposerPage,
        ProgressPage,
        DetailPage,
        LocalOrderPage
    };

    explicit OrderMainWindow(QWidget *parent);
    ~OrderMainWindow() override;

    // The account's data database, on the calling thread's connection.
    static QSqlDatabase database();

    // Puts the page that shows one factory order group line by line in its
    // slot of the stack; the batch actions and the export read it.
    void setDetailPage(OrderGroupDetailPage *page);
    OrderGroupDetailPage *detailPage() const;

    QStackedWidget *stackedWidget() const { return m_stackedWidget; }
    QWidget *returnPage() const { return m_returnPage; }
    QLabel *titleLabel() const { return m_titleLabel; }
    QLabel *breadcrumbLeaf() const { return m_label3; }
    QLineEdit *searchEdit() const { return m_editSearch; }
    OrderCartMainWgt *cartPage() const { return m_cartPage; }
    OrderCartOperationWgt *checkoutPage() const { return m_checkoutPage; }
    OrderSaleMainWgt *salePage() const { return m_salePage; }
    OrderSaleOperationWgt *saleEditorPage() const { return m_saleEditorPage; }
    OrderMeasureMainWgt *measurePage() const { return m_measurePage; }
    OrderMeasureOperationWgt *measureEditorPage() const { return m_measureEditorPage; }
    OrderPlaceMainWgt *placePage() const { return m_placePage; }
    OrderPlaceProgressWgt *progressPage() const { return m_progressPage; }
    OrderPlaceOperationWgt *composerPage() const { return m_composerPage; }
    LocaOrderMainWgt *localOrderPage() const { return m_localOrderPage; }
    TipLabel *formatsTip() const { return m_formatsTip; }
    // The order format editor, null until "订单格式" was first pressed.
    DlgFormat *formatDialog() const;
    // The toasts of the replies, null until first shown.
    TipLabel *productionTip() const { return m_productionTip; }
    TipLabel *deliveryTip() const { return m_deliveryTip; }
    TipLabel *deletionTip() const { return m_deletionTip; }
    TipLabel *quoteTip() const { return m_quoteTip; }
    QString materialText() const { return m_materialText; }
    int deliveringOrderId() const { return m_deliveringOrderId; }
    // The file of the last spreadsheet export, empty while there was none.
    QString lastExportPath() const { return m_lastExportPath; }

public slots:
    void setStackedWidget();
    void goMainPlacePage(bool reload);
    // Stores the order formats edited in the order format dialog: both
    // lists go to the server, and "保存成功" shows only when both took.
    bool saveFormats(const QVariantList &allFormats, const QVariantList &fixFormats);

private slots:
    void onDoRequestDone(QString action, QString content);
    void onMainBtnClicked(bool checked);
    void onReturnBtnClicked(bool checked);
    void onCartBtnClicked(bool checked);
    void onSaleBtnClicked(bool checked);
    void onMeasureBtnClicked(bool checked);
    void onPlaceBtnClicked(bool checked);
    void onLocalOrderBtnClicked(bool checked);
    void goMainCartPage(bool reload);
    void goMainSalePage(bool reload);
    void goMainMeasurePage(bool reload);
    void goMainLocalOrderPage(bool reload);
    void onBtnBalanceClicked(FROMPAGE page, QVariantList dataList);
    void onBtnOrderClicked();
    void onTableViewSaleDoubleClicked(QVariantMap dataMap);
    void onBtnSaleArrangeMeasureClicked();
    void onBtnSaleSaveClicked();
    void onTableViewMeasureDoubleClicked(QVariantMap dataMap);
    void onBtnMeasureSaveSizeClicked();
    void onBtnPlace2FactoryClicked(QVariantMap dataMap);
    void onProgressClicked(QVariantList dataList);
    void onOrderDetailClicked(QVariantMap dataMap);
    void onBtnPlaceOrderClicked();
    void onSaveMeasureFormat();
    void onReturnPressed();
    void onMeasureMainFormatClicked(bool checked);
    void onSearchClicked(bool checked);
    void onRefreshClicked(bool checked);
    void onPlaceMainFormatClicked(bool checked);
    void onPlaceMainDeleteClicked(bool checked);
    void onShowBtnQuote();
    void onHideBtnQuote();
    void onShowBtnBatchOpera();
    void onHideBtnBatchOpera();
    void onShowBtnBatchProduct();
    void onHideBtnBatchProduct();
    void onShowBtnQuoteConfirm();
    void onHideBtnQuoteConfirm();
    void onShowBtnQuoteCancel();
    void onHideBtnQuoteCancel();
    void onShowBtnReminderKnot();
    void onHideBtnReminderKnot();
    void onShowBtnBatchDeliver();
    void onHideBtnBatchDeliver();
    void onBtnQuotePressed();
    void onBtnBatchProductPressed();
    void onBtnBatchDeliverPressed();
    void onBtnQuoteConfirmPressed();
    void onBtnQuoteCancelPressed();
    void onPrintPressed();
    void onProductClicked(int orderId);
    void onDeliverClicked(int orderId);
    void confirmQuote();
    void onSendMaterial(QString materialInfo);
    void onTableViewLocalOrderDoubleClicked(FROMPAGE page, QVariantMap dataMap);
    void onQuotedClicked(int gid, QStringList orderIDS, QStringList orderPrices);

private:
    void buildForm();
    void createPages();
    void connectPages();
    void connectMeasureEditor();
    QPushButton *tabButton(const QString &objectName, const QString &caption);
    QPushButton *orangeButton(const QString &objectName, const QString &caption);
    QPushButton *actionButton(const QString &objectName, const QString &caption, const QString &style);
    void setBreadcrumbVisible(bool visible);
    void setTabsVisible(bool visible);
    void setPageControlsVisible(bool visible);
    void hideActionButtons();
    void setTabChecks(bool cart, bool local, bool place);
    void showTitle(const QString &title);
    void openSubPage(QWidget *returnPage, const QString &title, QWidget *page);
    void returnToMainPage(bool reloadLocalOrders);
    bool ask(const QString &text);
    QWidget *ancestor(int level) const;
    QWidget *overlayParent() const;
    TipLabel *replyTip(TipLabel *&tip, const QString &text);
    QString searchText() const;
    void beginDeliver(const QString &ids);
    // A request object of its own for one action: its answer comes back with
    // what was asked, whatever was sent meanwhile, and the object goes.
    // The handler also learns why a request brought no answer (see
    // OrderHttpRequestUtil::doRequestEnded).
    OrderHttpRequestUtil *oneShotRequest(const char *action,
                                         std::function<void(const QString &content, const QString &failure)> handler);
    QString exportFilePath() const;
    void exportComposer();
    // Writes the sheet and says where it went (or that it failed).
    void finishExport(ExcelExporter &exporter);
    void tellExport(const QString &text);
    // The cards of these lines take back the prices that were not quoted.
    void offerQuotesAgain(const QStringList &orderIds, const QStringList &prices);
    // What came of a quote: taken, refused, or failed on the way.
    void quoteAnswered(const QString &content, const QString &failure);
    void tellQuoteFailed(const QString &reason);

    bool m_isFactory = false;
    QWidget *m_returnPage = nullptr;
    QString m_materialText;
    int m_deliveringOrderId = -1;
    QString m_lastExportPath;

    QStackedWidget *m_stackedWidget = nullptr;
    QLabel *m_titleLabel = nullptr;
    QPushButton *m_btnMain = nullptr;
    QLabel *m_label2 = nullptr;
    QLabel *m_label3 = nullptr;
    QPushButton *m_btnReturn = nullptr;
    QLabel *m_labelSearch = nullptr;
    QLineEdit *m_editSearch = nullptr;
    QPushButton *m_btnSearch = nullptr;
    QPushButton *m_btnCart = nullptr;
    QPushButton *m_localOrderButton = nullptr;
    QPushButton *m_btnPlace = nullptr;
    QPushButton *m_btnMeasureFormat = nullptr;
    QPushButton *m_btnRefresh = nullptr;
    QPushButton *m_btnFormat = nullptr;
    QPushButton *m_btnDelete = nullptr;
    QPushButton *m_btnQuote = nullptr;
    QPushButton *m_btnReminderKnot = nullptr;
    QPushButton *m_btnBatchOpera = nullptr;
    QPushButton *m_btnBatchProduct = nullptr;
    QPushButton *m_btnBatchDeliver = nullptr;
    QPushButton *m_btnQuoteConfirm = nullptr;
    QPushButton *m_btnQuoteCancel = nullptr;
    QPushButton *m_btnExport = nullptr;

    OrderCartMainWgt *m_cartPage = nullptr;
    OrderCartOperationWgt *m_checkoutPage = nullptr;
    OrderCartEmptyWgt *m_emptyCartPage = nullptr;
    OrderSaleMainWgt *m_salePage = nullptr;
    OrderSaleOperationWgt *m_saleEditorPage = nullptr;
    OrderMeasureMainWgt *m_measurePage = nullptr;
    OrderMeasureOperationWgt *m_measureEditorPage = nullptr;
    OrderPlaceMainWgt *m_placePage = nullptr;
    OrderPlaceOperationWgt *m_composerPage = nullptr;
    OrderPlaceProgressWgt *m_progressPage = nullptr;
    QPointer<OrderGroupDetailPage> m_detailPage;
    LocaOrderMainWgt *m_localOrderPage = nullptr;

    QPointer<DlgFormat> m_formatDialog;
    TipLabel *m_formatsTip = nullptr;
    TipLabel *m_productionTip = nullptr;
    TipLabel *m_deliveryTip = nullptr;
    TipLabel *m_deletionTip = nullptr;
    TipLabel *m_quoteTip = nullptr;
};

#endif // ORDERMAINWINDOW_H
