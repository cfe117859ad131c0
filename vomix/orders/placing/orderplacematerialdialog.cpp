/*
 * Builds the delivery box in one constructor: a dark layer fills the widget, and on it sits a
 * white box with title bar, text field and button bar, held by nested layouts. After that only the
 * three buttons act. Cancel and the close cross just close the widget, while the send button
 * passes the typed text out through sendMaterial first. Closing also destroys the widget, so a
 * caller connects to the signal beforehand and drops its pointer afterwards.
 */
#include "orderplacematerialdialog.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTextEdit>
#include <QVBoxLayout>

namespace {

const char kMaterialFont[] = "微软雅黑";

// Puts the font name in place of "%1", so `font-family: "%1"` becomes `font-family: "微软雅黑"`. The
// template needs that marker, and another percent sign followed by a digit would be taken for a
// marker too. Both strings are UTF-8 bytes, hence fromUtf8.
QString materialStyle(const char *style)
{
    return QString::fromUtf8(style).arg(QString::fromUtf8(kMaterialFont));
}

} // namespace

OrderPlaceMaterialDialog::OrderPlaceMaterialDialog(QWidget *parent)
    : QWidget(parent)
{
    // close() now deletes the object, so it has to be created with new, and the buttons and the
    // text field handed out by the getters go with it.
    setAttribute(Qt::WA_DeleteOnClose);
    // covers the parent as it is now; it is short-lived, so no resize tracking
    if (parent)
        setGeometry(parent->rect());

    auto *outer = new QVBoxLayout(this);
    outer->setSpacing(0);
    outer->setContentsMargins(0, 0, 0, 0);

    auto *layer = new QLabel(this);
    if (parent)
        layer->setFixedSize(parent->width(), parent->height());
    // A sheet without a selector also reaches the child widgets, so the title bar, content and
    // button bar below each set a background of their own; otherwise they would take on the dark
    // one.
    layer->setStyleSheet(materialStyle("background-color: rgba(0,0,0, 200);font-family: \"%1\";font-size: 18px;"));
    outer->addWidget(layer);
    auto *layerLayout = new QVBoxLayout(layer);

    auto *box = new QWidget(layer);
    box->setFixedWidth(365);
    auto *boxLayout = new QVBoxLayout(box);
    boxLayout->setSpacing(0);
    boxLayout->setContentsMargins(0, 0, 0, 0);

    auto *titleBar = new QLabel(box);
    titleBar->setFixedSize(365, 45);
    titleBar->setStyleSheet(QStringLiteral(
            "background-color: rgb(255,68,0);border-top-left-radius: 3px;border-top-right-radius: 3px;"));
    auto *titleLayout = new QHBoxLayout(titleBar);
    titleLayout->setSpacing(0);
    titleLayout->setContentsMargins(0, 0, 0, 0);
    auto *title = new QLabel(tr("物流信息"), titleBar);
    title->setStyleSheet(materialStyle("color: white;font-size: 15px; font-family: \"%1\";"));
    m_closeButton = new QPushButton(titleBar);
    m_closeButton->setObjectName(QStringLiteral("closeButton"));
    m_closeButton->setStyleSheet(QStringLiteral(
            "border: 0px;color: white;width: 18px;height: 18px;background-image: url(:/images/order_close_white.png)"));
    titleLayout->addSpacing(10);
    titleLayout->addWidget(title, 0, Qt::AlignVCenter);
    titleLayout->addStretch();
    titleLayout->addWidget(m_closeButton, 0, Qt::AlignVCenter);
    titleLayout->addSpacing(10);

    auto *content = new QLabel(box);
    content->setFixedHeight(150);
    content->setStyleSheet(QStringLiteral("background-color: rgb(255, 255, 255);"));
    auto *contentLayout = new QVBoxLayout(content);
    contentLayout->setContentsMargins(20, 20, 20, 20);
    contentLayout->setSpacing(20);
    m_materialEdit = new QTextEdit(content);
    m_materialEdit->setObjectName(QStringLiteral("materialEdit"));
    m_materialEdit->setFixedSize(320, 120);
    m_materialEdit->setPlaceholderText(tr("请输入物流信息..."));
    m_materialEdit->setStyleSheet(materialStyle("color: rgb(56, 56, 56);border: 1px solid rgb(222, 222, 222);"
                                           "padding: 10px;font-family: \"%1\";font-size: 14px;"));
    contentLayout->addWidget(m_materialEdit, 1, Qt::AlignCenter);

    auto *buttonBar = new QLabel(box);
    buttonBar->setFixedSize(365, 90);
    buttonBar->setStyleSheet(QStringLiteral("background-color: rgb(255,255,255);border: none;"
                                            "border-bottom-left-radius: 3px;border-bottom-right-radius: 3px;"));
    auto *buttonLayout = new QHBoxLayout(buttonBar);
    buttonLayout->setSpacing(0);
    buttonLayout->setContentsMargins(0, 0, 0, 0);
    m_sendButton = new QPushButton(tr("发货"), buttonBar);
    m_sendButton->setObjectName(QStringLiteral("sendButton"));
    m_sendButton->setStyleSheet(materialStyle("background-color: rgb(255, 58, 0);border: none;width: 100px;height: 35px;"
                                         "border-radius: 3px;color: rgb(255, 255, 255);font-family: \"%1\";"
                                         "font-size: 14px;"));
    m_cancelButton = new QPushButton(tr("取消"), buttonBar);
    m_cancelButton->setObjectName(QStringLiteral("cancelButton"));
    m_cancelButton->setStyleSheet(materialStyle("background-color: rgb(218, 218, 218);border: none;width: 100px;"
                                           "height: 35px;border-radius: 3px;color: rgb(0, 0, 0);"
                                           "font-family: \"%1\";font-size: 14px;"));
    // A stretch at both ends centres the pair of buttons: 100 + 20 + 100 of the 365 pixels are
    // used and the rest is split evenly.
    buttonLayout->addStretch();
    buttonLayout->addWidget(m_sendButton, 0, Qt::AlignVCenter);
    buttonLayout->addSpacing(20);
    buttonLayout->addWidget(m_cancelButton, 0, Qt::AlignVCenter);
    buttonLayout->addStretch();

    boxLayout->addWidget(titleBar);
    boxLayout->addWidget(content, 1);
    boxLayout->addWidget(buttonBar);
    // The spare height is shared 1 to 4, which puts the box in the upper part of the cover: of 500
    // free pixels about 100 go above it and 400 below.
    layerLayout->addStretch(1);
    layerLayout->addWidget(box, 0, Qt::AlignCenter);
    layerLayout->addStretch(4);

    connect(m_closeButton, &QPushButton::clicked, this, &QWidget::close);
    connect(m_sendButton, &QPushButton::clicked, this, &OrderPlaceMaterialDialog::onSendClicked);
    connect(m_cancelButton, &QPushButton::clicked, this, &QWidget::close);
}

// The text is read and sent before close(), while the field still exists. It goes out as typed,
// untrimmed and possibly empty, so a receiver has to check it.
void OrderPlaceMaterialDialog::onSendClicked(bool)
{
    emit sendMaterial(m_materialEdit->toPlainText());
    close();
}
