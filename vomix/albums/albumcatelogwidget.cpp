/*
 * Shows the chapters of an album as a column of buttons and lets the user pick, add, edit or
 * delete them through numbered requests. loadData fetches the chapters and fill turns the reply
 * into buttons, which carry the id, name and page range as button data; no other chapter list is
 * kept. m_currentButton is the picked chapter, m_contextButton the one last right-clicked, on
 * which editing and deleting work. All requests share one util, so its id, and for adding and
 * editing the text, must be set before each call. The buttons change only once the reply has been
 * accepted.
 */
#include "albumcatelogwidget.h"

#include "addalbumcatelogdlg.h"
#include "albumbaseutil.h"
#include "albumutilholder.h"
#include "button.h"
#include "confirmdlg.h"
#include "vsetting.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QSpacerItem>
#include <QVBoxLayout>

AlbumCatelogWidget::AlbumCatelogWidget(QWidget *parent)
    : QWidget(parent), m_holder(std::make_unique<AlbumUtilHolder>(2))
{
    setObjectName(QStringLiteral("AlbumCatelogWidget"));
    setFixedWidth(320);
    auto *outer = new QHBoxLayout(this);
    outer->setSpacing(0);
    outer->setContentsMargins(0, 0, 0, 0);
    auto *inner = new QWidget(this);
    inner->setStyleSheet(QStringLiteral("font: 13pt \"微软雅黑\";\nbackground-color: rgb(38, 38, 38);"));
    outer->addWidget(inner);
    auto *column = new QVBoxLayout(inner);
    column->setContentsMargins(0, 0, 0, 0);

    auto *header = new QWidget(inner);
    header->setFixedHeight(70);
    auto *headerRow = new QHBoxLayout(header);
    auto *label = new QLabel(tr("目录"), header);
    label->setAlignment(Qt::AlignCenter);
    label->setStyleSheet(QStringLiteral("color: rgb(255, 255, 255);\nfont: 75 20pt \"微软雅黑\";"));
    headerRow->addWidget(label);
    m_btnAdd = new Button(header);
    m_btnAdd->setObjectName(QStringLiteral("btnAdd"));
    m_btnAdd->setText(tr("+添加"));
    // a link's blue, light enough to read on the panel's near-black
    m_btnAdd->setTextColor(QStringLiteral("#78b4ff"));
    m_btnAdd->setUnderline();
    m_btnAdd->setFixedSize(70, 30);
    headerRow->addWidget(m_btnAdd);
    column->addWidget(header);

    m_chapterLayout = new QVBoxLayout;
    // The expanding spacer takes up the spare height, which keeps the chapters packed at the top.
    m_chapterLayout->setSpacing(0);
    m_spacer = new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding);
    m_chapterLayout->addItem(m_spacer);
    column->addLayout(m_chapterLayout);

    auto *side = new QVBoxLayout;
    side->setContentsMargins(0, 0, 0, 0);
    side->addItem(new QSpacerItem(45, 60, QSizePolicy::Fixed, QSizePolicy::Fixed));
    m_btnCatelog = new Button(this);
    m_btnCatelog->setObjectName(QStringLiteral("btnCatelog"));
    m_btnCatelog->setFixedSize(45, 60);
    m_btnCatelog->setStyleSheet(QStringLiteral("font: 75 16pt \"微软雅黑\";"));
    m_btnCatelog->setText(tr("目\n录"));
    m_btnCatelog->setTextColor(QStringLiteral("white"));
    m_btnCatelog->setFitPending(false);
    m_btnCatelog->setImages(QStringLiteral(":images/right_pull.png"), QStringLiteral(":images/right_pull.png"),
                            QStringLiteral(":images/right_pull.png"));
    m_btnCatelog->setImageCentered();
    side->addWidget(m_btnCatelog);
    side->addStretch();
    outer->addLayout(side);

    // The actions belong to the panel and are used again in each context menu, so they are
    // connected just once, here.
    m_deleteAction = new QAction(tr("删除"), this);
    m_editAction = new QAction(tr("编辑"), this);
    m_addAction = new QAction(tr("添加"), this);
    connect(m_btnAdd, &Button::clicked, this, &AlbumCatelogWidget::addClicked);
    connect(m_addAction, &QAction::triggered, this, &AlbumCatelogWidget::addClicked);
    connect(m_deleteAction, &QAction::triggered, this, &AlbumCatelogWidget::deleteClicked);
    connect(m_editAction, &QAction::triggered, this, &AlbumCatelogWidget::editClicked);
    connect(m_btnCatelog, &Button::clicked, this, &AlbumCatelogWidget::showCatelogWidget);
}

// Runs before QWidget deletes its children. A deleted button also leaves its parent's child list,
// so one that the layout has given a parent is not deleted twice.
AlbumCatelogWidget::~AlbumCatelogWidget()
{
    // the chapter buttons have no parent of their own
    qDeleteAll(m_chapterButtons);
}

// Pads the first page to three characters so that names line up as far as the font allows: "5"
// becomes "  5", while "1234" stays whole because nothing is cut off.
QString AlbumCatelogWidget::chapterCaption(const QString &firstPage, const QString &name)
{
    return QStringLiteral("    ") + firstPage.rightJustified(3, QLatin1Char(' ')) + QStringLiteral("    ") + name;
}

// The request depends on m_readOnly, so setReadOnly has to be called before this to have an effect
// on it.
void AlbumCatelogWidget::loadData(const QString &albumId)
{
    m_albumId = albumId;
    m_holder->util()->setId(albumId);
    fill(m_holder->request(m_readOnly ? 104 : 100));
}

// Replaces all buttons with those from a reply in which "#" separates records and "&" their
// fields. "7&Intro&1&4#8&End&5&9" gives two chapters, the first with id 7 and pages 1 to 4. An
// empty reply leaves the column empty.
void AlbumCatelogWidget::fill(const QString &text)
{
    for (Button *button : qAsConst(m_chapterButtons)) {
        m_chapterLayout->removeWidget(button);
        button->close();
        delete button;
    }
    m_chapterButtons.clear();
    // Both pointers may refer to buttons just deleted. With no chapter picked, the page getters
    // return -1 until the next click.
    m_currentButton = nullptr;
    m_contextButton = nullptr;
    const QStringList records = text.split(QLatin1Char('#'), Qt::SkipEmptyParts);
    for (const QString &record : records) {
        const QStringList parts = record.split(QLatin1Char('&'));
        QString id, name, first, last;
        if (parts.size() == 4) {
            id = parts.at(0);
            name = parts.at(1);
            first = parts.at(2);
            last = parts.at(3);
        }
        Button *button = appendChapter(id, name, first, last);
        button->setImages(QString(), QStringLiteral(":images/yes.jpg"), QStringLiteral(":images/yes.jpg"));
    }
}

Button *AlbumCatelogWidget::appendChapter(const QString &id, const QString &name, const QString &first,
                                          const QString &last)
{
    auto *button = new Button;
    button->setFixedSize(288, 40);
    button->setMouseTracking(true);
    button->setTextColor(QStringLiteral("white"));
    button->setTextIndent(0);
    // The id is set only here, since an edit changes the other values but keeps the chapter's id.
    button->setData(ChapterId, id);
    setChapterValues(button, name, first, last);
    // The button is the sender, so its deletion ends the connection and the captured pointer is
    // not used afterwards.
    connect(button, &Button::clicked, this, [this, button] { catelogClicked(button); });
    m_chapterButtons.append(button);
    // the spacer stays last
    m_chapterLayout->removeItem(m_spacer);
    m_chapterLayout->addWidget(button);
    m_chapterLayout->addItem(m_spacer);
    return button;
}

// Keeps the stored values and the caption in step for new and edited chapters alike. The last page
// is not part of the caption and lives only in the button data.
void AlbumCatelogWidget::setChapterValues(Button *button, const QString &name, const QString &first,
                                          const QString &last)
{
    button->setData(FirstPage, first);
    button->setData(LastPage, last);
    button->setData(ChapterName, name);
    button->setText(chapterCaption(first, name));
}

// Only stores the number; addClicked and editClicked pass it to their dialog when they open it, so
// a dialog already open keeps the old one.
void AlbumCatelogWidget::setPageCount(int count)
{
    m_pageCount = count;
}

// Works in one direction. Besides hiding the add button it makes contextMenuEvent return early,
// which closes the other way to the changes.
void AlbumCatelogWidget::setReadOnly()
{
    m_readOnly = true;
    m_btnAdd->hide();
}

// Gives -1 when no chapter is picked; a stored page that is not a number reads as 0.
int AlbumCatelogWidget::currentFirstPage() const
{
    return m_currentButton ? m_currentButton->data(FirstPage).toInt() : -1;
}

int AlbumCatelogWidget::currentLastPage() const
{
    return m_currentButton ? m_currentButton->data(LastPage).toInt() : -1;
}

// Repaints the picked chapter in the panel's own background colour and forgets it, without
// emitting a signal.
void AlbumCatelogWidget::clearChoice()
{
    if (m_currentButton)
        m_currentButton->setBackgroundColor(QStringLiteral("rgb(38, 38, 38)"));
    m_currentButton = nullptr;
}

void AlbumCatelogWidget::showError(const QString &text)
{
    ConfirmDlg dialog(window());
    dialog.setTitle(tr("提示"));
    dialog.setText(text);
    dialog.exec();
}

void AlbumCatelogWidget::addClicked()
{
    // the add button too: signed in offline a chapter would go to no one
    if (!Fendal::VSetting().hasNetwork()) {
        showError(tr("离线模式下无法修改，请连接服务器后再试"));
        return;
    }
    AddAlbumCatelogDlg dialog(parentWidget());
    dialog.setPageCount(m_pageCount);
    // The connection ends with the dialog on the stack, so reopening it does not make addCatelog
    // run twice for one entry.
    connect(&dialog, &AddAlbumCatelogDlg::sAddCatelog, this, &AlbumCatelogWidget::addCatelog);
    dialog.exec();
}

void AlbumCatelogWidget::addCatelog(QString info)
{
    // Editing and deleting leave a chapter id in the same util, so the album id must be set again
    // before request 101.
    m_holder->util()->setId(m_albumId);
    m_holder->util()->setStrOther(info);
    const QString reply = m_holder->request(101);
    bool ok = false;
    // an empty reply is a time-out: no chapter without an id
    if (reply.toLongLong(&ok) <= 0 || !ok) {
        showError(tr("添加出错！"));
        return;
    }
    // Field 0 is not used here; name, first and last page are fields 1 to 3, and value() gives an
    // empty string for a missing one. With reply "12", "0&Intro&1&4" becomes chapter 12 with pages
    // 1 to 4, added at the end whatever its first page.
    const QStringList parts = info.split(QLatin1Char('&'));
    appendChapter(reply, parts.value(1), parts.value(2), parts.value(3));
}

void AlbumCatelogWidget::editClicked()
{
    if (!m_contextButton)
        return;
    AddAlbumCatelogDlg dialog(parentWidget());
    dialog.setPageCount(m_pageCount);
    dialog.setValues({ m_contextButton->data(ChapterName).toString(), m_contextButton->data(FirstPage).toString(),
                       m_contextButton->data(LastPage).toString() });
    connect(&dialog, &AddAlbumCatelogDlg::sAddCatelog, this, &AlbumCatelogWidget::editCatelog);
    dialog.exec();
}

void AlbumCatelogWidget::editCatelog(QString info)
{
    const QPointer<Button> button = m_contextButton;
    if (!button)
        return;
    // Here the util needs the chapter's id, whereas adding sends the album's.
    m_holder->util()->setId(button->data(ChapterId).toString());
    m_holder->util()->setStrOther(info);
    const QString reply = m_holder->request(102);
    if (reply != QLatin1String("yes")) {
        showError(tr("添加出错！"));
        return;
    }
    // The guarded pointer turns null if the button was deleted in the meantime, so it is checked
    // again before the new values are written.
    if (!button)
        return;
    const QStringList parts = info.split(QLatin1Char('&'));
    setChapterValues(button, parts.value(1), parts.value(2), parts.value(3));
}

void AlbumCatelogWidget::deleteClicked()
{
    const QPointer<Button> button = m_contextButton;
    if (!button)
        return;
    ConfirmDlg confirm(window());
    confirm.setTitle(tr("确认删除"));
    confirm.setText(tr("删除后，该操作将无法恢复，确认？"));
    // The question runs its own event loop, in which the chapters can be reloaded; an accepted
    // answer therefore counts only if the button still exists.
    if (confirm.exec() != QDialog::Accepted || !button)
        return;
    m_holder->util()->setId(button->data(ChapterId).toString());
    if (m_holder->request(103) != QLatin1String("yes")) {
        showError(tr("删除出错！"));
        return;
    }
    if (!button)
        return;
    m_chapterLayout->removeWidget(button);
    m_chapterButtons.removeOne(button);
    delete button.data();
    m_contextButton = nullptr;
    m_currentButton = nullptr;
}

void AlbumCatelogWidget::contextMenuEvent(QContextMenuEvent *event)
{
    if (m_readOnly)
        return;
    QMenu menu;
    for (Button *button : qAsConst(m_chapterButtons)) {
        // The button's rectangle is mapped into the panel's coordinates, in which event->pos() is
        // given. A click beside the chapters finds none, and the menu then offers only adding.
        if (QRect(button->mapTo(this, QPoint(0, 0)), button->size()).contains(event->pos())) {
            m_contextButton = button;
            menu.addAction(m_editAction);
            menu.addAction(m_deleteAction);
            break;
        }
    }
    menu.addAction(m_addAction);
    // signed in offline a change would go to no one: greyed, and saying so
    const bool reachable = Fendal::VSetting().hasNetwork();
    // Set on each opening, because the actions outlive the menu and would otherwise stay greyed
    // after the network is back.
    for (QAction *edit : {m_editAction, m_deleteAction, m_addAction})
        edit->setEnabled(reachable);
    if (!reachable) {
        menu.addSeparator();
        menu.addAction(tr("离线模式下无法修改，请连接服务器后再试"))->setEnabled(false);
    }
    menu.exec(event->globalPos());
}

void AlbumCatelogWidget::catelogClicked(Button *button)
{
    button->setBackgroundColor(QColor(QStringLiteral("blue")));
    // The ids are compared so that a second click on the picked chapter does not take away the
    // blue it was just given. The signal below is emitted for such a repeated click as well.
    if (m_currentButton && m_currentButton->data(ChapterId) != button->data(ChapterId))
        m_currentButton->setBackgroundColor(QStringLiteral("rgb(38, 38, 38)"));
    m_currentButton = button;
    emit sCatelogClicked(button->data(FirstPage).toInt(), button->data(LastPage).toInt());
}

void AlbumCatelogWidget::mousePressEvent(QMouseEvent *event)
{
    // A chapter button leaves its press to the panel; only a press below
    // the chapters goes on to the viewer, which closes the panel. The rows
    // are counted where they lie: a fixed row height let presses on all
    // but the first chapter through, closing the panel for some picks.
    int chaptersEnd = 38;
    for (const Button *button : qAsConst(m_chapterButtons)) {
        if (button->isVisible())
            chaptersEnd = qMax(chaptersEnd, button->mapTo(this, QPoint(0, button->height())).y());
    }
    // QWidget's handler ignores the press, which makes Qt offer it to the parent; without that
    // call it stays accepted and ends here. If the last visible chapter ends at 150, a press at
    // 149 stays and one at 150 goes on.
    if (event->pos().y() >= chaptersEnd)
        QWidget::mousePressEvent(event);
}

// Flips between open and closed and only announces the new state; the panel does not move or
// resize itself. The tab is hidden while open, so closing takes a call from elsewhere, and each
// call must match a real change or m_expanded no longer agrees with what is shown.
void AlbumCatelogWidget::showCatelogWidget()
{
    m_expanded = !m_expanded;
    if (m_expanded) {
        m_btnCatelog->hide();
        emit sShowCatelog();
    } else {
        m_btnCatelog->show();
        emit sHideCatelog();
    }
}
