/*
 * Lets the user tick product catalogues and sends a command that shares one part of a script with
 * them. setShareType picks the part and the script, loadCatalogs fetches the libraries, and
 * loadCatlogDone turns each into a ShareTemplet row. doSave gathers the ticked ids from all rows,
 * asks for confirmation and sends; doSaveDone closes the widget on success or shows the server's
 * answer. The share type and script id are read when the command is built, so setShareType has to
 * come before the save.
 */
#include "sharewidget.h"

#include "button.h"
#include "confirmdlg.h"
#include "sendguard.h"
#include "sharetemplet.h"
#include "titlebar.h"
#include "vcommand.h"
#include "vjson.h"
#include "vnetwork.h"
#include "vreply.h"
#include "vsetting.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QNetworkReply>
#include <QPainter>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {

// The same type code goes to the server as the command's type. A code without a case here gives an
// empty string, which setShareType takes as a sign to leave the title alone.
QString titleOfType(const QString &type)
{
    if (type == QLatin1String("0"))
        return QStringLiteral("共享下单格式");
    if (type == QLatin1String("1"))
        return QStringLiteral("共享变量区");
    if (type == QLatin1String("2"))
        return QStringLiteral("共享成品尺寸区");
    if (type == QLatin1String("3"))
        return QStringLiteral("共享报价区");
    if (type == QLatin1String("8"))
        return QStringLiteral("共享产品属性");
    return QString();
}

void tell(QWidget *parent, const QString &title, const QString &text)
{
    ConfirmDlg dialog(parent);
    dialog.setTitle(title);
    dialog.setText(text);
    dialog.exec();
}

} // namespace

ShareWidget::ShareWidget(QWidget *parent)
    : QWidget(parent)
    , m_title(new TitleBar(this))
    , m_btnSave(new Button(this))
    , m_btnClose(new Button(this))
{
    setWindowTitle(QStringLiteral("Form"));
    resize(936, 503);
    setAutoFillBackground(true);

    m_title->setObjectName(QStringLiteral("title"));
    m_title->setTitle(titleOfType(QStringLiteral("0")));
    m_title->setDialogMode(1);
    m_title->hideHelpButton();

    auto *scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("scrollArea"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    auto *contents = new QWidget(scroll);
    auto *contentsLayout = new QVBoxLayout(contents);
    m_layout = new QGridLayout;
    m_layout->setObjectName(QStringLiteral("layout"));
    contentsLayout->addLayout(m_layout);
    contentsLayout->addStretch();
    scroll->setWidget(contents);

    m_btnSave->setObjectName(QStringLiteral("btnSave"));
    m_btnSave->setText(QStringLiteral("保存"));
    m_btnSave->setTextColor(QStringLiteral("white"));
    m_btnSave->setFixedSize(69, 29);
    m_btnSave->setImages(QStringLiteral(":/images/yes_button.png"), QStringLiteral(":/images/yes_button_press.png"),
                         QStringLiteral(":/images/yes_button_press.png"));
    m_btnClose->setObjectName(QStringLiteral("btnClose"));
    m_btnClose->setText(QStringLiteral("取消"));
    m_btnClose->setFixedSize(69, 29);
    m_btnClose->setImages(QStringLiteral(":/images/cancel.png"), QStringLiteral(":/images/cancel_press.png"),
                          QStringLiteral(":/images/cancel_press.png"));

    auto *buttons = new QHBoxLayout;
    buttons->setContentsMargins(0, 0, 20, 0);
    buttons->addStretch();
    buttons->addWidget(m_btnSave);
    buttons->addWidget(m_btnClose);

    auto *column = new QVBoxLayout(this);
    const QMargins margins = column->contentsMargins();
    // The pen in paintEvent is 5 wide and centred on the widget's edge, so about 3 pixels of it
    // show inside; the side margins of 3 keep the children off that frame.
    column->setContentsMargins(3, 0, 3, margins.bottom());
    column->addWidget(m_title);
    column->addWidget(scroll);
    column->addLayout(buttons);

    connect(m_btnSave, &Button::clicked, this, &ShareWidget::doSave);
    connect(m_btnClose, &Button::clicked, this, &QWidget::close);
}

QString ShareWidget::title() const
{
    return m_title->title();
}

void ShareWidget::setShareType(const QString &type, const QString &scriptId)
{
    m_shareType = type;
    m_scriptId = scriptId;
    const QString title = titleOfType(type);
    if (!title.isEmpty())
        m_title->setTitle(title);
}

void ShareWidget::loadCatalogs()
{
    m_wait.start();
    QNetworkReply *reply = Fendal::VNetwork::getInstance(QStringLiteral("order"))
                               ->getData(QStringLiteral("&cmd=load_all_product_catelog"), false, false);
    if (!reply) {
        // With no reply there is no finished handler to restore the cursor, so it is done here.
        m_wait.restore();
        return;
    }
    Fendal::VReply::onFinished(reply, this, &ShareWidget::loadCatlogDone);
}

void ShareWidget::loadCatlogDone(QNetworkReply *reply)
{
    const QString text = QString::fromUtf8(reply->readAll());
    // The old rows go before the text is parsed, so an answer that can't be parsed leaves the list
    // empty rather than stale.
    for (ShareTemplet *row : qAsConst(m_rows)) {
        row->close();
        delete row;
    }
    m_rows.clear();
    bool ok = false;
    const QVariant libraries = parse(text, ok);
    if (ok) {
        const QVariantList list = libraries.toList();
        for (const QVariant &library : list) {
            auto *row = new ShareTemplet(this);
            row->setLibrary(library.toMap());
            // The row count before the append is the next free grid row: 0 for the first library,
            // 1 for the second.
            m_layout->addWidget(row, m_rows.size(), 0);
            m_rows << row;
        }
    }
    m_wait.restore();
}

void ShareWidget::doSave()
{
    // Checked before the questions so that a second press during a send opens no dialog. The guard
    // itself is taken by begin, after the user has agreed, so cancelling leaves nothing to
    // release.
    if (SendGuard::isSending(m_btnSave))
        return;
    QStringList ids;
    for (const ShareTemplet *row : qAsConst(m_rows))
        ids << row->checkedCatalogueIds();
    if (ids.isEmpty()) {
        tell(nullptr, QStringLiteral("提示："), QStringLiteral("请选择目录！"));
        return;
    }
    ConfirmDlg confirm(window());
    confirm.setTitle(QStringLiteral("提示："));
    confirm.setText(QStringLiteral("共享将覆盖原来设置!"));
    if (confirm.exec() != 1)
        return;
    // a press while the question was open may have sent already
    if (!SendGuard::begin(m_btnSave))
        return;

    const Fendal::VSetting settings;
    // Wood orders go to their own endpoint and carry the stored id as cid; for the others cid is
    // left out.
    const bool wood = settings.text(QStringLiteral("order_type")) == QLatin1String("wood");
    Fendal::VCommand command(QStringLiteral("share_order_format_setting"));
    command.add(QStringLiteral("type"), m_shareType)
        .add(QStringLiteral("script_id"), m_scriptId)
        .add(QStringLiteral("cids"), ids.join(QLatin1Char(',')));
    if (wood)
        command.add(QStringLiteral("cid"), settings.text(QStringLiteral("id")));
    m_wait.start();
    QNetworkReply *reply = Fendal::VNetwork::getInstance(wood ? QStringLiteral("order_wood") : QStringLiteral("order"))
                               ->getData(command, false, false);
    if (!reply) {
        m_wait.restore();
        // Without a reply endWith is not reached, so the guard taken above is released by hand;
        // otherwise the button would go on counting as sending.
        SendGuard::end(m_btnSave);
        return;
    }
    Fendal::VNetwork::limitWait(reply);
    Fendal::VReply::onFinished(reply, this, &ShareWidget::doSaveDone);
    SendGuard::endWith(m_btnSave, reply);
}

void ShareWidget::doSaveDone(QNetworkReply *reply)
{
    m_wait.restore();
    const QString text = QString::fromUtf8(reply->readAll());
    // Just the exact text yes counts as saved. Anything else, an empty answer included, keeps the
    // widget open with its ticks so the user can try again.
    if (text == QLatin1String("yes")) {
        close();
        return;
    }
    tell(this, QString(), QStringLiteral("保存出错:") + text);
}

void ShareWidget::paintEvent(QPaintEvent *event)
{
    QWidget::paintEvent(event);
    QPainter painter(this);
    painter.setPen(QPen(QColor(65, 65, 65), 5));
    painter.drawRect(0, 0, width() - 2, height() - 2);
}
