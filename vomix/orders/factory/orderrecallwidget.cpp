/*
 * Builds a quotation in a table, turns that table into a PNG and sends it together with further
 * attached pictures. setSubOrders fills the rows and the total, addTablePicture grabs the table
 * and hands the file to the view, and doSave takes the view's new pictures, records them one by
 * one, queues their upload and confirms the order group. setSubOrders and setGroupId both clear
 * the view, so they have to run before addTablePicture.
 */
#include "orderrecallwidget.h"

#include "button.h"
#include "casedetailview.h"
#include "factorysuborder.h"
#include "filechooser.h"
#include "filefilter.h"
#include "mobilephoto.h"
#include "money.h"
#include "photomanager.h"
#include "picturefetcher.h"
#include "publicfunc.h"
#include "quotationphotoupload.h"
#include "sendguard.h"
#include "titlebar.h"
#include "uploadthread.h"
#include "vcommand.h"
#include "vjson.h"
#include "vnetwork.h"
#include "vpaths.h"
#include "vsetting.h"
#include "waitcursor.h"
#include "warndlg.h"

#include <QAction>
#include <QApplication>
#include <QDesktopWidget>
#include <QDir>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QTableWidget>
#include <QTemporaryFile>
#include <QVBoxLayout>

namespace {

// Shared by the table's column count, the width calculation and the cell loop in appendRow, whose
// text list has to hold this many entries.
const int kRecallColumns = 6;

QTableWidgetItem *recallItem(const QString &text)
{
    auto *item = new QTableWidgetItem(text);
    item->setTextAlignment(Qt::AlignCenter);
    return item;
}

} // namespace

OrderRecallWidget::OrderRecallWidget(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("OrderRecallWidget"));
    setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
    setAutoFillBackground(true);
    resize(678, 500);
    setMinimumSize(620, 500);

    m_title = new TitleBar(this);
    m_title->setObjectName(QStringLiteral("title"));
    m_title->setDialogMode(1);

    m_label = new QLabel(this);
    m_label->setObjectName(QStringLiteral("label"));
    m_label->setFixedSize(300, 40);
    m_label->setPixmap(QPixmap(QStringLiteral(":/images/offer_price.png")));
    m_label->setScaledContents(true);

    m_widget = new QWidget(this);
    m_widget->setObjectName(QStringLiteral("widget"));
    m_twMoney = new QTableWidget(0, kRecallColumns, m_widget);
    m_twMoney->setObjectName(QStringLiteral("twMoney"));
    m_twMoney->setHorizontalHeaderLabels({ QStringLiteral("子单号"), QStringLiteral("计费项目"), QStringLiteral("单价"),
                                           QStringLiteral("数量"), QStringLiteral("折扣"), QStringLiteral("金额") });
    // With both scroll bars off, rows below the table's edge cannot be reached; addTablePicture
    // therefore raises the minimum height before it grabs the table.
    m_twMoney->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_twMoney->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto *tableLay = new QVBoxLayout(m_widget);
    tableLay->setContentsMargins(0, 0, 0, 0);
    tableLay->addWidget(m_twMoney);

    m_view = new CaseDetailView(this);
    m_view->setObjectName(QStringLiteral("view"));

    m_btnUpload = new Button(this);
    m_btnUpload->setObjectName(QStringLiteral("btnUpload"));
    m_btnUpload->setText(QStringLiteral("追加附件"));
    m_btnUpload->setTextColor(QStringLiteral("blue"));
    m_btnUpload->setHoverUnderline();

    m_btnYes = new Button(this);
    m_btnYes->setObjectName(QStringLiteral("btnYes"));
    m_btnYes->setFixedSize(85, 29);
    m_btnYes->setText(QStringLiteral("发送报价单"));
    m_btnYes->setTextColor(QStringLiteral("white"));
    m_btnYes->setImages(QStringLiteral(":images/yes_button.png"), QStringLiteral(":images/yes_button_press.png"),
                        QStringLiteral(":images/yes_button_press.png"));

    m_btnNo = new Button(this);
    m_btnNo->setObjectName(QStringLiteral("btnNo"));
    m_btnNo->setFixedSize(69, 29);
    m_btnNo->setText(QStringLiteral("取消"));
    m_btnNo->setImages(QStringLiteral(":images/cancel.png"), QStringLiteral(":images/cancel_press.png"),
                       QStringLiteral(":images/cancel_press.png"));

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(m_btnUpload);
    buttons->addStretch();
    buttons->addWidget(m_btnYes);
    buttons->addWidget(m_btnNo);

    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(5, 5, 5, 5);
    outer->addWidget(m_title);
    outer->addWidget(m_label);
    outer->addWidget(m_widget);
    // The view has the only stretch factor in this column, so spare height goes to it.
    outer->addWidget(m_view, 1);
    outer->addLayout(buttons);

    // The actions are only created and connected here; the accessors in the header hand them out
    // to whoever shows them.
    m_computerAction = new QAction(QStringLiteral("从电脑添加"), this);
    m_weixinAction = new QAction(QStringLiteral("从微信添加"), this);

    m_view->clear();
    m_view->setPhotoIconSize(QSize(620, 620));

    const QRect desktop = QApplication::desktop()->geometry();
    move((desktop.width() - width()) / 2, (desktop.height() - height()) / 2);

    connect(m_btnYes, &Button::clicked, this, &OrderRecallWidget::doSave);
    connect(m_btnNo, &Button::clicked, this, &OrderRecallWidget::close);
    connect(m_btnUpload, &Button::clicked, this, &OrderRecallWidget::showAdd);
    connect(m_computerAction, &QAction::triggered, this, &OrderRecallWidget::addFromComputer);
    connect(m_weixinAction, &QAction::triggered, this, &OrderRecallWidget::addFromWeixin);
}

// Rebuilds the table from nothing: one row per money line, then the total row. A null entry is
// skipped, and a sub-order without money lines adds no row.
void OrderRecallWidget::setSubOrders(const QList<FactorySubOrder *> &subOrders)
{
    m_view->clear();
    // Runs from the bottom up, so a removal does not shift the rows still to be removed.
    for (int row = m_twMoney->rowCount() - 1; row >= 0; --row)
        m_twMoney->removeRow(row);
    m_twMoney->clearSpans();

    for (const FactorySubOrder *subOrder : subOrders) {
        if (!subOrder)
            continue;
        for (const QVariant &line : subOrder->moneys) {
            const QVariantMap money = line.toMap();
            appendRow(subOrder->order_code, money.value(QStringLiteral("name")).toString(),
                      money.value(QStringLiteral("price")).toString(), money.value(QStringLiteral("count")).toString(),
                      money.value(QStringLiteral("discount")).toString(),
                      money.value(QStringLiteral("money")).toString());
        }
        const int lines = subOrder->moneys.size();
        // Merges the order code cells of one sub-order, whose rows are the last ones appended.
        // After sub-orders of 3 and 2 lines the table has 5 rows, so the second span starts at 5 -
        // 2 = 3 and covers rows 3 and 4. A single line needs no span.
        if (lines > 1)
            m_twMoney->setSpan(m_twMoney->rowCount() - lines, 0, lines, 1);
    }
    // Has to come after the last money line, because the sum covers just the rows above the total
    // row.
    appendAllMoney();
}

void OrderRecallWidget::setGroupId(const QString &groupId)
{
    m_groupId = groupId;
    m_view->clear();
}

// Gives the four middle columns a sixth of the table's width and the outer two 20 pixels less. At
// a width of 660 that is 4 * 110 + 2 * 90 = 620, which leaves 40 pixels, since the row header also
// takes part of the table's width.
void OrderRecallWidget::fitColumns()
{
    const int width = m_twMoney->width() / kRecallColumns;
    for (int column = 1; column <= 4; ++column)
        m_twMoney->setColumnWidth(column, width);
    m_twMoney->setColumnWidth(0, width - 20);
    m_twMoney->setColumnWidth(5, width - 20);
}

// Works on the finished table, total row included. The table is shown for the grab and hidden
// afterwards, also when no file could be written; in that case the view simply gets no picture.
void OrderRecallWidget::addTablePicture()
{
    m_twMoney->show();
    // The grab takes the widget at its present size, so the table has to grow with its rows: five
    // lines and the total ask for at least 6 * 35 = 210 pixels.
    m_twMoney->setMinimumHeight(35 * m_twMoney->rowCount());

    const QPixmap picture = m_twMoney->grab();
    if (!picture.isNull()) {
        // a file of its own in the data folder: an earlier quotation's picture
        // may still wait in the upload queue
        const QString folder = PhotoManager::tempFolder();
        QDir().mkpath(folder);
        QTemporaryFile file(Fendal::VPaths::childPath(folder, QStringLiteral("quotation-XXXXXX.png")));
        // Without this the file would be deleted when the local object goes out of scope, while
        // the view and the later upload still need its path.
        file.setAutoRemove(false);
        if (file.open() && picture.save(&file, "PNG")) {
            // Closing writes out what is still buffered before the view is given the file name.
            file.close();
            m_view->addPhoto(file.fileName(), true);
        }
    }
    m_twMoney->hide();
}

// Puts the texts in as given: the amount is not computed from price, count and discount, and an
// empty discount is shown as "10".
void OrderRecallWidget::appendRow(const QString &orderCode, const QString &name, const QString &price,
                                  const QString &count, const QString &discount, const QString &money)
{
    const int row = m_twMoney->rowCount();
    m_twMoney->insertRow(row);
    const QStringList texts { orderCode, name, price, count, discount.isEmpty() ? QStringLiteral("10") : discount,
                              money };
    // Declared outside the loop because column 0 sets it up and the other columns reuse it, so the
    // loop has to begin with column 0.
    QFont font;
    for (int column = 0; column < kRecallColumns; ++column) {
        QTableWidgetItem *item = recallItem(texts.at(column));
        if (column == 0) {
            font = item->font();
            font.setPointSize(10);
        }
        item->setFont(font);
        m_twMoney->setItem(row, column, item);
    }
}

// Inserts its row first and fills it afterwards, which is what getAllMoney relies on when it
// leaves out the last row. With five money lines the total lands in row 5 and rows 0 to 4 are
// summed. A second call without refilling would count the first total as a money line.
void OrderRecallWidget::appendAllMoney()
{
    const int row = m_twMoney->rowCount();
    m_twMoney->insertRow(row);
    // The caption covers columns 0 to 4, which leaves column 5 for the amount, in line with the
    // amounts above it.
    m_twMoney->setSpan(row, 0, 1, 5);
    m_twMoney->setItem(row, 0, recallItem(QStringLiteral("合计")));
    QTableWidgetItem *total = recallItem(getAllMoney());
    total->setForeground(Qt::red);
    m_twMoney->setItem(row, 5, total);
}

// Adds whole units in a 64-bit integer, so no floating-point rounding creeps into the sum. A
// missing cell counts as nothing, and a table with no row or only the total row gives zero.
QString OrderRecallWidget::getAllMoney()
{
    // every row but the last: that one is the total row being built
    qint64 total = 0;
    for (int row = 0; row < m_twMoney->rowCount() - 1; ++row) {
        if (const QTableWidgetItem *item = m_twMoney->item(row, 5))
            total += Money::units(item->text());
    }
    return Money::toText(total);
}

void OrderRecallWidget::doSave()
{
    // Held until the function returns, so the button stays guarded through the whole run of
    // commands and dialogs.
    SendGuard::Scope send(m_btnYes);
    if (!send)
        return;
    WaitCursor wait;
    // Group and picture list are taken once, so each command of this send speaks of the same group
    // even if the members change meanwhile.
    const QString groupId = m_groupId;
    const QStringList pictures = m_view->newPhotoPaths();
    Fendal::VNetwork *order = Fendal::VNetwork::getInstance(QStringLiteral("order"));

    QVariantList recorded;
    // Each picture gets a record of its own. One that fails is reported and left out of recorded,
    // and the loop goes on with the next: three pictures with one refusal give two maps.
    for (const QString &picture : pictures) {
        const QString reply =
            order->runCmd(Fendal::VCommand(QStringLiteral("save_order_price_photo")).add(QStringLiteral("oid"), groupId));
        bool ok = false;
        QVariantMap map = parse(reply, ok).toMap();
        // a refusal and a time-out's empty answer alike make no record
        if (!QuotationPhotoUpload::isRecordId(reply)) {
            WarnDlg warn(parentWidget());
            warn.setText(QStringLiteral("保存出错!"));
            warn.setTitle(QStringLiteral("提示"));
            warn.exec();
            continue;
        }
        // The reply that passed the check identifies the record, so the file is queued under it;
        // the address returned goes to the receiver of sSave.
        map.insert(QStringLiteral("file_url"), QuotationPhotoUpload::queue(reply, picture));
        recorded << map;
    }
    UploadThread::getInstance()->startUpload();

    const QString confirmed =
        order->runCmd(Fendal::VCommand(QStringLiteral("confirm_order")).add(QStringLiteral("id"), groupId));
    // Gives back the normal cursor before a dialog may open below.
    wait.restoreAll();
    // Anything but the exact answer "yes" counts as failure, an empty one included. The window
    // closes then too, but without sSave.
    if (confirmed != QLatin1String("yes")) {
        // the group is not marked sent: the dealer was not told
        WarnDlg warn(parentWidget());
        warn.setText(QStringLiteral("发送报价单失败:") + confirmed);
        warn.setTitle(QStringLiteral("提示"));
        warn.exec();
        close();
        return;
    }
    emit sSave(recorded);
    close();
}

void OrderRecallWidget::addFromComputer()
{
    const QStringList files = FileChooser::openFiles(this, QStringLiteral("选择上传文件"),
                                                            StartFolder::Pictures,
                                                            FileFilter::of(QString(), { QStringLiteral("*.jpg") }));
    for (const QString &file : files) {
        // A file that fails the check is left out without stopping the rest.
        if (PublicFunc::getInstance()->checkPictureLoadable(file))
            m_view->addPhoto(file, true);
    }
}

// The button goes straight to the file dialog; the other source is reached through m_weixinAction.
void OrderRecallWidget::showAdd()
{
    addFromComputer();
}

void OrderRecallWidget::addFromWeixin()
{
    // The panel belongs to this widget's parent, so it is not destroyed along with this widget.
    // Should this widget go first, Qt drops the connection.
    auto *panel = new MobilePhoto(parentWidget());
    connect(panel, &MobilePhoto::sImages, this, &OrderRecallWidget::addWeixinPhoto);
    panel->show();
}

// The entries of files are URLs. The view is given the local cache path instead, because doSave
// queues the view's paths for upload; a URL that cannot be cached is skipped.
void OrderRecallWidget::addWeixinPhoto(const QStringList &thumbs, const QStringList &files)
{
    Q_UNUSED(thumbs)
    WaitCursor wait;
    for (const QString &url : files) {
        const QString cacheFile = PhotoManager::cachePathForUrl(url);
        if (PictureFetcher::ensureCached(url, cacheFile))
            m_view->addPhoto(cacheFile, true);
    }
}

void OrderRecallWidget::paintEvent(QPaintEvent *event)
{
    QWidget::paintEvent(event);
    QPainter painter(this);
    QPen pen(QColor(65, 65, 65));
    // The line is centred on the widget's edge, so only about half of its 5 pixels is visible. The
    // outer layout's margin of 5 keeps the children from covering it.
    pen.setWidth(5);
    painter.setPen(pen);
    painter.drawRect(rect());
}

void OrderRecallWidget::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // The column widths are fixed numbers derived from the table's width, so they have to be
    // worked out again after a change of size.
    fitColumns();
}
