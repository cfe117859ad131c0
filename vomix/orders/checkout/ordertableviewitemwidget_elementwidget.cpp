/*
 * Builds one value cell of an order line card: a lone text field, or a disabled field with an
 * option picture and, unless the line is only viewed, a button. Values come in through setOption
 * or setText, and each change of the field goes out as TextChanged with the cell's index. A press
 * of the button sends that index and a screen position, so that a pop-up can be placed.
 */
#include "ordertableviewitemwidget_elementwidget.h"

#include "elementpushbutton.h"
#include "ordertableviewitemwidget.h"
#include "photomanager.h"
#include "picturefetcher.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPixmapCache>

// The card as parent gives the width that places the parts; with another parent it counts as 0. At
// 300 the field takes 0 to 210, the picture 210 to 250 and the button 250 to 300.
OrderTableViewItemWidget_ElementWidget::OrderTableViewItemWidget_ElementWidget(int lineType, bool hasOptions,
                                                                               int index, QWidget *parent)
    : QWidget(parent)
    , m_index(index)
    , m_card(parent)
{
    auto *card = qobject_cast<OrderTableViewItemWidget *>(parent);
    const int width = card ? card->valueColumnWidth() : 0;

    m_edit = new QLineEdit(this);
    m_edit->setPlaceholderText(tr("填写信息"));
    // the look comes from the card's grid: a style sheet per cell costs
    // more than the rest of the card together
    m_edit->setObjectName(QStringLiteral("elementText"));
    m_edit->setAlignment(Qt::AlignCenter);
    if (hasOptions) {
        // fixed places: the field, the option's picture, then the button
        m_edit->setGeometry(0, 0, width - 90, 50);
        // An option's text is chosen, not typed; setEditable does not enable a disabled field
        // again.
        m_edit->setEnabled(false);
        m_picture = new QLabel(this);
        m_picture->setGeometry(width - 90, 5, 40, 40);
        m_picture->setAlignment(Qt::AlignCenter);
        if (lineType != 2) {
            m_button = new ElementPushButton(this);
            m_button->setGeometry(width - 50, 0, 50, 50);
            m_button->setObjectName(QStringLiteral("elementButton"));
            connect(m_button, &QPushButton::clicked, this, &OrderTableViewItemWidget_ElementWidget::OnPushed);
            connect(m_button, &ElementPushButton::focusOut, this, &OrderTableViewItemWidget_ElementWidget::OnfocusOut);
        }
    } else {
        auto *layout = new QHBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(m_edit);
        m_edit->setGeometry(0, 0, width, 50);
    }
    connect(m_edit, &QLineEdit::textChanged, this, &OrderTableViewItemWidget_ElementWidget::onTextChanged);
}

void OrderTableViewItemWidget_ElementWidget::setOption(const QString &image, const QString &text, int fid, int id)
{
    // Stored before the field changes, because setText emits TextChanged at once and a receiver
    // calling option() must get the new option.
    m_image = image;
    m_text = text;
    m_fid = fid;
    m_id = id;
    if (m_edit->text() != text)
        m_edit->setText(text);
    if (image.isEmpty()) {
        if (m_picture)
            m_picture->hide();
        return;
    }
    // Every card of a table shows the same few option pictures: one look
    // into the picture cache and one decoding each is enough.
    const QString key = QStringLiteral("order-option:%1:%2x%3")
                                .arg(image)
                                .arg(m_picture ? m_picture->width() : 0)
                                .arg(m_picture ? m_picture->height() : 0);
    // The key carries the label's size because the cached pixmap is already scaled. A cell without
    // a label looks for 0x0, which is never inserted, so it returns below before m_picture is
    // used.
    QPixmap shown;
    if (!QPixmapCache::find(key, &shown)) {
        const QString file = PhotoManager::cachePathForUrl(image);
        const bool fetched = PictureFetcher::ensureCached(image, file);
        if (!m_picture)
            return;
        shown = scaledPicture(file);
        // A picture that did not come or load is not cached, so the next setOption tries it again.
        if (fetched && !shown.isNull())
            QPixmapCache::insert(key, shown);
    }
    m_picture->setPixmap(shown);
    m_picture->show();
}

// Gives what setOption last stored; text typed since then shows in text() alone.
OrderTableViewItemWidget_ElementWidget::Option OrderTableViewItemWidget_ElementWidget::option() const
{
    return Option{m_image, m_text, m_fid, m_id};
}

QString OrderTableViewItemWidget_ElementWidget::text() const
{
    return m_edit->text();
}

void OrderTableViewItemWidget_ElementWidget::setText(const QString &text)
{
    m_edit->setText(text);
}

void OrderTableViewItemWidget_ElementWidget::setEditable(bool editable)
{
    m_edit->setPlaceholderText(editable ? tr("填写信息") : QString());
    if (m_edit->isEnabled())
        m_edit->setEnabled(editable);
    // an arrow that opens nothing would still look like a choice to make
    if (m_button) {
        m_button->setEnabled(editable);
        m_button->setVisible(editable);
    }
}

void OrderTableViewItemWidget_ElementWidget::setPicture(const QString &file)
{
    if (m_picture)
        showScaled(file);
}

// Needs m_picture, which the callers check first. A 200x100 picture becomes 40x20 in the 40x40
// label; an unreadable file gives a null pixmap.
QPixmap OrderTableViewItemWidget_ElementWidget::scaledPicture(const QString &file) const
{
    QPixmap picture(file);
    if (!picture.isNull())
        // the option's picture in its own shape within the square
        picture = picture.scaled(m_picture->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation);
    return picture;
}

void OrderTableViewItemWidget_ElementWidget::showScaled(const QString &file)
{
    m_picture->setPixmap(scaledPicture(file));
}

void OrderTableViewItemWidget_ElementWidget::OnPushed(bool)
{
    emit OptionBtnPressed(m_index, m_edit->mapToGlobal(m_edit->pos()));
}

void OrderTableViewItemWidget_ElementWidget::onTextChanged(const QString &text)
{
    emit TextChanged(m_index, text);
}

void OrderTableViewItemWidget_ElementWidget::OnfocusOut()
{
    emit BtnfocusOut();
}
