/*
 * Lets the user choose colours from a thumbnail view that is filled either by a catalogue click or
 * by a search, and hands the choice over by signal. The view owns the selection; the dialog itself
 * remembers only the last clicked catalogue, so that an empty search can return to it. A caller
 * can preset the selection with setIds and receives the result through sAddColor, while cancelling
 * closes without that signal.
 */
#include "coloradddlg.h"

#include "button.h"
#include "catelog.h"
#include "coloraddview.h"
#include "materialresources.h"
#include "titlebar.h"

#include <QApplication>
#include <QCheckBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QScreen>
#include <QSpacerItem>
#include <QVBoxLayout>

ColorAddDlg::ColorAddDlg(QWidget *parent)
    : QDialog(parent)
{
    // Stays ahead of the widgets, whose image paths resolve only once the resources are
    // registered.
    MaterialResources::ensureLoaded();
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint);
    setFixedSize(600, 400);

    m_title = new TitleBar(this);
    m_title->setObjectName(QStringLiteral("title"));
    m_title->setFixedSize(600, 25);
    m_title->setTitle(tr("添加图片"));

    m_catelog = new Catelog(this);
    m_catelog->setObjectName(QStringLiteral("catelog"));
    m_chkSelectAll = new QCheckBox(tr("全选"), this);
    m_chkSelectAll->setObjectName(QStringLiteral("chkSelectAll"));
    m_lineEdit = new QLineEdit(this);
    m_lineEdit->setObjectName(QStringLiteral("lineEdit"));
    m_lineEdit->setPlaceholderText(tr("请输入搜索内容"));
    m_btnSearch = new Button(this);
    m_btnSearch->setObjectName(QStringLiteral("btnSearch"));
    m_btnSearch->setText(tr("搜索"));
    m_btnSearch->setImages(QStringLiteral(":/images/yes_button.png"), QStringLiteral(":/images/yes_button_press.png"),
                           QStringLiteral(":/images/yes_button_press.png"));
    auto *bar = new QHBoxLayout;
    bar->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    bar->addWidget(m_chkSelectAll);
    bar->addWidget(m_lineEdit);
    bar->addWidget(m_btnSearch);
    // Created without a parent; it becomes a child of the dialog when its layouts are added to the
    // outer one below.
    m_view = new ColorAddView;
    m_view->setObjectName(QStringLiteral("m_view"));
    m_view->setStyleSheet(QStringLiteral("background-color: rgb(194, 194, 194);"));
    auto *column = new QVBoxLayout;
    column->addLayout(bar);
    column->addWidget(m_view);
    auto *row = new QHBoxLayout;
    row->addWidget(m_catelog);
    row->addLayout(column);

    m_lbBottom = new QLabel(this);
    m_lbBottom->setObjectName(QStringLiteral("m_lbBottom"));
    m_lbBottom->setFixedSize(600, 31);
    m_lbBottom->setStyleSheet(QStringLiteral("background-image: url(:/images/article waist.png);"));
    m_btnYes = new Button(m_lbBottom);
    m_btnYes->setObjectName(QStringLiteral("btnYes"));
    m_btnNo = new Button(m_lbBottom);
    m_btnNo->setObjectName(QStringLiteral("btnNo"));
    const QFont font(QStringLiteral("微软雅黑"), 10);
    m_btnYes->setFixedSize(65, 27);
    m_btnYes->setImages(QStringLiteral(":images/yes_exit.png"), QStringLiteral(":images/yes_enter.png"),
                        QStringLiteral(":images/yes_press.png"));
    m_btnYes->setTextColor(QStringLiteral("white"));
    m_btnYes->setFont(font);
    m_btnYes->setText(tr("确定"));
    m_btnNo->setFixedSize(65, 27);
    m_btnNo->setImages(QStringLiteral(":images/no_exit.png"), QStringLiteral(":images/no_enter.png"),
                       QStringLiteral(":images/no_press.png"));
    m_btnNo->setTextColor(QStringLiteral("black"));
    m_btnNo->setFont(font);
    m_btnNo->setText(tr("取消"));
    auto *bottom = new QHBoxLayout(m_lbBottom);
    bottom->setSpacing(0);
    bottom->setContentsMargins(0, 2, 0, 2);
    // The right-aligned cell takes up the spare width, which pushes both buttons to the right end
    // of the strip.
    bottom->addWidget(m_btnYes, 0, Qt::AlignRight | Qt::AlignVCenter);
    bottom->addSpacing(10);
    bottom->addWidget(m_btnNo);
    bottom->addSpacing(5);

    auto *outer = new QVBoxLayout(this);
    outer->setSpacing(0);
    outer->setContentsMargins(3, 0, 3, 3);
    outer->addWidget(m_title);
    outer->addLayout(row);
    outer->addWidget(m_lbBottom);

    // Both centres are subtracted to get the top-left corner. On a free area of 1920x1040 at the
    // origin, (959,519) minus (299,199) gives (660,320). This relies on the fixed size set above.
    if (QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    m_title->setDialogMode(1);
    m_title->hideHelpButton();
    m_title->hideMinButton();

    connect(m_btnYes, &Button::clicked, this, &ColorAddDlg::yesClick);
    connect(m_btnNo, &Button::clicked, this, &QWidget::close);
    connect(m_btnSearch, &Button::clicked, this, &ColorAddDlg::doSearch);
    // Uses clicked, which setChecked() does not emit, so clearing the box from code leaves the
    // view's selection alone.
    connect(m_chkSelectAll, &QCheckBox::clicked, this, &ColorAddDlg::doSelectAll);
    connect(m_lineEdit, &QLineEdit::returnPressed, this, &ColorAddDlg::doSearch);
    connect(m_catelog, &Catelog::clicked, this, &ColorAddDlg::catelogClicked);

    // Comes after the connections, so whatever the catalogue reports during this first load
    // already reaches catelogClicked.
    m_catelog->setType(QStringLiteral("color"));
    m_catelog->refresh();
}

void ColorAddDlg::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // each opening starts in the search field, not on the catalogue's list
    if (!event->spontaneous())
        m_lineEdit->setFocus(Qt::OtherFocusReason);
}

void ColorAddDlg::keyPressEvent(QKeyEvent *event)
{
    // Return gives 确定, except in the search field, where it searches
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    // Enter on the number pad carries KeypadModifier, which is masked out here so that it counts
    // as plain Enter. With Ctrl, Shift or Alt held, the key goes on to QDialog.
    if (enter && !(event->modifiers() & ~Qt::KeypadModifier)) {
        if (QApplication::focusWidget() != m_lineEdit && m_btnYes->isEnabled())
            yesClick();
        // Plain Enter ends here even when nothing was confirmed. QLineEdit passes the key on after
        // returnPressed, and QDialog would otherwise answer it by clicking a default button.
        return;
    }
    QDialog::keyPressEvent(event);
}

void ColorAddDlg::refreshCatalogue()
{
    m_catelog->refresh();
}

// Presets the view's selection. The select-all box is cleared as well, since its tick from an
// earlier use would not describe the new ids.
void ColorAddDlg::setIds(const QString &ids)
{
    m_view->setIds(ids);
    m_chkSelectAll->setChecked(false);
}

void ColorAddDlg::catelogClicked(QString cid)
{
    // Remembered for doSearch, which comes back to this catalogue when the search field is empty.
    m_cid = cid;
    m_view->clearItems();
    m_view->loadData(cid, QString());
}

void ColorAddDlg::doSearch()
{
    const QString key = m_lineEdit->text();
    // An empty field means leaving the search: the last clicked catalogue is loaded again, with an
    // empty id if none was clicked yet. A real search passes the key without a catalogue id and
    // leaves m_cid as it was.
    if (key.isEmpty()) {
        catelogClicked(m_cid);
        return;
    }
    m_view->loadData(QString(), key);
}

void ColorAddDlg::doSelectAll()
{
    // By the time clicked arrives the box already shows its new state, so this applies that state
    // to the view.
    m_view->setAllSelected(m_chkSelectAll->checkState() != Qt::Unchecked);
}

void ColorAddDlg::yesClick()
{
    // The selection is sent before closing, and also when it is empty, so receivers must cope with
    // empty ids and names.
    emit sAddColor(m_view->selectedIds(), m_view->selectedName());
    close();
}
