/*
 * One value cell: a line edit, joined in option cells by a small picture and, for line types other
 * than 2, a drop-down button. setOption stores an option and shows its text and picture. Typing
 * and button presses leave as signals that carry the cell's index. option() returns what setOption
 * last stored, while text() reads the edit, so the two can differ after setText.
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
    m_edit->setStyleSheet(QStringLiteral("border: none;"));
    m_edit->setAlignment(Qt::AlignCenter);
    // In a column 300 wide the field spans 0 to 210, the picture 210 to 250 and the button 250 to
    // 300.
    if (hasOptions) {
        // fixed places: the field, the option's picture, then the button
        m_edit->setGeometry(0, 0, width - 90, 50);
        // A disabled edit takes no typing but still accepts setText, so the text changes only from
        // code.
        m_edit->setEnabled(false);
        m_picture = new QLabel(this);
        m_picture->setGeometry(width - 90, 5, 40, 40);
        if (lineType != 2) {
            m_button = new ElementPushButton(this);
            m_button->setGeometry(width - 50, 0, 50, 50);
            m_button->setStyleSheet(QStringLiteral(
                    "background-image: url(:/images/arrow_down_small.png);background-repeat: no-repeat;"
                    "background-position: center;border: none;"));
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
    // The fields are stored before the edit changes, because the change emits TextChanged and a
    // listener calling option() must get the new values.
    m_image = image;
    m_text = text;
    m_fid = fid;
    m_id = id;
    // Setting an equal text again would move the cursor and drop the undo history.
    if (m_edit->text() != text)
        m_edit->setText(text);
    if (image.isEmpty()) {
        if (m_picture)
            m_picture->hide();
        return;
    }
    const QString file = PhotoManager::cachePathForUrl(image);
    PictureFetcher::ensureCached(image, file);
    if (m_picture) {
        // A file that cannot be loaded leaves the label blank; setPicture can fill it later.
        showScaled(file);
        m_picture->show();
    }
}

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
    // An edit already disabled is left so, which keeps option fields closed to typing even when
    // editable is true.
    if (m_edit->isEnabled())
        m_edit->setEnabled(editable);
    if (m_button)
        m_button->setEnabled(editable);
}

void OrderTableViewItemWidget_ElementWidget::setPicture(const QString &file)
{
    if (m_picture)
        showScaled(file);
}

// Needs m_picture, so both callers test it first. The ratio is not kept: a picture of 200 by 100
// becomes 40 by 40.
void OrderTableViewItemWidget_ElementWidget::showScaled(const QString &file)
{
    QPixmap picture(file);
    if (!picture.isNull())
        picture = picture.scaled(m_picture->size(), Qt::IgnoreAspectRatio, Qt::FastTransformation);
    m_picture->setPixmap(picture);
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
