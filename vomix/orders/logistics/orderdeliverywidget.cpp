/*
 * Builds a dialog that holds both an entry form and a read-only display of the same four delivery
 * fields. The constructor lays out both sets in one grid and hides the display labels, so the
 * dialog starts as a form. setDeliveryInfo swaps the two sets and fills the labels; nothing here
 * switches back.
 */
#include "orderdeliverywidget.h"

#include "button.h"
#include "deliverysearchbox.h"
#include "plaintext.h"
#include "titlebar.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace {

// Returns its argument, so a label can be created and named within one member initializer.
QLabel *deliveryNamed(QLabel *label, const char *name)
{
    label->setObjectName(QString::fromLatin1(name));
    return label;
}

} // namespace

OrderDeliveryWidget::OrderDeliveryWidget(QWidget *parent)
    : QDialog(parent)
    , m_title(new TitleBar(this))
    , m_lblTitle(deliveryNamed(new QLabel(QStringLiteral("系统会通知客户已经发货。"), this), "lblTitle"))
    , m_lblText(deliveryNamed(new QLabel(QStringLiteral("请填写物流信息："), this), "lblText"))
    , m_letCompany(new DeliverySearchBox(this))
    , m_letPhone(new QLineEdit(this))
    , m_letNumber(new QLineEdit(this))
    , m_letNote(new QLineEdit(this))
    , m_btnSet(new Button(this))
    , m_lblCompany(deliveryNamed(new QLabel(this), "lblCompany"))
    , m_lblPhone(deliveryNamed(new QLabel(this), "lblPhone"))
    , m_lblNumber(deliveryNamed(new QLabel(this), "lblNumber"))
    , m_lblNote(deliveryNamed(new QLabel(this), "lblNote"))
    , m_btnYes(new Button(this))
    , m_btnNo(new Button(this))
{
    resize(365, 288);
    setAutoFillBackground(true);
    setModal(true);
    setWindowFlags(Qt::FramelessWindowHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint);
    m_title->setObjectName(QStringLiteral("title"));
    m_title->setMaximumHeight(20);
    m_title->setDialogMode(1);
    m_letCompany->setObjectName(QStringLiteral("letCompany"));
    m_letPhone->setObjectName(QStringLiteral("letPhone"));
    m_letNumber->setObjectName(QStringLiteral("letNumber"));
    m_letNote->setObjectName(QStringLiteral("letNote"));

    QFont font(QStringLiteral("微软雅黑"), 16);
    // 75 is QFont::Bold on the weight scale of Qt 5.
    font.setWeight(75);
    m_lblTitle->setFont(font);

    m_btnSet->setObjectName(QStringLiteral("btnSet"));
    m_btnSet->setFixedSize(50, 30);
    m_btnSet->setText(QStringLiteral("设置"));
    m_btnSet->setTextColor(QStringLiteral("blue"));
    m_btnSet->setHoverUnderline();
    m_btnYes->setObjectName(QStringLiteral("btnYes"));
    m_btnYes->setFixedSize(69, 29);
    m_btnYes->setImages(QStringLiteral(":/images/yes_button.png"), QStringLiteral(":/images/yes_button_press.png"),
                        QStringLiteral(":/images/yes_button_press.png"));
    m_btnYes->setText(QStringLiteral("确定"));
    m_btnYes->setTextColor(QStringLiteral("white"));
    m_btnNo->setObjectName(QStringLiteral("btnNo"));
    m_btnNo->setFixedSize(69, 29);
    m_btnNo->setImages(QStringLiteral(":/images/cancel.png"), QStringLiteral(":/images/cancel_press.png"),
                       QStringLiteral(":/images/cancel_press.png"));
    m_btnNo->setText(QStringLiteral("取消"));

    auto *grid = new QGridLayout;
    const QStringList captions { QStringLiteral("物流公司："), QStringLiteral("查货电话："), QStringLiteral("物流单号："),
                                 QStringLiteral("备注：") };
    // Captions, entries and values are matched by row number alone, so all three must keep the
    // same order and length.
    QWidget *entries[] = { m_letCompany, m_letPhone, m_letNumber, m_letNote };
    QLabel *values[] = { m_lblCompany, m_lblPhone, m_lblNumber, m_lblNote };
    for (int row = 0; row < 4; ++row) {
        auto *caption = new QLabel(captions.at(row), this);
        caption->setAlignment(row == 3 ? Qt::AlignLeft | Qt::AlignVCenter : Qt::AlignRight | Qt::AlignVCenter);
        grid->addWidget(caption, row, 0);
        grid->addWidget(entries[row], row, 1);
        // Columns are caption, entry, button and value. Hidden widgets take no room in the layout,
        // so the value moves up beside its caption once the entry and the button are hidden.
        grid->addWidget(values[row], row, 3);
        // A child hidden explicitly stays hidden when the dialog is shown, until setDeliveryInfo
        // shows it.
        values[row]->hide();
    }
    grid->addWidget(m_btnSet, 0, 2);

    auto *body = new QVBoxLayout;
    body->setContentsMargins(20, 10, 20, 10);
    body->addWidget(m_lblTitle);
    body->addWidget(m_lblText);
    body->addLayout(grid);

    auto *buttons = new QHBoxLayout;
    buttons->setContentsMargins(5, 20, 5, 5);
    buttons->setSpacing(10);
    // The stretch takes the spare width and keeps both buttons at the right.
    buttons->addStretch();
    buttons->addWidget(m_btnYes);
    buttons->addWidget(m_btnNo);
    body->addLayout(buttons);

    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(3, 0, 3, 3);
    outer->setSpacing(0);
    outer->addWidget(m_title);
    outer->addLayout(body);

    // accept ends exec() with Accepted, while closing a visible dialog rejects it, so a caller can
    // tell the two buttons apart.
    connect(m_btnYes, &Button::clicked, this, &QDialog::accept);
    connect(m_btnNo, &Button::clicked, this, &QDialog::close);
}

void OrderDeliveryWidget::setDeliveryInfo(const QStringList &info)
{
    // The element type is spelled out because these pointers have different classes and a plain
    // braced list could not deduce one. The labels below share a class and need no such help.
    for (QWidget *entry : std::initializer_list<QWidget *> { m_lblText, m_lblTitle, m_btnSet, m_letCompany, m_letNote,
                                                             m_letNumber, m_letPhone })
        entry->hide();
    for (QLabel *value : { m_lblCompany, m_lblNote, m_lblNumber, m_lblPhone })
        value->show();
    // The display needs less height than the 288 pixels of the form; the width is not fixed.
    setFixedHeight(200);
    // value() gives an empty string for an index past the end, so a list of two entries fills
    // company and phone and passes empty text for number and note.
    PlainText::show(m_lblCompany, info.value(0));
    PlainText::show(m_lblPhone, info.value(1));
    PlainText::show(m_lblNumber, info.value(2));
    PlainText::show(m_lblNote, info.value(3));
    // The confirm button stays and closes the display through accept.
    m_btnNo->hide();
}
