/*
 * Builds a fixed-height strip with a thumbnail list between two arrow buttons and passes input
 * there on as signals. Page data goes down: setPages and loadRange hand their arguments to the
 * list view, and setPages also fits the list's minimum width to the number of pages. Input goes
 * up: thumbnail clicks, the list's update signal and arrow clicks leave as the strip's own
 * signals, and turning the page is left to the receiver. markPicture searches the list's model, so
 * it can only find pages that setPages has already put there.
 */
#include "albumbottomwidget.h"

#include "albumlistview.h"
#include "button.h"

#include <QAbstractItemModel>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QScreen>
#include <QSpacerItem>
#include <QVBoxLayout>

AlbumBottomWidget::AlbumBottomWidget(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("AlbumBottomWidget"));
    setMinimumHeight(160);
    setMaximumHeight(160);
    auto *grid = new QGridLayout(this);
    grid->setSpacing(0);
    grid->setContentsMargins(0, 0, 0, 0);
    auto *inner = new QWidget(this);
    inner->setStyleSheet(QStringLiteral("font: 12pt \"微软雅黑\";\nbackground-color: rgb(55, 55, 55);"));
    grid->addWidget(inner, 0, 0);
    auto *column = new QVBoxLayout(inner);
    column->setSpacing(0);
    column->setContentsMargins(0, 0, 0, 0);
    column->addItem(new QSpacerItem(20, 13, QSizePolicy::Minimum, QSizePolicy::Fixed));
    auto *row = new QHBoxLayout;
    row->setSpacing(0);
    row->setContentsMargins(0, 0, 0, 0);
    column->addLayout(row);

    m_btnLeft = new Button(inner);
    m_btnLeft->setObjectName(QStringLiteral("btnLeft"));
    m_listView = new AlbumListView(inner);
    m_listView->setObjectName(QStringLiteral("listView"));
    m_listView->setFrameShape(QFrame::NoFrame);
    m_listView->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_listView->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_btnRight = new Button(inner);
    m_btnRight->setObjectName(QStringLiteral("btnRight"));
    row->addWidget(m_btnLeft);
    // Equal expanding spacers on both sides keep a short list centred between the arrows.
    row->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    row->addWidget(m_listView);
    row->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    row->addWidget(m_btnRight);

    // Stands in when there is no primary screen, so the widths below still come out usable.
    QRect available(0, 0, 1280, 800);
    if (QScreen *screen = QGuiApplication::primaryScreen())
        available = screen->availableGeometry();
    resize(available.width(), 160);
    // The two arrows take 120 of the 130, leaving 10 spare: a 1280-wide screen gives 1150. It is
    // worked out once, so a later change of screen does not alter it.
    m_maxListWidth = available.width() - 130;

    m_btnLeft->setImages(QStringLiteral(":images/left_exit.png"), QStringLiteral(":images/left_press.png"),
                         QStringLiteral(":images/left_press.png"));
    m_btnLeft->setImageCentered();
    // below the strip's top margin of 13 in its 160
    m_btnLeft->setFixedSize(60, 147);
    m_btnRight->setImages(QStringLiteral(":images/right.png"), QStringLiteral(":images/right_press.png"),
                          QStringLiteral(":images/right_press.png"));
    m_btnRight->setImageCentered();
    m_btnRight->setFixedSize(60, 147);

    connect(m_listView, &AlbumListView::clicked, this, &AlbumBottomWidget::sClicked);
    connect(m_listView, &AlbumListView::sUpdateProductList, this, &AlbumBottomWidget::sUpdateProductList);
    connect(m_btnRight, &Button::clicked, this, &AlbumBottomWidget::moveRight);
    connect(m_btnLeft, &Button::clicked, this, &AlbumBottomWidget::moveLeft);
}

void AlbumBottomWidget::setPages(const QVariantList &pages)
{
    m_listView->setPages(pages);
    // Counts 156 per page: 3 pages ask for 468, while 10 would ask for 1560 and are cut to 1150 on
    // a 1280-wide screen. As this is a minimum, a long album without the cap would force the
    // window wider than the screen.
    m_listView->setMinimumWidth(qMin(156 * pages.size(), m_maxListWidth));
}

void AlbumBottomWidget::loadRange(int firstPage, int lastPage)
{
    m_listView->loadRange(firstPage, lastPage);
}

void AlbumBottomWidget::markPicture(int n)
{
    const QAbstractItemModel *model = m_listView->model();
    for (int row = 0; row < model->rowCount(); ++row) {
        const QModelIndex index = model->index(row, 0);
        if (index.data(Qt::UserRole + 1).toInt() == n) {
            m_listView->setCurrentIndex(index);
            m_listView->scrollTo(index);
            return;
        }
    }
    // Clearing the selection leaves the current index alone, so an invalid one is set too;
    // otherwise the previous thumbnail would remain current.
    m_listView->clearSelection();
    m_listView->setCurrentIndex(QModelIndex());
}

void AlbumBottomWidget::moveLeft()
{
    emit sMoveLeft();
}

void AlbumBottomWidget::moveRight()
{
    emit sMoveRight();
}
