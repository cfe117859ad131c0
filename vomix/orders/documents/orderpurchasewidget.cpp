/*
 * Shows a purchase order page and lets the user export, print, retitle and send it. The
 * constructor builds the page around m_document, the one widget handed to export and print, so the
 * bars and buttons outside it stay off the paper. setOrderGroup fills the header and setOrders
 * rebuilds the cells; both can be called again for another group. The group is held by a weak
 * pointer that is locked when needed, because the owner can free the record while a dialog is
 * open. A successful send emits sSendOrder and closes the window.
 */
#include "orderpurchasewidget.h"

#include "button.h"
#include "clientordergroup.h"
#include "orderdata.h"
#include "orderdocumentoutput.h"
#include "orderpurchasemodel.h"
#include "plaintext.h"
#include "renamedlg.h"
#include "sendguard.h"
#include "titlebar.h"
#include "vsetting.h"
#include "waitcursor.h"
#include "warndlg.h"

#include <QApplication>
#include <QDesktopWidget>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {

Button *purchaseSendButton(const QString &name, const QString &text, QWidget *parent)
{
    auto *button = new Button(parent);
    button->setObjectName(name);
    button->setFixedSize(125, 40);
    button->setImages(QStringLiteral(":/images/send_order.png"), QStringLiteral(":/images/send_order_press.png"),
                      QStringLiteral(":/images/send_order_press.png"));
    button->setText(text);
    button->setTextColor(QStringLiteral("white"));
    return button;
}

// Returns the label it was given, so that creating and framing fit into one expression of the
// constructor's initializer list.
QLabel *purchaseFramed(QLabel *label, const char *name)
{
    label->setObjectName(QString::fromLatin1(name));
    label->setFrameShape(QFrame::StyledPanel);
    return label;
}

} // namespace

// m_document and m_cellLayout start without a parent; the scroll area's setWidget and the document
// column's addLayout take ownership of them further down.
OrderPurchaseWidget::OrderPurchaseWidget(QWidget *parent)
    : QWidget(parent)
    , m_btnBack(new Button(this))
    , m_btnExport(purchaseSendButton(QStringLiteral("btnExport"), tr("导出"), this))
    , m_btnPrint(purchaseSendButton(QStringLiteral("btnPrint"), tr("打印"), this))
    , m_btnSend(purchaseSendButton(QStringLiteral("btnSend"), tr("发送给厂家"), this))
    , m_lblTitle(new Button(this))
    , m_lblName(purchaseFramed(new QLabel(this), "lblName"))
    , m_lblAddress(purchaseFramed(new QLabel(this), "lblAddress"))
    , m_lblTelephone(purchaseFramed(new QLabel(this), "lblTelephone"))
    , m_lblContract(purchaseFramed(new QLabel(this), "lblContract"))
    , m_document(new QWidget)
    , m_cellLayout(new QVBoxLayout)
{
    auto *titleBar = new TitleBar(this);
    auto *titleWidget = new QWidget(this);
    titleWidget->setObjectName(QStringLiteral("titleWidget"));
    titleWidget->setFixedHeight(42);
    titleWidget->setStyleSheet(QStringLiteral("QWidget#titleWidget{background-image: url(:/images/head.png)};"));
    m_btnBack->setObjectName(QStringLiteral("btnBack"));
    m_btnBack->setFixedSize(40, 40);
    m_btnBack->setImages(QStringLiteral(":/images/retreat_exit.png"), QStringLiteral(":/images/retreat_enter.png"),
                         QStringLiteral(":/images/retreat_press.png"));
    auto *caption = new QLabel(tr("采购单"), titleWidget);
    caption->setStyleSheet(QStringLiteral("color: rgb(255, 255, 255);"));
    auto *titleRow = new QHBoxLayout(titleWidget);
    titleRow->setContentsMargins(0, 0, 0, 0);
    titleRow->addWidget(m_btnBack);
    titleRow->addWidget(caption);
    titleRow->addStretch();

    m_lblTitle->setObjectName(QStringLiteral("lblTitle"));
    m_lblTitle->setFixedSize(866, 40);
    QFont titleFont(QStringLiteral("微软雅黑"), 24);
    m_lblTitle->setFont(titleFont);
    m_lblTitle->setTextColor(QStringLiteral("blue"));
    m_lblTitle->setTip(tr("单击修改标题"));

    // the document: what export and print take
    m_document->setObjectName(QStringLiteral("scrollAreaWidgetContents"));
    m_document->setStyleSheet(QStringLiteral("background-color: rgb(255, 255, 255);"));
    auto *header = new QWidget(m_document);
    header->setFixedHeight(80);
    auto *headerGrid = new QGridLayout(header);
    const QStringList captions { tr("客户姓名："), tr("安装地址："), tr("电话："), tr("合同号：") };
    // Same order as the captions, since one index reads both.
    QLabel *values[] = { m_lblName, m_lblAddress, m_lblTelephone, m_lblContract };
    for (int i = 0; i < 4; ++i) {
        auto *label = purchaseFramed(new QLabel(captions.at(i), header), "");
        label->setFixedWidth(100);
        // Fills two rows column by column: i = 0 and 1 go to rows 0 and 1 of column 0, i = 2 and 3
        // to the same rows of column 2, with each value one column to the right of its caption.
        headerGrid->addWidget(label, i % 2, (i / 2) * 2);
        // The value labels were created on the window; they move into the header so that they
        // belong to the exported document.
        values[i]->setParent(header);
        headerGrid->addWidget(values[i], i % 2, (i / 2) * 2 + 1);
    }
    m_cellLayout->setSpacing(6);
    auto *documentColumn = new QVBoxLayout(m_document);
    documentColumn->addWidget(m_lblTitle);
    documentColumn->addWidget(header);
    documentColumn->addLayout(m_cellLayout);
    // Takes the spare height, so a short order stays at the top of the page.
    documentColumn->addStretch();

    auto *report = new QWidget(this);
    report->setObjectName(QStringLiteral("widget_report"));
    report->setFixedWidth(900);
    report->setStyleSheet(QStringLiteral("background-color: rgb(255, 255, 255);"));
    auto *reportScroll = new QScrollArea(report);
    reportScroll->setFrameShape(QFrame::NoFrame);
    reportScroll->setWidgetResizable(true);
    // The document has its layout by now, which QScrollArea needs before setWidget; cells that
    // come later go into that same layout.
    reportScroll->setWidget(m_document);
    auto *reportColumn = new QVBoxLayout(report);
    reportColumn->setContentsMargins(0, 0, 0, 0);
    reportColumn->addWidget(reportScroll);

    auto *tools = new QWidget(this);
    tools->setFixedHeight(50);
    auto *toolRow = new QHBoxLayout(tools);
    toolRow->addStretch();
    toolRow->addWidget(m_btnExport);
    toolRow->addWidget(m_btnPrint);
    toolRow->addWidget(m_btnSend);
    auto *middle = new QVBoxLayout;
    middle->addWidget(tools);
    middle->addWidget(report, 1);
    auto *pageContents = new QWidget;
    auto *centred = new QHBoxLayout(pageContents);
    // Matching spacers on both sides keep the 900-pixel page centred on a wide screen.
    centred->addSpacerItem(new QSpacerItem(200, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    centred->addLayout(middle);
    centred->addSpacerItem(new QSpacerItem(200, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    auto *page = new QScrollArea(this);
    page->setWidgetResizable(true);
    page->setWidget(pageContents);

    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    outer->addWidget(titleBar);
    outer->addWidget(titleWidget);
    outer->addWidget(page, 1);

    setGeometry(QApplication::desktop()->availableGeometry());

    const Fendal::VSetting settings;
    const QString stored = settings.text(QStringLiteral("purchase_title"));
    // A title stored by doRenameTitle wins; without one, the factory name from the settings is put
    // in front of the fixed word.
    m_lblTitle->setText(stored.isEmpty() ? settings.text(QStringLiteral("factory_name")) + tr("采购单") : stored);

    connect(m_btnBack, &Button::clicked, this, &QWidget::close);
    connect(m_btnExport, &Button::clicked, this, &OrderPurchaseWidget::doExport);
    connect(m_btnPrint, &Button::clicked, this, &OrderPurchaseWidget::doPrint);
    connect(m_btnSend, &Button::clicked, this, &OrderPurchaseWidget::doSend);
    connect(m_lblTitle, &Button::clicked, this, &OrderPurchaseWidget::doRenameTitle);
}

// Name and telephone come from the settings, address and contract number from the group. A null
// group blanks those two and leaves m_group empty. Only a weak reference is kept, so the caller
// stays the owner.
void OrderPurchaseWidget::setOrderGroup(ClientOrderGroup *group)
{
    m_group = group ? group->watch() : std::weak_ptr<ClientOrderGroup>();
    const Fendal::VSetting settings;
    PlainText::show(m_lblName, settings.text(QStringLiteral("nickname")));
    m_lblTelephone->setText(settings.text(QStringLiteral("telephone")));
    PlainText::show(m_lblAddress, group ? group->address : QString());
    PlainText::show(m_lblContract, group ? group->contractNo : QString());
    updateSendButton();
}

// Old cells are deleted first, which also takes them out of the layout, and each line gets a new
// cell in list order. The pointers must be non-null and valid during the call; the cells do not
// hold on to them.
void OrderPurchaseWidget::setOrders(const QList<OrderData *> &orders)
{
    qDeleteAll(m_cells);
    m_cells.clear();
    for (OrderData *line : orders) {
        auto *cell = new OrderPurchaseModel(m_document);
        cell->setOrder(line);
        m_cells << cell;
        m_cellLayout->addWidget(cell);
    }
    update();
}

// Hides the button only for a live group that is already ordered. Without a group it stays
// visible, and doSend stops at its own check. This runs from setOrderGroup, so a later change of
// status shows after the next call to that method.
void OrderPurchaseWidget::updateSendButton()
{
    const std::shared_ptr<ClientOrderGroup> group = m_group.lock();
    m_btnSend->setVisible(!group || !ClientOrderGroup::isOrdered(group->status));
}

void OrderPurchaseWidget::doExport()
{
    m_lastExport = OrderDocumentOutput::exportWidget(m_document);
}

void OrderPurchaseWidget::doPrint()
{
    OrderDocumentOutput::print(m_document, this);
}

void OrderPurchaseWidget::doSend()
{
    // Held until the method returns, so it spans the dialogs as well as the request.
    SendGuard::Scope sending(m_btnSend);
    if (!sending)
        return;
    // exec() runs a nested event loop in which this window can be destroyed. The pointer then
    // turns null, which is why it is tested after the question and again after the success
    // message.
    const QPointer<OrderPurchaseWidget> self(this);
    {
        WarnDlg question(this);
        question.setText(tr("是否发送至厂家？"));
        if (question.exec() != 1 || !self)
            return;
    }
    // the question let answers and clicks in: the owner may have let the group go
    const std::shared_ptr<ClientOrderGroup> group = m_group.lock();
    // Once locked, the record stays alive until the method ends, even if the owner drops it during
    // the request.
    if (!group)
        return;
    QString reply;
    {
        // The block ends the wait cursor's life before a result dialog opens.
        WaitCursor wait;
        reply = group->sendToFactory();
    }
    // Only the exact text "yes" counts as success. Other text, an empty one included, follows the
    // failure caption, and the window stays open for another try.
    if (reply == QLatin1String("yes")) {
        WarnDlg done(window());
        done.setTitle(tr("提示"));
        done.setText(tr("发送成功！"));
        done.hideCancelButton();
        done.exec();
        if (!self)
            return;
        emit sSendOrder();
        close();
    } else {
        WarnDlg failed(window());
        failed.setText(tr("发送失败：") + reply);
        failed.hideCancelButton();
        failed.exec();
    }
}

// The title is kept in the settings, where the constructor looks for it. An accepted empty text is
// stored too; the next window treats it as no title and builds the default one.
void OrderPurchaseWidget::doRenameTitle()
{
    const QString current = m_lblTitle->text();
    QString title = current;
    RenameDlg dialog(this);
    dialog.setTitle(tr("更改标题"));
    dialog.setLabelText(tr("请输入新的标题："));
    dialog.setText(current);
    // Puts the dialog's top left corner at the middle of the title's upper edge.
    dialog.move(m_lblTitle->mapToGlobal(QPoint(m_lblTitle->width() / 2, 0)));
    if (dialog.exec() == QDialog::Accepted) {
        title = dialog.text();
        m_lblTitle->setText(title);
    }
    Fendal::VSetting().setValue(QStringLiteral("purchase_title"), title);
}
