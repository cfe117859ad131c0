/*
 * Shows one line edit for each product attribute and saves them as a single record. attributeKeys
 * drives everything: the keys name the inputs, index m_inputs and serve as the field names both in
 * the record doSave posts and in the one fillAttributes reads. The product id has to be set before
 * saving or sharing, since both send it along. The share window is made on first use and then
 * kept.
 */
#include "attributesetwidget.h"

#include "button.h"
#include "sendguard.h"
#include "sharewidget.h"
#include "vcommand.h"
#include "vjson.h"
#include "vnetwork.h"
#include "vreply.h"
#include "warndlg.h"

#include <QApplication>
#include <QDesktopWidget>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QNetworkReply>
#include <QVBoxLayout>

AttributeSetWidget::AttributeSetWidget(QWidget *parent)
    : QWidget(parent)
    , m_btnSave(new Button(this))
    , m_btnShare(new Button(this))
{
    setObjectName(QStringLiteral("AttributeSetWidget"));
    setWindowTitle(QStringLiteral("产品属性"));
    // Captions are matched to attributeKeys() by position, so both lists must change together:
    // index 5 pairs 重叠位宽度 with overlap_width.
    const QStringList captions { QStringLiteral("高度："),      QStringLiteral("宽度："),
                                 QStringLiteral("数量："),      QStringLiteral("颜色："),
                                 QStringLiteral("位置："),      QStringLiteral("重叠位宽度："),
                                 QStringLiteral("重叠位数量：") };
    auto *form = new QFormLayout;
    // The form's order comes from this list, not from m_inputs, since a QMap iterates sorted by
    // key.
    const QStringList keys = attributeKeys();
    for (int i = 0; i < keys.size(); ++i) {
        auto *edit = new QLineEdit(this);
        edit->setObjectName(QStringLiteral("lineEdit_") + keys.at(i));
        m_inputs.insert(keys.at(i), edit);
        form->addRow(captions.at(i), edit);
    }
    m_btnSave->setObjectName(QStringLiteral("btnSave"));
    m_btnShare->setObjectName(QStringLiteral("btnShare"));
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    for (Button *button : { m_btnSave, m_btnShare }) {
        button->setText(button == m_btnSave ? QStringLiteral("保存") : QStringLiteral("共享"));
        button->setTextColors(QStringLiteral("blue"), QStringLiteral("deepblue"), QStringLiteral("blue"));
        button->setFixedSize(40, 29);
        buttons->addWidget(button);
    }
    auto *column = new QVBoxLayout(this);
    column->addLayout(form);
    column->addLayout(buttons);

    connect(m_btnSave, &Button::clicked, this, &AttributeSetWidget::doSave);
    connect(m_btnShare, &Button::clicked, this, &AttributeSetWidget::showShareWidget);
}

// A share window that has a parent is deleted by it, and the QPointer is null if that has already
// happened.
AttributeSetWidget::~AttributeSetWidget()
{
    // made without a window above this one, nobody else takes it
    if (m_share && !m_share->parent())
        m_share->deleteLater();
}

QStringList AttributeSetWidget::attributeKeys()
{
    return { QStringLiteral("height"),       QStringLiteral("width"),    QStringLiteral("count"),
             QStringLiteral("color"),        QStringLiteral("position"), QStringLiteral("overlap_width"),
             QStringLiteral("overlap_count") };
}

// Null until showShareWidget has run for the first time.
ShareWidget *AttributeSetWidget::shareDialog() const
{
    return m_share;
}

void AttributeSetWidget::doSave()
{
    if (!SendGuard::begin(m_btnSave))
        return;
    // The record holds pid and the inputs' texts as typed, so an empty input is sent as an empty
    // string.
    QVariantMap record { { QStringLiteral("pid"), m_productId } };
    for (auto it = m_inputs.cbegin(); it != m_inputs.cend(); ++it)
        record.insert(it.key(), it.value()->text());
    bool ok = false;
    QByteArray body = Fendal::VCommand::formData(serialize(record, ok));
    QNetworkReply *reply = Fendal::VNetwork::getInstance(QStringLiteral("order"))
                                   ->postData(Fendal::VCommand(QStringLiteral("save_product_attribute")), body);
    if (reply) {
        m_wait.startFor(reply);
        Fendal::VReply::onFinished(reply, this, &AttributeSetWidget::saveDone);
    }
    // Called with or without a reply, so that the begin() above is matched on either path.
    SendGuard::endWith(m_btnSave, reply);
}

void AttributeSetWidget::saveDone(QNetworkReply *reply)
{
    const QString text = QString::fromUtf8(reply->readAll());
    if (text == QLatin1String("yes")) {
        close();
        return;
    }
    WarnDlg dialog(window());
    dialog.setTitle(QStringLiteral("提示"));
    dialog.setText(QStringLiteral("保存出错:") + text);
    dialog.exec();
}

void AttributeSetWidget::loadProductAttributeDone(QNetworkReply *reply)
{
    fillAttributes(QString::fromUtf8(reply->readAll()));
}

// Every input is overwritten: a key the record lacks, or a text that yields no map at all, leaves
// its input blank rather than keeping the old value.
void AttributeSetWidget::fillAttributes(const QString &text)
{
    bool ok = false;
    const QVariantMap record = parse(text, ok).toMap();
    for (auto it = m_inputs.cbegin(); it != m_inputs.cend(); ++it)
        it.value()->setText(record.value(it.key()).toString());
}

void AttributeSetWidget::showShareWidget()
{
    if (!m_share) {
        // The window belongs to the grandparent, so it can outlive this widget. If either level is
        // missing it has no parent, and the destructor deletes it.
        QWidget *owner = parentWidget() ? parentWidget()->parentWidget() : nullptr;
        m_share = new ShareWidget(owner);
        const QRect desktop = QApplication::desktop()->geometry();
        // Centred, then raised by 55: on a 1920x1080 desktop a 400x300 window lands at x = 760 and
        // y = 390 - 55 = 335.
        m_share->move((desktop.width() - m_share->width()) / 2, (desktop.height() - m_share->height()) / 2 - 55);
        m_share->loadCatalogs();
    }
    // Set on each call, because the window is reused and the product may have changed since it was
    // last shown.
    m_share->setShareType(QStringLiteral("8"), m_productId);
    m_share->show();
    m_share->raise();
}
