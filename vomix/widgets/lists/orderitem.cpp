/*
 * Pairs a caption button with a delete button and turns clicks on them into signals carrying the
 * caption's text. That text is the only identification sent, so two items with equal captions look
 * the same to a receiver. Nothing is removed here: the receiver of deleteOrder decides.
 */
#include "orderitem.h"

#include "button.h"

#include <QHBoxLayout>

OrderItem::OrderItem(const QString &text, QWidget *parent)
    : QWidget(parent)
{
    m_caption = new Button(this);
    m_caption->setObjectName(QStringLiteral("btnCaption"));
    m_caption->setText(text);

    m_deletePart = new QWidget(this);
    m_deletePart->setObjectName(QStringLiteral("deletePart"));
    // The button's 16 pixels plus margins of 2 on both sides fill this 20, the same size as the
    // plain part, so switching modes does not shift the row.
    m_deletePart->setFixedSize(20, 20);
    auto *del = new Button(m_deletePart);
    del->setObjectName(QStringLiteral("btnDelete"));
    del->setFixedSize(16, 16);
    del->setImage(QStringLiteral(":/images/del.png"));
    auto *delLayout = new QHBoxLayout(m_deletePart);
    delLayout->setContentsMargins(2, 2, 2, 2);
    delLayout->addWidget(del);

    m_plainPart = new QWidget(this);
    m_plainPart->setObjectName(QStringLiteral("plainPart"));
    m_plainPart->setFixedSize(20, 20);

    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_caption);
    layout->addWidget(m_deletePart);
    layout->addWidget(m_plainPart);

    connect(del, &Button::clicked, this, &OrderItem::deleteItem);
    connect(m_caption, &Button::clicked, this, [this] { emit sPressed(m_caption->text()); });
    showDelButton();
}

void OrderItem::setEditMode(bool editing)
{
    m_editing = editing;
    showDelButton();
}

// Emitted while the delete button is still handling its click, so a receiver that drops this item
// should use deleteLater().
void OrderItem::deleteItem()
{
    emit deleteOrder(m_caption->text());
}

void OrderItem::showDelButton()
{
    m_deletePart->setVisible(m_editing);
    m_plainPart->setVisible(!m_editing);
}
