/*
 * Builds the room picker dialog and joins its category list, its room list and its buttons. A
 * click on a category makes the view load that category's rooms, and when the view reports the
 * load done the 全选 box is unticked. The picks live in the view, so this class keeps no copy of
 * them. 确定 reads the ids, the names and the room maps back from the view, emits them together and
 * closes. A caller hands in the earlier picks with setSelection and setExtraData, and points the
 * category list at a library with loadData.
 */
#include "roomadddlg.h"

#include "button.h"
#include "catelog.h"
#include "roomaddview.h"
#include "titlebar.h"
#include "vjson.h"
#include "vsetting.h"

#include <QApplication>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QNetworkReply>
#include <QScreen>
#include <QSignalBlocker>
#include <QSpacerItem>
#include <QVBoxLayout>

static void initRoomPickerPictures()
{
    // Registers the compiled-in pictures by hand. Qt needs this where a resource collection is
    // linked from a static library, since the linker may drop its self-registering code. The macro
    // must not be used inside a namespace, hence the plain function at file level.
    Q_INIT_RESOURCE(roompicker);
}

RoomAddDlg::RoomAddDlg(QWidget *parent)
    : ModalDialog(parent)
{
    // A function-local static is initialised once, so the pictures are registered by the first
    // dialog made and later dialogs skip the step.
    static const bool loaded = [] {
        initRoomPickerPictures();
        return true;
    }();
    Q_UNUSED(loaded)
    setupUi();
    setWindowFlags(Qt::FramelessWindowHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint);
    // Runs after setupUi, which has given the dialog its 600 x 400 size. rect().center() is then
    // (299, 199), so on a free area of 1920 x 1040 at the origin, with its centre at (959, 519),
    // the dialog goes to (660, 320). Without a primary screen it is not moved.
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());

    m_title->setDialogMode(1);
    m_title->setTitle(tr("添加图片"));
    m_title->hideHelpButton();
    m_title->hideMinButton();

    m_btnMaterial->setFixedSize(80, 29);
    m_btnMaterial->setImages(QStringLiteral(":/images/yes_exit.png"), QStringLiteral(":/images/yes_enter.png"),
                             QStringLiteral(":/images/yes_press.png"));
    m_btnMaterial->setTextColor(QStringLiteral("white"));
    m_btnMaterial->setText(tr("管理场景"));
    m_btnMaterial->hide();
    m_btnYes->setFixedSize(69, 29);
    m_btnYes->setImages(QStringLiteral(":/images/yes_button.png"), QStringLiteral(":/images/yes_button_press.png"),
                        QStringLiteral(":/images/yes_button_press.png"));
    m_btnYes->setTextColor(QStringLiteral("white"));
    m_btnYes->setText(tr("确定"));
    m_btnNo->setFixedSize(69, 29);
    m_btnNo->setImages(QStringLiteral(":/images/cancel.png"), QStringLiteral(":/images/cancel_press.png"),
                       QStringLiteral(":/images/cancel_press.png"));
    m_btnNo->setText(tr("取消"));

    m_catelog->setType(QStringLiteral("room"));
    m_catelog->hideTitle();
    m_catelog->setFixedWidth(119);

    connect(m_view, &RoomAddView::sLoadDone, this, &RoomAddDlg::loadDone);
    // The state arrives as a number: 0 unticks the rooms in the list, anything else ticks them.
    connect(m_ckbAll, &QCheckBox::stateChanged, m_view, &RoomAddView::setAllSelected);
    connect(m_btnYes, &Button::clicked, this, &RoomAddDlg::yesClick);
    connect(m_btnNo, &Button::clicked, this, &QDialog::close);
    connect(m_btnMaterial, &Button::clicked, this, &RoomAddDlg::enterMaterial);
    connect(m_catelog, &Catelog::clicked, this, &RoomAddDlg::catelogClicked);
    // Signal to signal: a single pick is passed on as it is, and the dialog does not close itself
    // for it.
    connect(m_view, &RoomAddView::sSelectRoom, this, &RoomAddDlg::sSelectRoom);
}

// Creates the widgets the constructor goes on to configure and connect, so it has to run before
// them: until then the member pointers are null.
void RoomAddDlg::setupUi()
{
    // The style sheet's #RoomAddDlg selector matches this object name. Change both together, or
    // the grey background is lost. Selecting by name also keeps the rule off the child widgets.
    setObjectName(QStringLiteral("RoomAddDlg"));
    // it lies in its window: its edges and any row it leaves empty are its
    // own grey, never the page under it
    setStyleSheet(QStringLiteral("#RoomAddDlg{background-color: rgb(194, 194, 194);}"));
    resize(600, 400);
    setMinimumSize(600, 400);
    setWindowTitle(QStringLiteral("Form"));
    auto *column = new QVBoxLayout(this);
    column->setObjectName(QStringLiteral("verticalLayout_2"));
    column->setSpacing(0);
    column->setContentsMargins(3, 0, 3, 3);
    m_title = new TitleBar(this);
    m_title->setObjectName(QStringLiteral("title"));
    m_title->setMinimumSize(600, 25);
    m_title->setMaximumHeight(25);
    column->addWidget(m_title);

    auto *body = new QHBoxLayout;
    body->setObjectName(QStringLiteral("horizontalLayout_2"));
    body->setSpacing(0);
    m_catelog = new Catelog(this);
    m_catelog->setObjectName(QStringLiteral("leftWidget"));
    body->addWidget(m_catelog);
    auto *right = new QVBoxLayout;
    right->setObjectName(QStringLiteral("verticalLayout"));
    right->setSpacing(0);
    // the 全选 row, gone as a whole where one room is chosen
    m_topRow = new QWidget(this);
    m_topRow->setObjectName(QStringLiteral("topRow"));
    auto *top = new QHBoxLayout(m_topRow);
    top->setObjectName(QStringLiteral("topLayout"));
    top->setSpacing(0);
    top->setContentsMargins(0, 0, 0, 0);
    top->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    m_ckbAll = new QCheckBox(tr("全选"), this);
    m_ckbAll->setObjectName(QStringLiteral("m_ckbAll"));
    m_ckbAll->setFixedSize(50, 20);
    m_ckbAll->setStyleSheet(QStringLiteral("font: 75 9pt \"微软雅黑\";color: rgb(197, 197, 197);"));
    top->addWidget(m_ckbAll);
    top->addItem(new QSpacerItem(10, 20, QSizePolicy::Fixed, QSizePolicy::Minimum));
    right->addWidget(m_topRow);
    m_view = new RoomAddView(this);
    m_view->setObjectName(QStringLiteral("m_view"));
    right->addWidget(m_view);
    body->addLayout(right);
    column->addLayout(body);

    // The three buttons are children of this bar, so hiding it in setMultiSelect hides them too,
    // and keyPressEvent relies on that.
    m_lbBottom = new QWidget(this);
    m_lbBottom->setObjectName(QStringLiteral("m_lbBottom"));
    m_lbBottom->setFixedHeight(30);
    m_lbBottom->setStyleSheet(QStringLiteral("background-image: url(:/images/article waist.png);"));
    auto *bar = new QHBoxLayout(m_lbBottom);
    bar->setObjectName(QStringLiteral("horizontalLayout_3"));
    bar->setSpacing(5);
    bar->setContentsMargins(5, 0, 5, 0);
    m_btnMaterial = new Button(m_lbBottom);
    m_btnMaterial->setObjectName(QStringLiteral("btnMaterial"));
    bar->addWidget(m_btnMaterial);
    // The expanding spacer takes up the free width and pushes 确定 and 取消 to the right edge.
    bar->addItem(new QSpacerItem(554, 27, QSizePolicy::Expanding, QSizePolicy::Minimum));
    m_btnYes = new Button(m_lbBottom);
    m_btnYes->setObjectName(QStringLiteral("btnYes"));
    bar->addWidget(m_btnYes);
    m_btnNo = new Button(m_lbBottom);
    m_btnNo->setObjectName(QStringLiteral("btnNo"));
    bar->addWidget(m_btnNo);
    column->addWidget(m_lbBottom);
}

void RoomAddDlg::showEvent(QShowEvent *event)
{
    // placed on the screen when made: inside a window, its middle
    centreInItsWindow();
    ModalDialog::showEvent(event);
    // each opening starts on the chosen category, else the first one, top
    // left; without any, on the rooms
    if (!event->spontaneous()) {
        // Only for an opening by the program. A spontaneous show event comes from the window
        // system, for instance on a restore from the task bar, and must not move the focus the
        // user had.
        QWidget *first = m_catelog->selectedItem();
        const QList<Button *> shown = m_catelog->visibleItems();
        if (!first && !shown.isEmpty())
            first = shown.first();
        (first ? first : static_cast<QWidget *>(m_view))->setFocus(Qt::OtherFocusReason);
    }
}

void RoomAddDlg::keyPressEvent(QKeyEvent *event)
{
    // Return gives 确定 where the dialog has one (a pick of several rooms)
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    // The keypad's Enter carries KeypadModifier, so that bit is masked out and both keys count as
    // plain. With Ctrl, Shift or Alt held the key goes to the base class.
    if (enter && !(event->modifiers() & ~Qt::KeypadModifier)) {
        if (m_btnYes->isVisible() && m_btnYes->isEnabled())
            yesClick();
        // The key ends here even when 确定 is hidden or disabled, so the base class never acts on a
        // plain Return.
        return;
    }
    ModalDialog::keyPressEvent(event);
}

// Points the category list at a library and empties the room list, whose rooms belong to the
// category shown before. The picks stay, because clearRooms touches the model only.
void RoomAddDlg::loadData(const QString &libraryId)
{
    m_catelog->setLibraryId(libraryId);
    m_catelog->refresh();
    m_view->clearRooms();
}

void RoomAddDlg::setCatelogOption()
{
    m_catelog->setLocalMode(true);
}

void RoomAddDlg::setSelection(const QString &ids, const QString &names)
{
    m_view->setSelection(ids, names);
}

// Switches between ticking several rooms and naming one. The view's flag decides what a click
// does; hiding the bottom bar also takes away 确定, and with it the effect of Return.
void RoomAddDlg::setMultiSelect(bool on)
{
    m_lbBottom->setVisible(on);
    m_topRow->setVisible(on);
    m_ckbAll->setVisible(on);
    m_view->setMultiSelect(on);
    if (!on)
        m_title->setTitle(tr("选择场景"));
}

void RoomAddDlg::setExtraData(const QVariantMap &map)
{
    m_view->setExtraData(map);
}

void RoomAddDlg::catelogClicked(const QString &cid)
{
    m_view->loadData(cid);
}

void RoomAddDlg::yesClick()
{
    // Must come before the texts are read: ids "0,5,8" are then sent as "5,8". The map is sent as
    // it is.
    m_view->dropMarkers();
    emit sAddBom(m_view->selectedIdsText(), m_view->selectedNamesText(), m_view->extraData());
    close();
}

void RoomAddDlg::enterMaterial()
{
    emit sShowMaterial();
    close();
}

void RoomAddDlg::loadDone()
{
    // a new category starts unticked; its rooms picked before stay picked
    const QSignalBlocker blocker(m_ckbAll);
    // Without the blocker this would emit stateChanged(0), and setAllSelected would drop each
    // picked room of the category just loaded.
    m_ckbAll->setChecked(false);
}

// Opens the picker's data from a server reply that lists the rooms already chosen. Rooms 3 "A" and
// 9 "B" give the ids "3,9", the names "A,B" and a map with the keys "3" and "9". A null reply
// changes nothing.
void RoomAddDlg::loadRoomDone(QNetworkReply *reply)
{
    if (!reply)
        return;
    bool ok = true;
    const QVariantList rooms = parse(QString::fromUtf8(reply->readAll()), ok).toList();
    QVariantMap map;
    QString ids;
    QString names;
    for (const QVariant &entry : rooms) {
        const QVariantMap room = entry.toMap();
        // Going through int gives the same plain decimal text the view uses for its ids and map
        // keys, whether the reply held a number or a string.
        const QString id = QString::number(room.value(QStringLiteral("id")).toInt());
        map.insert(id, room);
        ids += id + QLatin1Char(',');
        names += room.value(QStringLiteral("name")).toString() + QLatin1Char(',');
    }
    if (!ids.isEmpty()) {
        // Takes off the comma the loop leaves behind the last entry.
        ids.chop(1);
        names.chop(1);
    }
    m_view->setSelection(ids, names);
    m_view->setExtraData(map);
    m_catelog->setLibraryId(Fendal::VSetting().value(QStringLiteral("lid")).toString());
    m_catelog->refresh();
    m_view->clearRooms();
}
