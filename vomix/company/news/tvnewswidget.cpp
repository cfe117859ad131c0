/*
 * Draws one row of the news list, with thumbnail, title, text, time and a delete button, and turns
 * presses into signals. setData fills the labels, which also serve as the store for the texts: a
 * click reads them back and sends them along with the id and picture location. Deleting is only
 * requested here and left to the receiver. The delete button needs the factory setting, and
 * setReadOnly can hide it further.
 */
#include "tvnewswidget.h"

#include "button.h"
#include "photomanager.h"
#include "plaintext.h"
#include "vsetting.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QVBoxLayout>

TVNewsWidget::TVNewsWidget(QWidget *parent)
    : QWidget(parent)
{
    resize(631, 186);
    setMaximumHeight(186);
    auto *outer = new QHBoxLayout(this);
    outer->setSpacing(0);
    outer->setContentsMargins(0, 0, 0, 1);
    auto *panel = new QWidget(this);
    panel->setObjectName(QStringLiteral("widget"));
    // Together with the bottom margin of 1 this makes up the row's maximum of 186.
    panel->setMaximumHeight(185);
    panel->setStyleSheet(QStringLiteral("background-color: rgb(255, 255, 255);"));
    outer->addWidget(panel);

    auto *row = new QHBoxLayout(panel);
    row->setSpacing(20);
    row->setContentsMargins(20, 22, 20, 25);
    lblPhoto = new QLabel(panel);
    lblPhoto->setObjectName(QStringLiteral("lblPhoto"));
    lblPhoto->setFixedSize(145, 140);
    // the thumbnail keeps its shape inside the box: setData fits it
    lblPhoto->setAlignment(Qt::AlignCenter);
    row->addWidget(lblPhoto);

    auto *column = new QVBoxLayout;
    column->setSpacing(6);
    auto *titleRow = new QHBoxLayout;
    lblTitle = new QLabel(panel);
    lblTitle->setObjectName(QStringLiteral("lblTitle"));
    lblTitle->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    QFont titleFont(QStringLiteral("微软雅黑"), 16);
    titleFont.setWeight(75);
    lblTitle->setFont(titleFont);
    lblTitle->setStyleSheet(QStringLiteral("color: rgb(53, 53, 53);"));
    titleRow->addWidget(lblTitle);
    btnDelete = new Button(panel);
    btnDelete->setObjectName(QStringLiteral("btnDelete"));
    btnDelete->setFixedSize(16, 16);
    btnDelete->setImage(QStringLiteral(":images/del.png"));
    titleRow->addWidget(btnDelete);
    column->addLayout(titleRow);

    lblContent = new QLabel(panel);
    lblContent->setObjectName(QStringLiteral("lblContent"));
    lblContent->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
    lblContent->setWordWrap(true);
    lblContent->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    lblContent->setFont(QFont(QStringLiteral("微软雅黑"), 10));
    lblContent->setStyleSheet(QStringLiteral("color: rgb(143, 143, 143);"));
    column->addWidget(lblContent);
    column->addSpacing(4);

    lblTime = new QLabel(panel);
    lblTime->setObjectName(QStringLiteral("lblTime"));
    QFont timeFont(QStringLiteral("微软雅黑"), 9);
    timeFont.setBold(true);
    lblTime->setFont(timeFont);
    lblTime->setStyleSheet(QStringLiteral("color: rgb(110, 110, 110);"));
    column->addWidget(lblTime);
    row->addLayout(column);

    connect(btnDelete, &Button::clicked, this, &TVNewsWidget::doDelete);
    // The starting state for entries on which setReadOnly is not called.
    if (!Fendal::VSetting().isFactory())
        btnDelete->hide();
}

// The thumbnail is read from the cache just once, so a file that arrives later shows only after
// another call.
void TVNewsWidget::setData(const QString &id, const QString &title, const QString &content,
                           const QString &createTime, const QString &thumbUrl, const QString &fileUrl)
{
    m_id = id;
    m_fileUrl = fileUrl;
    // A file that does not load leaves this null, 0 by 0 in size, so nothing is scaled and the box
    // stays blank. A picture of 290 by 140 is too wide for the box of 145 by 140 and becomes 145
    // by 70.
    QPixmap picture;
    if (!thumbUrl.isEmpty())
        picture.load(PhotoManager::cachePathForUrl(thumbUrl));
    // a larger one is shrunk into the box; a smaller one shows as it is
    if (picture.width() > lblPhoto->width() || picture.height() > lblPhoto->height())
        picture = picture.scaled(lblPhoto->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation);
    lblPhoto->setPixmap(picture);
    PlainText::show(lblTitle, title);
    PlainText::show(lblContent, content);
    PlainText::show(lblTime, createTime);
}

// Clearing the flag is not enough to show the button: without the factory setting it stays hidden.
void TVNewsWidget::setReadOnly(bool flag)
{
    btnDelete->setVisible(Fendal::VSetting().isFactory() && !flag);
}

// Changes nothing in the row itself; the list's filter reads the value, so it applies from the
// next filtering.
void TVNewsWidget::setType(int type)
{
    m_type = type;
}

QString TVNewsWidget::title() const
{
    return lblTitle->text();
}

QString TVNewsWidget::content() const
{
    return lblContent->text();
}

QString TVNewsWidget::time() const
{
    return lblTime->text();
}

// The list opens its question inside this emit, so the entry must stay alive until the call
// returns.
void TVNewsWidget::doDelete()
{
    emit sDelete(m_id);
}

void TVNewsWidget::mousePressEvent(QMouseEvent *event)
{
    // The button is a child of the inner panel, so its corner is mapped into this widget's
    // coordinates before comparing. A press that the button passes on would otherwise open the
    // item as well.
    const QRect deleteArea(btnDelete->mapTo(this, QPoint(0, 0)), btnDelete->size());
    if (deleteArea.contains(event->pos()))
        return;
    // The detail view reads this list by position, so the order must stay id, title, text, time,
    // picture location.
    emit sClicked({m_id, lblTitle->text(), lblContent->text(), lblTime->text(), m_fileUrl});
    QWidget::mousePressEvent(event);
}

void TVNewsWidget::paintEvent(QPaintEvent *event)
{
    QWidget::paintEvent(event);
    QPainter painter(this);
    // The white panel is painted over this frame except at the bottom margin of 1 pixel, where the
    // grey remains as a line between entries.
    painter.setPen(QPen(QColor(223, 223, 223), 5));
    painter.drawRect(0, 0, width() - 2, height() - 2);
}
