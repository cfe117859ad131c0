/*
 * Builds the batch page change screen: a title bar over an AlbumChangePageView, with the button
 * clicks passed on to that view. The view holds the state that decides what happens here: the
 * saved flag, the edit mode and the picked ids. Back and Escape both go through closeCurrentDlg,
 * which asks first when the order is unsaved. Tagging runs from changeTag, which opens a picker,
 * to changeTagDone, which merges and stores the tags page by page. A window closed by any of these
 * routes emits sClose.
 */
#include "albumchangepagedlg.h"

#include "albumaddpage.h"
#include "albumbaseutil.h"
#include "albumchangepageview.h"
#include "albumrequest.h"
#include "backonescape.h"
#include "button.h"
#include "vcommand.h"
#include "warndlg.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

namespace {

const char OrangeStyle[] = "border: no border;\nbackground-color: "
                           "#ff4400;\nborder-radius: 5px;\ncolor: white;";
const char GreyStyle[] = "border: 2px solid rgb(240, 240, 240);\nborder-radius: 5px;\ncolor: "
                         "rgb(130, 130, 130);";

QPushButton *makeButton(QWidget *parent, const char *name, const QString &text, int width, const char *style)
{
    auto *button = new QPushButton(text, parent);
    button->setObjectName(QLatin1String(name));
    button->setFixedSize(width, 40);
    button->setStyleSheet(QLatin1String(style));
    return button;
}

} // namespace

AlbumChangePageDlg::AlbumChangePageDlg(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("AlbumChangePageDlg"));
    // primaryScreen() is null when no display is attached; the geometry is then left as it was.
    if (QScreen *screen = QGuiApplication::primaryScreen())
        setGeometry(screen->availableGeometry());
    // A QWidget subclass does not paint a style sheet background by itself; without this attribute
    // the grey below would not show.
    setAttribute(Qt::WA_StyledBackground, true);
    // The selector matches the object name set above and keeps the grey off the child widgets;
    // change both together.
    setStyleSheet(QStringLiteral("#AlbumChangePageDlg{background-color:rgb(240,240,240)}"));

    auto *layout = new QVBoxLayout(this);
    layout->setSpacing(0);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *titleWidget = new QWidget(this);
    titleWidget->setObjectName(QStringLiteral("titleWidget"));
    titleWidget->setAttribute(Qt::WA_StyledBackground, true);
    titleWidget->setFixedHeight(60);
    titleWidget->setStyleSheet(QStringLiteral("#titleWidget{background-color:rgb(255,255,255)}"));
    auto *row = new QHBoxLayout(titleWidget);
    m_btnBack = new Button(titleWidget);
    m_btnBack->setObjectName(QStringLiteral("btnBack"));
    m_btnBack->setFixedSize(40, 40);
    m_btnBack->setImages(QStringLiteral(":images/left_press.png"), QStringLiteral(":images/left_press.png"),
                         QStringLiteral(":images/left_press.png"));
    m_lblTitle = new QLabel(tr("批量变更"), titleWidget);
    m_lblTitle->setObjectName(QStringLiteral("lblTitle"));
    m_lblTitle->setStyleSheet(QStringLiteral("background-color: transparent;color: black;font-size: 16px;"));
    QFont font(QStringLiteral("微软雅黑"));
    font.setPointSize(16);
    m_lblTitle->setFont(font);
    m_btnBatchSign = makeButton(titleWidget, "btn_batchSign", tr("添加标签"), 90, OrangeStyle);
    m_btnCancelBatchSign = makeButton(titleWidget, "btn_cancelBatchSign", tr("取消"), 90, GreyStyle);
    m_btnEdit = makeButton(titleWidget, "btn_edit", tr("批量添加标签"), 110, GreyStyle);
    m_btnCancel = makeButton(titleWidget, "btn_cancel", tr("取消变更"), 90, GreyStyle);
    m_btnYes = makeButton(titleWidget, "btn_yes", tr("保存变更"), 90, OrangeStyle);
    row->addWidget(m_btnBack);
    row->addWidget(m_lblTitle);
    row->addStretch();
    for (QPushButton *button : { m_btnBatchSign, m_btnCancelBatchSign, m_btnEdit, m_btnCancel, m_btnYes })
        row->addWidget(button);
    layout->addWidget(titleWidget);

    m_view = new AlbumChangePageView(this);
    m_view->setObjectName(QStringLiteral("view"));
    m_view->setStyleSheet(QStringLiteral("background-color:rgb(240,240,240)"));
    layout->addWidget(m_view);

    connect(m_btnBack, &Button::clicked, this, &AlbumChangePageDlg::closeCurrentDlg);
    BackOnEscape::install(this, [this] { closeCurrentDlg(); });
    // Qt runs the slots of one signal in the order they were connected. The mode has to flip
    // first, since hide() then reads the new mode to choose the buttons.
    for (QPushButton *button : { m_btnEdit, m_btnCancelBatchSign }) {
        connect(button, &QPushButton::clicked, m_view, &AlbumChangePageView::startORcancelEditMode);
        connect(button, &QPushButton::clicked, this, &AlbumChangePageDlg::hide);
    }
    connect(m_btnBatchSign, &QPushButton::clicked, this, &AlbumChangePageDlg::changeTag);
    connect(m_btnCancel, &QPushButton::clicked, this, &AlbumChangePageDlg::on_btn_cancel_clicked);
    connect(m_btnYes, &QPushButton::clicked, this, &AlbumChangePageDlg::on_btn_yes_clicked);
    hide();
}

// The picker's parent is window(), which can be an ancestor that outlives this widget, so it is
// removed here. The QPointer is null if that window has already deleted it.
AlbumChangePageDlg::~AlbumChangePageDlg()
{
    if (m_tagPicker)
        m_tagPicker->deleteLater();
}

void AlbumChangePageDlg::loadPages(const QString &albumId)
{
    m_view->loadPages(albumId);
}

// Does not hide the widget: it stands in front of QWidget::hide() and swaps the title buttons to
// fit the view's mode. Edit mode shows the two tag buttons, normal mode the other three. A call
// through a QWidget pointer still reaches the Qt version, as neither is virtual.
void AlbumChangePageDlg::hide()
{
    const bool edit = m_view->isEditMode();
    m_btnBatchSign->setVisible(edit);
    m_btnCancelBatchSign->setVisible(edit);
    m_btnEdit->setVisible(!edit);
    m_btnCancel->setVisible(!edit);
    m_btnYes->setVisible(!edit);
}

// The result is not needed here: the view reports success or failure itself, and the screen stays
// open either way.
void AlbumChangePageDlg::on_btn_yes_clicked()
{
    m_view->savePageIndexChange();
}

// Drops the moves by loading the album again, which numbers the cards afresh from 1 in the order
// of the reply.
void AlbumChangePageDlg::on_btn_cancel_clicked()
{
    m_view->setSaved(true);
    m_view->loadPages(m_view->albumId());
}

// Returns false with the window still open when the save failed, so that closeCurrentDlg stops
// there and leaves the mode alone.
bool AlbumChangePageDlg::saveEdit()
{
    // an order the service did not take stays on screen, said by the view
    if (!m_view->savePageIndexChange())
        return false;
    close();
    return true;
}

// The view is not touched: the moved order and its unsaved mark remain until the next loadPages.
void AlbumChangePageDlg::notSaveEdit()
{
    close();
}

// Closes at once when the order is saved. Otherwise the answer decides: save closes only if the
// save succeeded, drop closes without saving, and anything else returns with the order and the
// edit mode unchanged.
void AlbumChangePageDlg::closeCurrentDlg()
{
    if (m_view->isSaved()) {
        close();
    } else {
        QMessageBox box(this);
        box.setText(tr("是否保存画册页码的修改?"));
        QPushButton *save = box.addButton(tr("保存"), QMessageBox::AcceptRole);
        QPushButton *drop = box.addButton(tr("不保存"), QMessageBox::NoRole);
        // Escape is the way back to the editor, not 不保存: the order typed
        // stays
        QPushButton *stay = box.addButton(tr("取消"), QMessageBox::RejectRole);
        box.setEscapeButton(stay);
        box.exec();
        if (box.clickedButton() == save) {
            if (!saveEdit())
                return;
        } else if (box.clickedButton() == drop) {
            notSaveEdit();
        } else {
            return;
        }
    }
    // Reached only after close(). The call is a toggle, so without the check it would switch edit
    // mode on; leaving the mode also clears the picked ids.
    if (m_view->isEditMode()) {
        m_view->startORcancelEditMode();
        hide();
    }
}

// Tags are compared as exact text. The closing comma of "5,7," splits into an empty last entry,
// which stays in the list and makes the double comma; the empty entry of "3,5," is then found
// already present and not added again. With "5,7" and an empty current list the result is "5,7,,".
QString AlbumChangePageDlg::mergeTags(const QString &chosen, const QString &current)
{
    QStringList merged = chosen.split(QLatin1Char(','));
    const QStringList have = current.split(QLatin1Char(','));
    for (const QString &tag : have) {
        if (!merged.contains(tag))
            merged.append(tag);
    }
    return merged.join(QLatin1Char(',')) + QLatin1Char(',');
}

void AlbumChangePageDlg::changeTag()
{
    if (m_view->pickedIds().isEmpty()) {
        WarnDlg dialog(window());
        dialog.setTitle(tr("错误"));
        dialog.setText(tr("您没有选择图片\n请先选择图片"));
        dialog.exec();
        return;
    }
    // Each call starts with a fresh picker; deleting through a null QPointer does nothing.
    delete m_tagPicker;
    // a window of its own kept above this window, and gone with it
    m_tagPicker = new AlbumAddPage(window());
    // The Qt::Window flag makes it a top-level window although it has a parent.
    m_tagPicker->setWindowFlags(m_tagPicker->windowFlags() | Qt::Window);
    m_tagPicker->setSelectionMode(true);
    connect(m_tagPicker, &AlbumAddPage::sSave, this, &AlbumChangePageDlg::changeTagDone, Qt::UniqueConnection);
    m_tagPicker->loadTagTypes();
    // it has said why it could not read the tags: there is nothing to choose from
    if (!m_tagPicker->tagsRead()) {
        // Cleared at once, because deleteLater leaves the object alive until the event loop runs
        // and tagPicker() would still return it.
        m_tagPicker->deleteLater();
        m_tagPicker = nullptr;
        return;
    }
    if (QScreen *screen = QGuiApplication::primaryScreen())
        m_tagPicker->move(screen->availableGeometry().center() - m_tagPicker->rect().center());
    m_tagPicker->show();
}

// Reads each picked page's tags, merges the chosen ones in and stores the result, one page at a
// time. There is no rollback: pages stored before a failure keep their new tags.
void AlbumChangePageDlg::changeTagDone(QString, QString tagIds)
{
    // the ids picked when the picker was answered, whatever changes meanwhile
    const QStringList ids = m_view->pickedIds();
    const QString endpoint = QLatin1String(Lissar::AlbumEndpoint);
    QString said;
    for (const QString &id : ids) {
        const QString pageId = QString::number(id.toInt());
        QString failure;
        // a page whose tags could not be read is left as it is: stored
        // without them, its own tags would be lost
        const QString current = AlbumRequest::run(
                endpoint, Fendal::VCommand(QStringLiteral("load_album_tag")).add(QStringLiteral("id"), pageId), &failure);
        QString reply;
        if (failure.isEmpty()) {
            reply = AlbumRequest::run(endpoint,
                                      Fendal::VCommand(QStringLiteral("update_album_tag"))
                                              .add(QStringLiteral("id"), pageId)
                                              .add(QStringLiteral("tagids"), mergeTags(tagIds, current)),
                                      &failure);
        }
        // Success needs both an empty failure and the reply "yes". Any other reply counts as a
        // refusal of this page only, and the loop goes on. With pages 4, 5 and 6 picked and 5
        // refused, 4 and 6 are still stored.
        if (failure.isEmpty() && reply == QLatin1String("yes"))
            continue;
        // Only the first problem is kept for the message; later ones do not replace it.
        if (said.isEmpty())
            said = tr("更新标签失败：%1").arg(AlbumRequest::why(failure, reply));
        // the service is away: the other pages would only wait as long
        if (!failure.isEmpty())
            break;
    }
    if (!said.isEmpty()) {
        // the pages and the tags stay picked for another try (a page stored
        // already takes the same tags again); said over the picker, which
        // is a window of its own above this one
        if (m_tagPicker && m_tagPicker->isVisible())
            m_tagPicker->refuseSave(said);
        else
            QMessageBox::warning(this, tr("提示"), said, QMessageBox::Ok);
        return;
    }
    m_view->clearPickedIds();
    // The picked ids live outside the model, so clearing them sends no change signal that would
    // repaint the cards.
    m_view->viewport()->update();
    // the notice lies inside this window: the picker above it goes first
    if (m_tagPicker)
        m_tagPicker->hide();
    WarnDlg dialog(window());
    dialog.setTitle(tr("成功"));
    dialog.setText(tr("批量添加标签成功！"));
    dialog.hideCancelButton();
    dialog.exec();
}

void AlbumChangePageDlg::closeEvent(QCloseEvent *event)
{
    QWidget::closeEvent(event);
    emit sClose();
}
