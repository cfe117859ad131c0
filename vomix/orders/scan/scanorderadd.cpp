/*
 * A frameless window for changing one order: picture and name, a note, and one input for each
 * attribute in its product's format. setOrder() keeps the order map and asks m_util for the
 * format, which comes back to loadOrderFormat() and is turned into inputs filled from m_order.
 * doSave() collects the inputs, has m_script work out area and money, and sends the result;
 * doSaveDone() then announces the order and closes the window. setOrder() has to come first, since
 * the later steps read m_order.
 */
#include "scanorderadd.h"

#include "button.h"
#include "orderattrwidget.h"
#include "photomanager.h"
#include "scanorderaddutil.h"
#include "scanorderview.h"
#include "script.h"
#include "sendguard.h"
#include "titlebar.h"
#include "vcommand.h"
#include "vjson.h"
#include "warndlg.h"

#include <QFileInfo>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QNetworkReply>
#include <QPainter>
#include <QScrollArea>
#include <QTextDocument>
#include <QTextEdit>
#include <QVBoxLayout>

namespace {

// Returns the scroll area and hands the layout of its contents out through the last argument, so
// that inputs can be added later.
QScrollArea *inputColumn(QWidget *parent, const QString &name, QVBoxLayout **layout)
{
    auto *area = new QScrollArea(parent);
    area->setObjectName(name);
    area->setMinimumWidth(260);
    area->setFrameShape(QFrame::NoFrame);
    area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The contents follow the size of the area, which matters here because there is no horizontal
    // bar to reach anything wider.
    area->setWidgetResizable(true);
    auto *contents = new QWidget(area);
    *layout = new QVBoxLayout(contents);
    (*layout)->setAlignment(Qt::AlignTop);
    // Set only after the contents have their layout: a layout added later would leave them
    // invisible. The area becomes their owner.
    area->setWidget(contents);
    return area;
}

// A missing key gives an empty text, so callers need not check for it.
QString entryText(const QVariantMap &order, const QString &key)
{
    return order.value(key).toString();
}

} // namespace

ScanOrderAdd::ScanOrderAdd(QWidget *parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint)
{
    // Comes first because the lines below set up and connect the widgets it creates.
    setupForm();
    m_util = new ScanOrderAddUtil(this);
    m_title->setTitle(tr("修改"));
    m_title->setDialogMode(1);
    m_title->hideHelpButton();
    m_btnSave->setImages(QStringLiteral(":/images/yes_button.png"), QStringLiteral(":/images/yes_button_press.png"),
                         QStringLiteral(":/images/yes_button_press.png"));
    m_btnSave->setText(tr("保存"));
    m_btnSave->setTextColor(QStringLiteral("white"));
    m_btnClose->setImages(QStringLiteral(":/images/cancel.png"), QStringLiteral(":/images/cancel_press.png"),
                          QStringLiteral(":/images/cancel_press.png"));
    m_btnClose->setText(tr("取消"));
    m_script = new Script(this);

    connect(m_btnSave, &Button::clicked, this, &ScanOrderAdd::doSave);
    connect(m_btnClose, &Button::clicked, this, &QWidget::close);
    connect(m_util, &ScanOrderAddUtil::sDoSaveDone, this, &ScanOrderAdd::doSaveDone);
    connect(m_util, &ScanOrderAddUtil::sLoadOrderFormat, this, &ScanOrderAdd::loadOrderFormat);
}

ScanOrderAdd::~ScanOrderAdd() = default;

void ScanOrderAdd::setupForm()
{
    setObjectName(QStringLiteral("ScanOrderAdd"));
    resize(861, 472);
    setAutoFillBackground(true);

    m_title = new TitleBar(this);
    m_title->setObjectName(QStringLiteral("title"));

    auto *photoArea = new QScrollArea(this);
    photoArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    photoArea->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    photoArea->setFrameShape(QFrame::NoFrame);
    photoArea->setWidgetResizable(true);
    auto *photoColumn = new QWidget(photoArea);
    auto *photoLayout = new QVBoxLayout(photoColumn);
    m_photoView = new QLabel(photoColumn);
    m_photoView->setObjectName(QStringLiteral("photoView"));
    m_photoView->setFixedSize(200, 300);
    m_photoInfo = new QLabel(photoColumn);
    m_photoInfo->setObjectName(QStringLiteral("photoInfo"));
    m_photoInfo->setFixedWidth(200);
    m_photoInfo->setMinimumHeight(40);
    m_photoInfo->setMaximumHeight(51);
    photoLayout->addWidget(m_photoView);
    photoLayout->addWidget(m_photoInfo);
    photoLayout->addStretch();
    photoArea->setWidget(photoColumn);
    photoArea->setFixedWidth(220);

    // Both calls also fill in the layout members, which loadOrderFormat() adds its inputs to.
    QScrollArea *basic = inputColumn(this, QStringLiteral("saBasic"), &m_layoutBasic);
    QScrollArea *more = inputColumn(this, QStringLiteral("saBasic_more"), &m_layoutMore);
    m_layoutBasic->setObjectName(QStringLiteral("layoutBasic"));
    m_layoutMore->setObjectName(QStringLiteral("layoutMore"));

    auto *noteLabel = new QLabel(this);
    noteLabel->setObjectName(QStringLiteral("label"));
    // as high as its bold line and no higher
    noteLabel->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    noteLabel->setText(QStringLiteral("<html><head/><body><p><span style=\" font-size:12pt; font-weight:600;\">")
                       + tr("备注") + QStringLiteral("</span></p></body></html>"));
    m_txtNote = new QTextEdit(this);
    m_txtNote->setObjectName(QStringLiteral("txtNote"));
    m_txtNote->setFixedHeight(73);

    m_btnSave = new Button(this);
    m_btnSave->setObjectName(QStringLiteral("btnSave"));
    m_btnSave->setFixedSize(69, 29);
    m_btnClose = new Button(this);
    m_btnClose->setObjectName(QStringLiteral("btnClose"));
    m_btnClose->setFixedSize(69, 29);

    auto *inputs = new QHBoxLayout;
    inputs->addWidget(basic);
    inputs->addWidget(more);
    auto *right = new QVBoxLayout;
    right->addLayout(inputs);
    right->addWidget(noteLabel);
    right->addWidget(m_txtNote);
    auto *body = new QHBoxLayout;
    body->addWidget(photoArea);
    body->addLayout(right);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_btnSave);
    buttons->addWidget(m_btnClose);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 10);
    column->addWidget(m_title);
    column->addLayout(body);
    column->addLayout(buttons);
}

// Fits a picture into 180 by 260 and centres it on a 200 by 300 panel. Width is limited first,
// then height, each in proportion: 360 by 720 becomes 180 by 360, then 130 by 260, and is drawn at
// (35, 20). Smaller pictures are not enlarged.
QPixmap ScanOrderAdd::canvas(const QImage &picture)
{
    QImage shown = picture;
    if (shown.width() > 180)
        shown = shown.scaledToWidth(180, Qt::FastTransformation);
    if (shown.height() > 260)
        shown = shown.scaledToHeight(260, Qt::FastTransformation);
    QPixmap canvas(200, 300);
    // A new pixmap is uninitialised and the brush below is not fully opaque, so without this fill
    // stray pixels could show through.
    canvas.fill(Qt::transparent);
    QPainter painter(&canvas);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(245, 245, 245, 245));
    painter.drawRect(canvas.rect());
    // A null picture passes the size checks with 0 by 0 and leaves the bare panel.
    if (!shown.isNull())
        painter.drawImage((200 - shown.width()) / 2, (300 - shown.height()) / 2, shown);
    return canvas;
}

void ScanOrderAdd::setOrder(const QVariantMap &order)
{
    m_order = order;
    m_pid = entryText(order, QStringLiteral("pid"));
    m_id = entryText(order, QStringLiteral("id"));
    m_pName = entryText(order, QStringLiteral("pName"));

    QString path = PhotoManager::localPhotoFile(m_pid, QStringLiteral("product"));
    // The thumbnail is only the fallback. If that cannot be read either, the image is null and the
    // panel stays bare.
    if (!QFileInfo::exists(path))
        path = PhotoManager::findLocalThumb(m_pid, QStringLiteral("product"));
    m_photoView->setPixmap(canvas(QImage(path)));
    // The label shows rich text, so the name is escaped: a "<" in it would otherwise be read as
    // the start of a tag.
    m_photoInfo->setText(
        QStringLiteral("<html><head/><body><p align=\"center\"><span style=\" font-weight:600;\">")
        + m_pName.toHtmlEscaped() + QStringLiteral("</span></p></body></html>"));
    m_txtNote->setPlainText(entryText(order, QStringLiteral("note")));
    // Asked for last, because loadOrderFormat() takes the input values from m_order, which must
    // already be the new order.
    m_util->readOrderFormat(m_pid);
}

void ScanOrderAdd::loadOrderFormat(const QVariantList &formats)
{
    // Each new format replaces the inputs of the one before. Deleting a widget also takes it out
    // of its layout, and the lists are cleared at once so that no dangling pointer stays in them.
    qDeleteAll(m_basic);
    m_basic.clear();
    qDeleteAll(m_more);
    m_more.clear();
    int n = 0;
    for (const QVariant &item : formats) {
        const QVariantMap format = item.toMap();
        ++n;
        auto *input = new OrderAttrWidget(this);
        const QString label = entryText(format, QStringLiteral("label"));
        // The label doubles as the key of the current value in m_order; an order without that key
        // starts with an empty text.
        input->setAttribute(QString(), label, format.value(QStringLiteral("combox_list")).toStringList(),
                            format.value(QStringLiteral("price_list")).toStringList(), entryText(m_order, label), n,
                            QString());
        // n counts from 1, so the first BasicCount inputs go to the first column and the rest to
        // the second, in the order of the format.
        if (n <= BasicCount) {
            m_layoutBasic->addWidget(input);
            m_basic << input;
        } else {
            m_layoutMore->addWidget(input);
            m_more << input;
        }
    }
}

void ScanOrderAdd::doSave()
{
    // Checked before anything else, so a click during a running save does not change m_order or
    // price it again.
    if (SendGuard::isSending(m_btnSave))
        return;
    QVariantMap saved { { QStringLiteral("id"), entryText(m_order, QStringLiteral("id")) },
                        { QStringLiteral("pid"), entryText(m_order, QStringLiteral("pid")) },
                        { QStringLiteral("pName"), entryText(m_order, QStringLiteral("pName")) },
                        { QStringLiteral("scan_id"), entryText(m_order, QStringLiteral("scan_id")) },
                        { QStringLiteral("note"), m_txtNote->toPlainText() } };
    QVariantList attrs;
    for (OrderAttrWidget *input : m_basic + m_more) {
        attrs << QVariantMap { { QStringLiteral("label"), input->label() }, { QStringLiteral("value"), input->text() } };
        // The order map takes the values as well, because the script is fed from it below and its
        // copy is what sUpdateOrder() carries.
        m_order.insert(input->label(), input->text());
    }
    saved.insert(QStringLiteral("attrs"), attrs);

    // Values of an earlier attempt must not linger, so the script starts empty and gets every
    // entry of the order as text.
    m_script->clearValues();
    for (auto it = m_order.cbegin(); it != m_order.cend(); ++it)
        m_script->setValue(it.key(), it.value().toString());
    m_script->load(entryText(m_order, QStringLiteral("pid")));
    m_script->calculateArea();
    m_script->calculateMoney();
    // an order its formula cannot price is not saved, at 0 or at all
    if (m_script->hasFailed()) {
        WarnDlg dialog(this);
        dialog.setTitle(tr("提示"));
        dialog.setText(tr("无法保存：") + QLatin1Char('\n') + m_script->failureText());
        dialog.exec();
        return;
    }
    const QString money = m_script->totalMoneyText();
    const QString area = m_script->areaText();
    // Runs before m_order is copied to m_saving, so whatever it changes in the order is part of
    // that copy.
    ScanOrderView::setPrice(m_order, money, area, QString());
    saved.insert(QStringLiteral("area"), area);
    saved.insert(QStringLiteral("money"), money);

    // The button is claimed only here, after pricing, so that the early returns above have nothing
    // to release.
    if (!SendGuard::begin(m_btnSave))
        return;
    bool ok = false;
    // A copy of the order as sent: later changes to m_order, such as another setOrder(), do not
    // alter what doSaveDone() announces.
    m_saving = m_order;
    QNetworkReply *reply = m_util->saveOrder(Fendal::VCommand::formData(serialize(saved, ok)));
    m_wait.startFor(reply);
    SendGuard::endWith(m_btnSave, reply);
    // Without a reply no answer can follow, so the failure is reported directly, with an empty
    // text.
    if (!reply)
        doSaveDone(QString());
}

void ScanOrderAdd::doSaveDone(const QString &text)
{
    // Only the exact text "yes" counts as saved. Anything else, the empty text included, is shown
    // as an error and leaves the window open with its inputs.
    if (text != QLatin1String("yes")) {
        WarnDlg dialog(window());
        dialog.setTitle(tr("提示"));
        dialog.setText(tr("保存出错:") + text);
        dialog.exec();
        return;
    }
    // Sent before close(), while the window is still there, and only after a confirmed save.
    emit sUpdateOrder(m_saving);
    close();
}
