#include "confirmdialog.h"

#include <QFrame>
#include <QLabel>
#include <QPainterPath>
#include <QPushButton>
#include <QRegion>

namespace {

const char kButtonStyle[] = "font-weight: 75; font-size: 12pt; font-family: \"微软雅黑\"; background-color: white;"
                            " border: 2px solid rgb(222, 222, 222); min-width: 50px;";

} // namespace

ConfirmDialog::ConfirmDialog(QString text, QWidget *parent)
    : ModalDialog(parent)
{
    setObjectName(QStringLiteral("ConfirmDialog"));
    // a question of the program's own: titled as its other questions are
    setWindowTitle(tr("提示"));
    resize(212, 161);

    auto *frame = new QFrame(this);
    frame->setObjectName(QStringLiteral("widget_3"));
    frame->setGeometry(-1, -1, 211, 161);
    frame->setStyleSheet(QStringLiteral("QFrame#widget_3{background-color: white;"
                                        " border: 2px solid rgb(128, 128, 128); border-radius: 20px;}"));

    m_caption = new QLabel(tr("提示"), this);
    m_caption->setObjectName(QStringLiteral("labelCaption"));
    m_caption->setGeometry(20, 12, 171, 25);
    m_caption->setAlignment(Qt::AlignCenter);
    m_caption->setStyleSheet(QStringLiteral("font-weight: 75; font-size: 12pt; font-family: \"微软雅黑\";"
                                            " color: rgb(51, 51, 51); border: none;"));

    m_labelTitle = new QLabel(tr("是否下单到厂家？"), this);
    m_labelTitle->setObjectName(QStringLiteral("labelTitle"));
    m_labelTitle->setGeometry(15, 45, 181, 55);
    m_labelTitle->setAlignment(Qt::AlignCenter);
    m_labelTitle->setWordWrap(true);
    m_labelTitle->setTextFormat(Qt::PlainText);
    m_labelTitle->setStyleSheet(QStringLiteral("font-size: 11pt; font-family: \"微软雅黑\"; border: none;"));

    m_cancel = new QPushButton(tr("取消"), this);
    m_cancel->setObjectName(QStringLiteral("pushButtonCancle"));
    m_cancel->setGeometry(20, 110, 81, 25);
    m_cancel->setStyleSheet(QLatin1String(kButtonStyle));

    m_ok = new QPushButton(tr("是"), this);
    m_ok->setObjectName(QStringLiteral("pushButtonOK"));
    m_ok->setGeometry(110, 110, 81, 25);
    m_ok->setStyleSheet(QLatin1String(kButtonStyle));

    connect(m_cancel, &QPushButton::clicked, this, &ConfirmDialog::OnCancle);
    connect(m_ok, &QPushButton::clicked, this, &ConfirmDialog::OnOK);

    setWindowFlags(windowFlags() | Qt::FramelessWindowHint);
    // No translucent background: where no compositor runs, the see-through
    // corners of a window of its own were drawn black. Inside its window the
    // corners show the window; as a window of its own its shape is the card.
    m_ok->setDefault(true);
    m_labelTitle->setText(text);
}

void ConfirmDialog::showEvent(QShowEvent *event)
{
    ModalDialog::showEvent(event);
    // the keys start on 是, never on the page behind
    m_ok->setFocus(Qt::ActiveWindowFocusReason);
}

void ConfirmDialog::resizeEvent(QResizeEvent *event)
{
    ModalDialog::resizeEvent(event);
    QPainterPath card;
    // the card's frame lies one pixel up and left of the dialog
    card.addRoundedRect(QRectF(-1, -1, width() - 1, height()), 20, 20);
    setMask(QRegion(card.toFillPolygon().toPolygon()));
}

void ConfirmDialog::OnOK(bool)
{
    accept();
}

void ConfirmDialog::OnCancle(bool)
{
    reject();
}
