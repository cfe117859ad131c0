/*
 * Shows a gallery of folders and photos up to three levels deep, and a shared-case screen built
 * from one server answer. A change such as a move or a delete runs from a slot to the server, and
 * after a yes into the local store, from which loadData draws the level again. Answers compare the
 * folder they were sent from with m_currentFoldId before they touch the marks. Uploads go in
 * tagged batches: first the files, then one record for each stored file. For shared cases,
 * m_requester remembers which view an edit has to be written back to.
 */
#include "caseloadwdt.h"

#include "casecheckwdt.h"
#include "caseeditdlg.h"
#include "caseeditdlgutil.h"
#include "casefullwdt.h"
#include "caseimageviewer.h"
#include "caseloadview.h"
#include "caseloadwdtutil.h"
#include "caselocalstore.h"
#include "caseonewdt.h"
#include "clientcaseview.h"
#include "casereplies.h"
#include "dlgchangestatus.h"
#include "dlgmovegallery.h"
#include "dlgneweditfold.h"
#include "dlgneweditimg.h"
#include "editionconfig.h"
#include "factorycaseview.h"
#include "filechooser.h"
#include "filefilter.h"
#include "photomanager.h"
#include "plaintext.h"
#include "publicfunc.h"
#include "sendguard.h"
#include "systembuffer.h"
#include "uploadthread.h"
#include "vcommand.h"
#include "vdatabase.h"
#include "vjson.h"
#include "vnetwork.h"
#include "vreply.h"
#include "vsetting.h"
#include "waitcursor.h"
#include "waitdlg.h"
#include "warndlg.h"

#include <QApplication>
#include <QDateTime>
#include <QDebug>
#include <QDesktopWidget>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QNetworkReply>
#include <QPushButton>
#include <QScrollArea>
#include <QSortFilterProxyModel>
#include <QTimer>
#include <QUuid>
#include <QVBoxLayout>

using CaseReplies::formBody;
using CaseReplies::isYes;
using Fendal::VCommand;
using Fendal::VNetwork;
using Fendal::VReply;
using Fendal::VSetting;

namespace {

// These names serve as object names, as keys of m_buttons and as keys of the looks table in
// buildForm. A name added here without an entry there gives a button with neither caption nor
// style.
const char *const kBarButtons[] = { "moveGalleryButton", "uploadImageButton", "changeStatus_btn",
                                    "selectAllButton",   "confirmButton",     "cancelDeleteButton",
                                    "newForderButton",   "eidtButton" };

QString buttonStyle(const QString &border, const QString &text, const QString &background)
{
    return QStringLiteral("QPushButton{width:85px;height:36px;border-radius:3px;border:%1;color:%2;"
                          "background-color:%3;}")
            .arg(border, text, background);
}

// Ids as the server and the tables take them: integers only, each once.
QStringList checkedIds(const QStringList &ids)
{
    QStringList checked;
    for (const QString &id : ids) {
        const int value = CaseLocalStore::idOf(id);
        // What is kept is rewritten from its number, so two spellings of one id fall together, and
        // the order of first appearance stays.
        if (value != 0 && !checked.contains(QString::number(value)))
            checked.append(QString::number(value));
    }
    return checked;
}

// A null reply reads as empty text instead of being dereferenced. readAll drains the reply, so a
// handler calls this once and keeps the result.
QString replyText(QNetworkReply *reply)
{
    return reply ? QString::fromUtf8(reply->readAll()) : QString();
}

// The gallery's dialogs lie over its whole window, as children of that
// window; they go with the gallery.
void dropWith(QObject *gallery, QWidget *dialog)
{
    // The dialog is also the context of this connection: if the window destroys it before the
    // gallery goes, the connection ends with it and the lambda never meets a dead pointer. It is
    // hidden first because deleteLater waits for the event loop.
    QObject::connect(gallery, &QObject::destroyed, dialog, [dialog] {
        dialog->hide();
        dialog->deleteLater();
    });
}

} // namespace

// The order of the steps counts. buildForm makes the buttons and the layout, initViews puts the
// grid into that layout, and initConnections needs the buttons, the grid, m_editUtil and
// m_uploadThread to exist already.
CaseLoadWdt::CaseLoadWdt(QWidget *parent)
    : QWidget(parent)
{
    m_levelTitles[0] = tr("共享画册");
    buildForm();
    m_uploadThread = UploadThread::getInstance();
    m_editUtil = new CaseEditDlgUtil(this);
    // Kept out of sight, since it serves here only to send the save requests of an upload.
    m_editUtil->hide();
    setWindowFlags(windowFlags() | Qt::FramelessWindowHint);
    // Screen -1 is the default screen. Its free area replaces the 1180 by 636 that buildForm has
    // set.
    setGeometry(QApplication::desktop()->availableGeometry(-1));
    initViews();
    initConnections();
}

CaseLoadWdt::~CaseLoadWdt() = default;

// A name that is not in the map gives null, and the callers use the result unchecked, so they may
// pass only names that buildForm has inserted.
QPushButton *CaseLoadWdt::button(const QString &objectName) const
{
    return m_buttons.value(objectName);
}

// Builds the page by hand: a scroll area around a contents widget, whose m_layout starts with the
// button bar. The grid and the case cards are added to that same layout later and so scroll along
// with the bar.
void CaseLoadWdt::buildForm()
{
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("CaseLoadWdt"));
    resize(1180, 636);
    setAutoFillBackground(true);
    setWindowTitle(QStringLiteral("Form"));
    auto *verticalLayout = new QVBoxLayout(this);
    verticalLayout->setSpacing(0);
    verticalLayout->setContentsMargins(0, 0, 0, 0);
    auto *horizontalLayout3 = new QHBoxLayout;
    horizontalLayout3->setSpacing(0);
    verticalLayout->addLayout(horizontalLayout3);
    auto *scrollArea = new QScrollArea(this);
    scrollArea->setObjectName(QStringLiteral("scrollArea"));
    scrollArea->setFrameShape(QFrame::NoFrame);
    // Lets the contents follow the size of the viewport; otherwise the scroll area would leave
    // them at a size of their own.
    scrollArea->setWidgetResizable(true);
    horizontalLayout3->addWidget(scrollArea);
    auto *contents = new QWidget;
    contents->setObjectName(QStringLiteral("scrollAreaWidgetContents"));
    contents->setGeometry(0, 0, 1178, 634);
    contents->setAutoFillBackground(true);
    scrollArea->setWidget(contents);
    m_layout = new QVBoxLayout(contents);
    m_layout->setObjectName(QStringLiteral("layout"));
    m_layout->setSpacing(0);
    m_layout->setContentsMargins(0, 0, 0, 0);

    auto *bar = new QWidget(contents);
    bar->setObjectName(QStringLiteral("horzontalLayout"));
    bar->setMinimumHeight(65);
    QFont barFont;
    barFont.setFamily(QStringLiteral("宋体"));
    bar->setFont(barFont);
    bar->setStyleSheet(QStringLiteral("background-color:white;"));
    auto *barLayout = new QHBoxLayout(bar);
    barLayout->addSpacerItem(new QSpacerItem(20, 20, QSizePolicy::Minimum, QSizePolicy::Minimum));
    QFont yahei(QStringLiteral("微软雅黑"), 10);
    const QString crumbStyle = QStringLiteral("background-color:white; background-position: center; "
                                              "border:0px sold white; color:rgb(255, 68, 0)");
    // These two go into m_buttons but are not in kBarButtons, so updateToolButtons leaves them
    // alone and updateBreadcrumb alone decides when they show.
    for (const char *name : { "backBtn", "backBtn2" }) {
        auto *crumb = new QPushButton(bar);
        crumb->setObjectName(QLatin1String(name));
        crumb->setFont(yahei);
        crumb->setStyleSheet(crumbStyle);
        crumb->setCursor(Qt::PointingHandCursor);
        barLayout->addWidget(crumb);
        crumb->raise();
        m_buttons.insert(QLatin1String(name), crumb);
    }
    m_buttons.value(QStringLiteral("backBtn"))->setFlat(true);
    m_buttons.value(QStringLiteral("backBtn"))->setAutoFillBackground(false);
    m_label2 = new QLabel(bar);
    m_label2->setObjectName(QStringLiteral("label_2"));
    m_label2->setFont(yahei);
    // a grey still dark enough to read on the white bar
    m_label2->setStyleSheet(QStringLiteral("color:rgb(102,102,102);"));
    barLayout->addWidget(m_label2);
    m_label2->raise();
    barLayout->addSpacerItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    auto *buttons = new QHBoxLayout;
    buttons->setObjectName(QStringLiteral("horizontalLayout"));
    barLayout->addLayout(buttons);
    barLayout->addSpacerItem(new QSpacerItem(20, 20, QSizePolicy::Preferred, QSizePolicy::Minimum));

    const QString blue = buttonStyle(QStringLiteral("1px solid rgb(52,153,255)"), QStringLiteral("rgb(255,255,255)"),
                                     QStringLiteral("rgb(52,153,255)"));
    const QString orange = buttonStyle(QStringLiteral("1px solid rgb(255,68,0)"), QStringLiteral("rgb(255,255,255)"),
                                       QStringLiteral("rgb(255,68,0)"));
    const QString white = buttonStyle(QStringLiteral("1px solid #DEDEDE"), QStringLiteral("rgb(106,106,106)"),
                                      QStringLiteral("white"));
    // Style and caption for each name in kBarButtons. eidtButton has an empty caption because its
    // face comes from the background image in its style.
    const QMap<QString, QPair<QString, QString>> looks = {
        { QStringLiteral("moveGalleryButton"), { blue, tr("移动图片") } },
        { QStringLiteral("uploadImageButton"), { blue, tr("上传图片") } },
        { QStringLiteral("changeStatus_btn"), { blue, tr("更改状态") } },
        { QStringLiteral("selectAllButton"), { blue, tr("全选") } },
        { QStringLiteral("confirmButton"), { orange, tr("删 除") } },
        { QStringLiteral("cancelDeleteButton"), { white, tr("取 消") } },
        { QStringLiteral("newForderButton"), { orange, tr("新建文件夹") } },
        { QStringLiteral("eidtButton"),
          { QStringLiteral("QPushButton{background-image:url(:/images/btn3.png);background-repeat:no-repeat;"
                           "width:82px;height:36px;border:none;}"),
            QString() } },
    };
    // The order of the array is the order in the bar, as each button is appended to the same row.
    // Hidden buttons take no room there, so the visible ones close up.
    for (const char *name : kBarButtons) {
        const QString objectName = QLatin1String(name);
        auto *button = new QPushButton(looks.value(objectName).second, bar);
        button->setObjectName(objectName);
        button->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
        button->setMaximumHeight(36);
        button->setFont(QFont(QStringLiteral("微软雅黑"), objectName == QLatin1String("eidtButton") ? 11 : 10));
        button->setStyleSheet(looks.value(objectName).first);
        button->setAutoDefault(false);
        buttons->addWidget(button);
        m_buttons.insert(objectName, button);
    }
    m_layout->addWidget(bar);
    // Has to stay the last item of the layout: initViews takes out whatever is last to make room
    // for the grid.
    m_layout->addSpacerItem(new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding));
}

void CaseLoadWdt::initViews()
{
    // Read once and kept. It later decides whether setupOtherCase groups by city or by client
    // name, and it is passed to the init of each card.
    m_isDealer = !VSetting().isFactory();
    // the grid takes the spacer's place behind the bar
    if (QLayoutItem *spacer = m_layout->takeAt(m_layout->count() - 1))
        delete spacer;
    m_caseView = new FactoryCaseView(this);
    m_caseView->setObjectName(QStringLiteral("caseView"));
    m_layout->addWidget(m_caseView);

    // Belongs to no layout. It lies over the page as a child of the window, and updateCaption
    // gives it its place and width.
    m_captionLabel = new QLabel(this);
    m_captionLabel->setObjectName(QStringLiteral("captionLabel"));
    m_captionLabel->setFont(QFont(tr("微软雅黑"), 11));
    m_captionLabel->setStyleSheet(QStringLiteral("color:rgb(106,106,106);"));
    m_captionLabel->setFixedHeight(45);
    m_captionLabel->setAlignment(Qt::Alignment(133));

    m_uploadDoneLabel = new QLabel(this);
    m_uploadDoneLabel->setObjectName(QStringLiteral("uploadDoneLabel"));
    m_uploadDoneLabel->setFixedSize(300, 100);
    m_uploadDoneLabel->setAlignment(Qt::AlignCenter);
    m_uploadDoneLabel->setStyleSheet(
            QStringLiteral("background-color: rgba(0,0,0,80);border-radius: 10px;font: 20px;color: white;"));
    m_uploadDoneLabel->hide();
}

// Runs after initViews because it connects the grid. Dialogs made on demand are connected where
// they are created, and only then, so opening one again does not make a slot run twice.
void CaseLoadWdt::initConnections()
{
    connect(m_caseView, &CaseLoadView::imageClicked, this, &CaseLoadWdt::onImageClicked);
    connect(m_caseView, &CaseLoadView::foldClicked, this, &CaseLoadWdt::onFoldClicked);
    connect(m_caseView, &CaseLoadView::refreshed, this, &CaseLoadWdt::onRefreshed);
    connect(m_caseView, &CaseLoadView::renameClicked, this, &CaseLoadWdt::onRenameFoldClicked);
    connect(m_caseView, &CaseLoadView::renameImgClicked, this, &CaseLoadWdt::onRenameImgClicked);
    connect(button(QStringLiteral("changeStatus_btn")), &QPushButton::clicked, this,
            &CaseLoadWdt::getBatchChangeStatus);
    connect(button(QStringLiteral("backBtn")), &QPushButton::clicked, this, &CaseLoadWdt::onBackClicked);
    connect(button(QStringLiteral("backBtn2")), &QPushButton::clicked, this, &CaseLoadWdt::onBack2Clicked);
    connect(button(QStringLiteral("newForderButton")), &QPushButton::clicked, this, &CaseLoadWdt::onNewFoldClicked);
    connect(button(QStringLiteral("moveGalleryButton")), &QPushButton::clicked, this,
            &CaseLoadWdt::onMoveGalleryButton);
    connect(button(QStringLiteral("uploadImageButton")), &QPushButton::clicked, this,
            &CaseLoadWdt::onUploadImageClicked);
    connect(button(QStringLiteral("eidtButton")), &QPushButton::clicked, this, &CaseLoadWdt::onEditClicked);
    connect(button(QStringLiteral("cancelDeleteButton")), &QPushButton::clicked, this,
            &CaseLoadWdt::onCancelDeleteClicked);
    connect(button(QStringLiteral("confirmButton")), &QPushButton::clicked, this,
            &CaseLoadWdt::onConfirmDeleteClicked);
    connect(button(QStringLiteral("selectAllButton")), &QPushButton::clicked, this, &CaseLoadWdt::onSelectAllClicked);
    connect(m_editUtil, &CaseEditDlgUtil::sSaveDoneFor, this, &CaseLoadWdt::onSaveDone);
    // only the batches this window handed over: other screens use the queue too
    connect(m_uploadThread, &UploadThread::sBatchOver, this, &CaseLoadWdt::onUploadBatchOver);
    // The grid names itself as requester here, while the lists and cards arrive through doEdit,
    // which asks sender() for it.
    connect(m_caseView, &CaseLoadView::sEdit, this,
            [this](const QVariantMap &caseMap) { openEditor(m_caseView, false, caseMap); });
    connect(m_caseView, &CaseLoadView::sDeleteOne, this, &CaseLoadWdt::doDelete);
    connect(m_caseView, &CaseLoadView::sShowMore, this, &CaseLoadWdt::showMyCase);
    connect(m_caseView, &CaseLoadView::sShowFull, this, &CaseLoadWdt::showFullCase);
    // the shared-case answer, whoever sends its request
    m_loadUtil = new CaseLoadWdtUtil(this);
    m_loadUtil->hide();
    connect(m_loadUtil, &CaseLoadWdtUtil::sLoadDataDone, this, &CaseLoadWdt::loadDataDone);
}

// Made anew for each call over the shared database handle, so no store object has to be kept or
// renewed in this class.
CaseLocalStore CaseLoadWdt::store() const
{
    return CaseLocalStore(Fendal::VDataBase::getInstance()->getDataBase());
}

// ---- local store

QVariantMap CaseLoadWdt::getCaseDetailByFid(int fid) const
{
    // The viewer is asked for at each read rather than kept, so a reload works with the one
    // current at that moment.
    return store().caseDetailByFid(fid, CaseLocalStore::currentViewer());
}

// Gives the same number as countFoldImages below: both hand their map to one function of the
// store, so a change to the counting reaches both.
int CaseLoadWdt::getFoldListImageCount(const QVariantMap &fold) const
{
    return CaseLocalStore::countFoldImages(fold);
}

int CaseLoadWdt::countFoldImages(const QVariantMap &tree) const
{
    return CaseLocalStore::countFoldImages(tree);
}

QVariantMap CaseLoadWdt::getFirstImageInFold(const QVariantMap &fold) const
{
    return CaseLocalStore::firstImageInFold(fold);
}

QVariantList CaseLoadWdt::getCaseCatelogList(int fid) const
{
    return store().caseCatelogList(fid);
}

QString CaseLoadWdt::getSubFoldIds(const QString &ids) const
{
    return store().subFoldIds(ids);
}

bool CaseLoadWdt::deleteLocal(const QStringList &foldIds, const QStringList &imageIds) const
{
    return store().deleteLocal(foldIds, imageIds);
}

bool CaseLoadWdt::moveLocalCase(const QStringList &imageIds, int target) const
{
    return store().moveLocalCase(imageIds, target);
}

// ---- levels and the bar

void CaseLoadWdt::loadData(int id, int level)
{
    loadData(id, level, QString());
}

// The one way to show a folder. It records the folder under its level, reads the contents from the
// local store and draws breadcrumb, caption, buttons and grid from them. No server is asked, so a
// change becomes visible only once it has been written to the store. The title is kept as given,
// an empty one included.
void CaseLoadWdt::loadData(int id, int level, const QString &levelTitle)
{
    WaitCursor wait;
    m_uploadDoneLabel->setText(tr("上传成功"));
    m_uploadDoneLabel->hide();
    // A reload of the same folder at the same level skips this and so keeps the select mode, the
    // marks and the open dialogs.
    if (id != m_currentFoldId || level != m_level) {
        // the marks belong to the folder left: nothing marked there may act on this one
        leaveSelection();
        // These two dialogs act on marked photos, so they close together with the marks. The
        // dialogs for names work on an id of their own and stay open.
        if (m_changeStatusDlg)
            m_changeStatusDlg->hide();
        if (m_moveGalleryDlg)
            m_moveGalleryDlg->hide();
    }
    QVariantMap record;
    record.insert(QStringLiteral("id"), id);
    record.insert(QStringLiteral("level"), level);
    record.insert(QStringLiteral("levelTitle"), levelTitle);
    // One record per level, the latest wins: after folder 12 and then folder 15 at level 2,
    // onBack2Clicked leads to 15. Records of deeper levels stay until they are overwritten.
    m_levels.insert(QString::number(level), record);
    m_currentFoldId = id;
    m_caseData = getCaseDetailByFid(id);
    qDebug() << "fold size = " << m_caseData.value(QStringLiteral("fold")).toList().size();
    qDebug() << "image size = " << m_caseData.value(QStringLiteral("image")).toList().size();
    m_level = level;
    // Level 1 is kept at index 0 and level 3 at index 2. Any other level has no title, and
    // updateBreadcrumb shows nothing for it.
    if (level >= 1 && level <= 3)
        m_levelTitles[level - 1] = levelTitle;
    // Between them these three read m_level, m_levelTitles, m_caseData and m_selectMode, so they
    // have to follow all the assignments above.
    updateBreadcrumb();
    updateCaption();
    updateToolButtons();
    m_caseView->setLevel(level);
    m_caseView->clearItems();
    m_caseView->setBufferKey(QStringLiteral("0"));
    m_caseView->setData(m_caseData);
}

// Opens the record of the current level again, to show what has changed in the store. Since folder
// and level stay the same, loadData does not end the select mode; a caller that wants it ended
// calls leaveSelection first. Without a record the conversions give folder 0 at level 0, which has
// no breadcrumb and no bar buttons.
void CaseLoadWdt::reloadLevel()
{
    const QVariantMap record = m_levels.value(QString::number(m_level)).toMap();
    loadData(record.value(QStringLiteral("id")).toInt(), record.value(QStringLiteral("level")).toInt(),
             record.value(QStringLiteral("levelTitle")).toString());
}

// Works out the bar from m_level and m_selectMode alone, so it has to run after either changes.
// While selecting, level 1 offers cancel and delete, and levels 2 and 3 add move, status and
// select all. While browsing, new folder is offered at levels 1 and 2 and upload at levels 2 and
// 3, so level 3 gets no folders below it.
void CaseLoadWdt::updateToolButtons()
{
    for (const char *name : kBarButtons)
        button(QLatin1String(name))->hide();
    // Each rebuild of the bar starts select-all afresh, so the first press after it marks the rows
    // instead of unmarking them.
    m_selectAll = true;
    button(QStringLiteral("selectAllButton"))->setText(tr("全选"));
    QStringList shown;
    if (m_level == 1) {
        shown = m_selectMode ? QStringList{ "cancelDeleteButton", "confirmButton" }
                             : QStringList{ "newForderButton", "eidtButton" };
    } else if (m_level == 2 || m_level == 3) {
        if (m_selectMode)
            shown = QStringList{ "moveGalleryButton", "cancelDeleteButton", "confirmButton", "changeStatus_btn",
                                 "selectAllButton" };
        else if (m_level == 2)
            shown = QStringList{ "newForderButton", "eidtButton", "uploadImageButton" };
        else
            shown = QStringList{ "eidtButton", "uploadImageButton" };
    }
    for (const QString &name : qAsConst(shown))
        button(name)->show();
}

// Titles A, B and C read "A / B" at level 2 and "A / B / C" at level 3. The last part is a plain
// label for the place shown, and the parts before it are buttons that lead back. Level 1 shows
// none of them.
void CaseLoadWdt::updateBreadcrumb()
{
    QPushButton *back = button(QStringLiteral("backBtn"));
    QPushButton *back2 = button(QStringLiteral("backBtn2"));
    back->hide();
    back2->hide();
    m_label2->hide();
    if (m_level == 1) {
        back->setText(QString());
        back2->setText(QString());
        m_label2->clear();
    } else if (m_level == 2) {
        back->setText(m_levelTitles[0]);
        back2->setText(QString());
        // Folder names are typed in by users, and a QLabel in its default format takes text that
        // looks like markup as rich text, so the name does not go through setText here.
        PlainText::show(m_label2, QStringLiteral(" / ") + m_levelTitles[1]);
        back->show();
        m_label2->show();
    } else if (m_level == 3) {
        back->setText(m_levelTitles[0]);
        back2->setText(QStringLiteral(" / ") + m_levelTitles[1]);
        PlainText::show(m_label2, QStringLiteral(" / ") + m_levelTitles[2]);
        back->show();
        back2->show();
        m_label2->show();
    }
    back->setCursor(Qt::PointingHandCursor);
    back2->setCursor(Qt::PointingHandCursor);
}

void CaseLoadWdt::updateCaption()
{
    const QString title = m_level >= 1 && m_level <= 3 ? m_levelTitles[m_level - 1] : QString();
    const QString text = title + QStringLiteral(" ( %1 ) ").arg(countFoldImages(m_caseData));
    PlainText::show(m_captionLabel, text);
    // Centres a span of 200, whatever the width of the text: on a desktop 1920 wide the label
    // starts at (1920 - 200) / 2 = 860.
    m_captionLabel->move((QApplication::desktop()->availableGeometry().width() - 200) / 2, 10);
    // Measured with the same family and size that initViews gave the label. If the two part, the
    // fixed width no longer fits the text.
    m_captionLabel->setFixedWidth(QFontMetrics(QFont(QStringLiteral("微软雅黑"), 11)).horizontalAdvance(text));
    // The label overlaps the bar without being laid out with it, so it has to be put on top.
    m_captionLabel->raise();
}

// Serves level 2 and level 3 alike and opens the folder that level 1 showed last. As the level
// changes, loadData ends a selection on the way.
void CaseLoadWdt::onBackClicked()
{
    const QVariantMap record = m_levels.value(QStringLiteral("1")).toMap();
    loadData(record.value(QStringLiteral("id")).toInt(), record.value(QStringLiteral("level")).toInt(),
             record.value(QStringLiteral("levelTitle")).toString());
}

// Shown at level 3 only; it returns to the level 2 folder that m_levels recorded on the way down.
void CaseLoadWdt::onBack2Clicked()
{
    const QVariantMap record = m_levels.value(QStringLiteral("2")).toMap();
    loadData(record.value(QStringLiteral("id")).toInt(), record.value(QStringLiteral("level")).toInt(),
             record.value(QStringLiteral("levelTitle")).toString());
}

void CaseLoadWdt::onFoldClicked(int id, int level, const QString &levelTitle)
{
    loadData(id, level, levelTitle);
}

void CaseLoadWdt::hideWaitDlg()
{
    if (m_waitDlg)
        m_waitDlg->hide();
}

// One dialog is made on first use and then reused for each notice, with its text and place set
// anew.
void CaseLoadWdt::showNotice(const QString &text)
{
    if (!m_waitDlg)
        m_waitDlg = new WaitDlg(this);
    m_waitDlg->setText(text);
    // The size has to follow the new text before the notice is centred: one of 200 by 60 on a page
    // of 1180 by 636 goes to 490, 288.
    m_waitDlg->adjustSize();
    m_waitDlg->move((width() - m_waitDlg->width()) / 2, (height() - m_waitDlg->height()) / 2);
    m_waitDlg->show();
    m_waitDlg->raise();
    // Bound to this object, so the timer does nothing if the gallery is gone before the second is
    // over.
    QTimer::singleShot(1000, this, &CaseLoadWdt::hideWaitDlg);
}

// Does not touch the bar, so updateToolButtons has to follow. The callers see to that by going on
// to load a level.
void CaseLoadWdt::leaveSelection()
{
    m_selectMode = false;
    m_caseView->setEditMode(false);
    m_caseView->clearSelectedIndexes();
    m_tmpSelectedImages.clear();
}

// ---- visibility and moving

void CaseLoadWdt::getBatchChangeStatus()
{
    // The marks are noted now because the dialog is opened with show and does not block: they may
    // change before onSendCaseHide gets its answer from the user.
    m_tmpSelectedImages = m_caseView->selectedImages();
    qDebug() << "tmpSelectedImages = " << m_tmpSelectedImages;
    if (m_tmpSelectedImages.isEmpty()) {
        WarnDlg warn(window());
        warn.setTitle(tr("错误"));
        warn.setText(tr("您没有选择图片\n请重新选择"));
        warn.exec();
        return;
    }
    // Made on first use and kept. The status is set to Public only this once, so a later opening
    // is not put back to it here.
    if (!m_changeStatusDlg) {
        m_changeStatusDlg = new DlgChangeStatus(window());
        dropWith(this, m_changeStatusDlg);
        m_changeStatusDlg->setStatus(DlgChangeStatus::Public);
        connect(m_changeStatusDlg, &DlgChangeStatus::sendCaseHide, this, &CaseLoadWdt::onSendCaseHide);
    }
    m_changeStatusDlg->show();
    m_changeStatusDlg->raise();
}

// The server is changed first and the local rows only after a yes, so a refusal leaves tables and
// grid as they were. Ids, value and folder are captured for the handler, because the user may go
// elsewhere before the answer comes.
void CaseLoadWdt::onSendCaseHide(int isHide)
{
    // the photos marked when the dialog opened that are still marked now
    QStringList marked;
    // With 4, 7 and 9 marked at the opening, and 7 unmarked and 11 added since, only 4 and 9 are
    // sent.
    for (const QString &id : qAsConst(m_tmpSelectedImages)) {
        if (m_caseView->selectedImages().contains(id))
            marked.append(id);
    }
    const QStringList ids = checkedIds(marked);
    if (ids.isEmpty())
        return;
    QPushButton *control = button(QStringLiteral("changeStatus_btn"));
    // A refusal means that a request of this button is still out, and this press is dropped. Once
    // begin has agreed, no path may return before endWith, or the button would stay claimed.
    if (!SendGuard::begin(control))
        return;
    QVariantMap body;
    body.insert(QStringLiteral("ids"), ids.join(QLatin1Char(',')));
    body.insert(QStringLiteral("hide"), isHide);
    QByteArray data = formBody(body);
    QNetworkReply *reply =
            VNetwork::getInstance(QStringLiteral("case"))->postData(QStringLiteral("&cmd=batch_update_case_hide"), data);
    const int foldId = m_currentFoldId;
    VReply::onFinished(reply, this, [this, ids, isHide, foldId](QNetworkReply *ended) {
        const QString content = replyText(ended);
        if (!isYes(content)) {
            qDebug() << "server update error = " << content;
            return;
        }
        // Comes before the folder check: the server has changed these photos whatever is on screen
        // by now, and the tables have to agree with it.
        store().setHide(ids, isHide);
        if (foldId != m_currentFoldId)
            return; // another folder is shown by now
        // Only the marks go. m_selectMode is left on, so the reload comes up with the selection
        // buttons and the user can mark the next photos.
        m_tmpSelectedImages.clear();
        m_caseView->clearSelectedIndexes();
        m_caseView->viewport()->update();
        reloadLevel();
    });
    SendGuard::endWith(control, reply);
}

// The form for a single photo. It keeps the order of onSendCaseHide, server, then tables, then
// screen, but leaves the user's marks alone, since the id came as an argument and not from them.
void CaseLoadWdt::onSendCaseIdAndHide(int id, int isHide)
{
    if (id == 0)
        return;
    // the bar's visibility button stands for this change too: one on its way at a time
    QPushButton *control = button(QStringLiteral("changeStatus_btn"));
    if (!SendGuard::begin(control))
        return;
    QVariantMap body;
    body.insert(QStringLiteral("id"), id);
    body.insert(QStringLiteral("hide"), isHide);
    QByteArray data = formBody(body);
    QNetworkReply *reply =
            VNetwork::getInstance(QStringLiteral("case"))->postData(QStringLiteral("&cmd=update_case_hide"), data);
    const int foldId = m_currentFoldId;
    VReply::onFinished(reply, this, [this, id, isHide, foldId](QNetworkReply *ended) {
        const QString content = replyText(ended);
        if (!isYes(content)) {
            qDebug() << "server update error = " << content;
            return;
        }
        store().setHide({ QString::number(id) }, isHide);
        if (foldId == m_currentFoldId)
            reloadLevel();
    });
    SendGuard::endWith(control, reply);
}

// Only opens the chooser. The request is sent by onCaseCatelogClicked, which reads the marks
// again, so what moves is what is marked when a folder is picked.
void CaseLoadWdt::onMoveGalleryButton(bool checked)
{
    Q_UNUSED(checked)
    const QStringList ids = m_caseView->selectedImages();
    qDebug() << "selectedImageIds = " << ids;
    if (ids.isEmpty())
        return;
    // Read anew at each opening, so folders added or renamed since the last one are offered under
    // their present names.
    const QVariantList folders = getCaseCatelogList(0);
    if (!m_moveGalleryDlg) {
        m_moveGalleryDlg = new DlgMoveGallery(window());
        dropWith(this, m_moveGalleryDlg);
        connect(m_moveGalleryDlg, &DlgMoveGallery::caseCatelogClicked, this, &CaseLoadWdt::onCaseCatelogClicked);
    }
    m_moveGalleryDlg->setCaseCatelogList(folders);
    m_moveGalleryDlg->show();
    m_moveGalleryDlg->raise();
}

void CaseLoadWdt::onCaseCatelogClicked(int caseCatelogId)
{
    const QStringList ids = checkedIds(m_caseView->selectedImages());
    qDebug() << "caseCatelogId = " << caseCatelogId << "selectedImageIds = " << ids;
    // Folder 0 is not accepted as a target, and without a usable id there is nothing to move.
    if (caseCatelogId == 0 || ids.isEmpty())
        return;
    QPushButton *control = button(QStringLiteral("moveGalleryButton"));
    if (!SendGuard::begin(control))
        return;
    QVariantMap body;
    // The ids go in as a list here, whereas batch_update_case_hide takes them as one text: 4 and 9
    // are "4,9" there.
    body.insert(QStringLiteral("case_id_list"), ids);
    body.insert(QStringLiteral("case_catelog_id"), caseCatelogId);
    QByteArray data = formBody(body);
    QNetworkReply *reply = VNetwork::getInstance(QStringLiteral("case"))->postData(QStringLiteral("&cmd=move_case"), data);
    const int foldId = m_currentFoldId;
    VReply::onFinished(reply, this, [this, ids, caseCatelogId, foldId](QNetworkReply *ended) {
        const QString content = replyText(ended);
        qDebug() << "content = " << content;
        if (!isYes(content)) {
            qDebug() << "move case error = " << content;
            return;
        }
        // The order of the two tests matters. With the folder check first, a user who has gone
        // elsewhere would keep the moved photos in their old folder in the local tables.
        if (!moveLocalCase(ids, caseCatelogId) || foldId != m_currentFoldId)
            return;
        // Needed before the reload, which on its own would keep the select mode for the same
        // folder.
        leaveSelection();
        showNotice(tr("移动成功"));
        reloadLevel();
    });
    SendGuard::endWith(control, reply);
}

// ---- folders and names

QString CaseLoadWdt::areaText()
{
    // The text is used as it comes, an empty one included: as the area of a new folder and as the
    // city of uploaded photos.
    return VNetwork::getInstance(QStringLiteral("main-dolmu"))->runCmd(QStringLiteral("?r=user/getPhysicsAddr"));
}

// Shares its dialog with onRenameFoldClicked. A fold id of 0 stands for a new folder, and
// onSendFoldName reads it back to choose between adding and renaming. Status, id and name are all
// set at each opening, as the dialog may still hold those of a rename.
void CaseLoadWdt::onNewFoldClicked()
{
    if (!m_newEditFoldDlg) {
        m_newEditFoldDlg = new DlgNewEditFold(window());
        dropWith(this, m_newEditFoldDlg);
        connect(m_newEditFoldDlg, &DlgNewEditFold::sendFoldIdAndName, this, &CaseLoadWdt::onSendFoldName);
    }
    m_newEditFoldDlg->setStatus(DlgNewEditFold::NewFold);
    m_newEditFoldDlg->setFoldId(0);
    m_newEditFoldDlg->setFoldName(QString());
    m_newEditFoldDlg->show();
    m_newEditFoldDlg->raise();
}

void CaseLoadWdt::onRenameFoldClicked(int id, const QString &name)
{
    // Whichever of the two slots runs first creates and connects the dialog; the other then finds
    // it ready. The creation has to stay the same in both.
    if (!m_newEditFoldDlg) {
        m_newEditFoldDlg = new DlgNewEditFold(window());
        dropWith(this, m_newEditFoldDlg);
        connect(m_newEditFoldDlg, &DlgNewEditFold::sendFoldIdAndName, this, &CaseLoadWdt::onSendFoldName);
    }
    m_newEditFoldDlg->setStatus(DlgNewEditFold::EditFold);
    m_newEditFoldDlg->setFoldId(id);
    m_newEditFoldDlg->setFoldName(name);
    m_newEditFoldDlg->show();
    m_newEditFoldDlg->raise();
}

void CaseLoadWdt::onRenameImgClicked(int id, const QString &name)
{
    if (!m_newEditImgDlg) {
        m_newEditImgDlg = new DLgNewEditImg(window());
        dropWith(this, m_newEditImgDlg);
        connect(m_newEditImgDlg, &DLgNewEditImg::sendImgIdAndName, this, &CaseLoadWdt::onSendImgName);
    }
    m_newEditImgDlg->setStatus(DLgNewEditImg::EditImg);
    m_newEditImgDlg->setImgId(id);
    m_newEditImgDlg->setImgName(name);
    m_newEditImgDlg->show();
    m_newEditImgDlg->raise();
}

// The id tells the two uses apart: 0 adds a folder below the current one, anything else renames
// that folder. Folders of the older catalogue have negative ids here, so the test is for 0 and not
// for a positive number.
void CaseLoadWdt::onSendFoldName(int id, const QString &name)
{
    if (name.isEmpty())
        return;
    // The guard is held by the dialog, since the signal that leads here comes from it and no
    // single bar button stands for both uses.
    QObject *control = m_newEditFoldDlg;
    if (!SendGuard::begin(control))
        return;
    VNetwork *network = VNetwork::getInstance(QStringLiteral("case"));
    QNetworkReply *reply = nullptr;
    if (id != 0) {
        reply = network->getData(VCommand(QStringLiteral("rename_case_catelog"))
                                         .add(QStringLiteral("id"), id)
                                         .add(QStringLiteral("name"), name),
                                 false, false);
        VReply::onFinished(reply, this, [this, id, name](QNetworkReply *ended) {
            const QString content = replyText(ended);
            if (!isYes(content)) {
                qDebug() << "server update error = " << content;
                return;
            }
            store().renameFold(id, name);
            // Draws the level shown by now, which need not be the one where the rename began.
            reloadLevel();
        });
    } else {
        // Kept for the handler: when the answer comes another folder may be open, and the sign of
        // this parent decides how the answer is read.
        const int parent = m_currentFoldId;
        VSetting setting;
        const QString area = areaText();
        reply = network->getData(VCommand(QStringLiteral("add_case_catelog"))
                                         .add(QStringLiteral("name"), name)
                                         .add(QStringLiteral("clientName"), setting.value(QStringLiteral("nickname")))
                                         .add(QStringLiteral("id"), -1)
                                         .add(QStringLiteral("lId"), 0)
                                         .add(QStringLiteral("fId"), parent)
                                         .add(QStringLiteral("area"), area)
                                         .add(QStringLiteral("clientId"), setting.value(QStringLiteral("client_id"))),
                                 false, false);
        VReply::onFinished(reply, this, [this, parent](QNetworkReply *ended) {
            bool ok = false;
            const QVariantMap answer = ::parse(replyText(ended), ok).toMap();
            // a folder inside the older catalogue comes with its key names and positive ids
            const bool older = parent < 0;
            // A missing key comes out as empty text, so the row gets all its columns even from a
            // sparse answer.
            auto text = [&answer](const char *key) { return answer.value(QLatin1String(key)).toString(); };
            const int id = CaseLocalStore::idOf(answer.value(QStringLiteral("id")));
            const int fid = CaseLocalStore::idOf(answer.value(older ? QStringLiteral("f_id") : QStringLiteral("fId")));
            // The ids are checked as the server sends them, before a sign is put on: the folder
            // needs a positive one, while 0 is allowed for its parent.
            if (!ok || id <= 0 || fid < 0) {
                qDebug() << "insert into data error: no folder in the answer";
            } else {
                QVariantMap row;
                // Under parent -5 an answer with id 31 and f_id 5 is stored as -31 under -5; under
                // parent 5 an answer with id 31 and fId 5 is stored as it is. The sign keeps the
                // ids of the two catalogues apart in one table.
                row.insert(QStringLiteral("id"), older ? -id : id);
                row.insert(QStringLiteral("fId"), older ? -fid : fid);
                row.insert(QStringLiteral("priority"), text("priority"));
                row.insert(QStringLiteral("name"), text("name"));
                row.insert(QStringLiteral("lId"), text(older ? "l_id" : "lId"));
                row.insert(QStringLiteral("clientName"), text("clientName"));
                row.insert(QStringLiteral("clientId"), text("clientId"));
                row.insert(QStringLiteral("area"), text("area"));
                row.insert(QStringLiteral("createTime"), text(older ? "create_time" : "createTime"));
                store().insertFold(row);
            }
            // Reached after a bad answer too; the reload then shows the store without a new
            // folder.
            reloadLevel();
        });
    }
    SendGuard::endWith(control, reply);
}

// The name goes to the server first, and only a yes carries it into the local row. An empty name
// or an id of 0 is dropped without a message, so the photo keeps the name it has.
void CaseLoadWdt::onSendImgName(int id, const QString &name)
{
    if (name.isEmpty() || id == 0)
        return;
    QObject *control = m_newEditImgDlg;
    if (!SendGuard::begin(control))
        return;
    QNetworkReply *reply = VNetwork::getInstance(QStringLiteral("case"))
                                   ->getData(VCommand(QStringLiteral("rename_case_imgname"))
                                                     .add(QStringLiteral("id"), id)
                                                     .add(QStringLiteral("name"), name),
                                             false, false);
    VReply::onFinished(reply, this, [this, id, name](QNetworkReply *ended) {
        const QString content = replyText(ended);
        if (!isYes(content)) {
            qDebug() << "server update error = " << content;
            return;
        }
        store().renameImage(id, name);
        reloadLevel();
    });
    SendGuard::endWith(control, reply);
}

// ---- selection and deleting

void CaseLoadWdt::onEditClicked()
{
    // The flag comes first because updateToolButtons reads it. The marks are cleared on entry as
    // well, so that nothing left over from before can go along with the next delete or move.
    m_selectMode = true;
    updateToolButtons();
    m_caseView->setEditMode(true);
    m_caseView->clearSelectedIndexes();
    m_caseView->clearSelectedFolds();
    m_caseView->clearSelectedImages();
    m_caseView->viewport()->update();
}

// Leaves the select mode without a reload, as nothing in the store has changed. If the status
// dialog is still open, its answer sends nothing: onSendCaseHide keeps only photos that are still
// marked.
void CaseLoadWdt::onCancelDeleteClicked()
{
    m_selectMode = false;
    updateToolButtons();
    m_caseView->setEditMode(false);
    m_caseView->clearSelectedIndexes();
    m_caseView->clearSelectedFolds();
    m_caseView->clearSelectedImages();
    m_caseView->viewport()->update();
}

// Marks or unmarks the rows this account may act on: each of them for a factory account, otherwise
// those with its own client id. For client 12, rows owned by 12, 0 and 30 yield only the first. An
// account without a client id matches no row, not even those with owner 0.
void CaseLoadWdt::onSelectAllClicked()
{
    // Walks the model of the view itself, so only rows that pass the filter are reached, and the
    // indexes are of the kind the view expects back.
    auto *proxy = qobject_cast<QSortFilterProxyModel *>(m_caseView->model());
    if (!proxy)
        return;
    VSetting setting;
    const bool factory = setting.isFactory();
    const int clientId = setting.value(QStringLiteral("client_id")).toInt();
    for (int row = 0; row < proxy->rowCount(); ++row) {
        const QModelIndex index = proxy->index(row, 0);
        if (!m_selectMode || !index.isValid())
            continue;
        const int owner = index.data(CaseLoadView::ClientIdRole).toInt();
        if (!factory && (clientId == 0 || owner != clientId))
            continue;
        if (m_selectAll)
            m_caseView->selectIndex(index);
        else
            m_caseView->unselectIndex(index);
    }
    // The caption tells what the next press will do: after a round of marking it offers to unmark.
    const bool wasAll = m_selectAll;
    m_selectAll = !m_selectAll;
    button(QStringLiteral("selectAllButton"))->setText(wasAll ? tr("全不选") : tr("全选"));
    m_caseView->viewport()->update();
}

// Sends the marked folders and photos in a single request and removes the local rows only after a
// yes.
void CaseLoadWdt::onConfirmDeleteClicked()
{
    m_selectMode = false;
    updateToolButtons();
    const QStringList images = checkedIds(m_caseView->selectedImages());
    const QStringList folds = checkedIds(m_caseView->selectedFolds());
    // With nothing marked this is just a way out of the select mode, and no request is sent.
    if (images.isEmpty() && folds.isEmpty()) {
        m_caseView->setEditMode(false);
        m_caseView->clearSelectedIndexes();
        m_caseView->viewport()->update();
        return;
    }
    QPushButton *control = button(QStringLiteral("confirmButton"));
    if (!SendGuard::begin(control))
        return;
    QVariantMap body;
    body.insert(QStringLiteral("catelog_id_list"), folds);
    body.insert(QStringLiteral("case_id_list"), images);
    qDebug() << "delete catelog id list = " << folds << "delete case id list = " << images;
    QByteArray data = formBody(body);
    QNetworkReply *reply = VNetwork::getInstance(QStringLiteral("case"))
                                   ->postData(QStringLiteral("&cmd=delete_case_catelog_and_case"), data);
    const int foldId = m_currentFoldId;
    VReply::onFinished(reply, this, [this, folds, images, foldId](QNetworkReply *ended) {
        const QString content = replyText(ended);
        qDebug() << "content = " << content;
        if (!isYes(content)) {
            qDebug() << "onReplyFinished = " << content;
            return;
        }
        // Done before the folder check, because the rows are gone on the server whichever folder
        // is shown when the answer comes.
        deleteLocal(folds, images);
        if (foldId != m_currentFoldId)
            return;
        // m_selectMode is already false from the press, but the edit button may have been used
        // again while the request was out.
        leaveSelection();
        m_caseView->clearSelectedFolds();
        m_caseView->clearSelectedImages();
        showNotice(tr("删除成功"));
        reloadLevel();
    });
    SendGuard::endWith(control, reply);
}

void CaseLoadWdt::onRefreshed()
{
    m_caseView->viewport()->update();
}

// Makes a viewer for each click, as a child of this window. It gets the photos of the shown folder
// from m_caseData, without those inside its subfolders, and needs that list before it is told
// which photo to show.
void CaseLoadWdt::onImageClicked(int id)
{
    auto *viewer = new CaseImageViewer(this);
    viewer->setPhotoList(m_caseData.value(QStringLiteral("image")).toList());
    viewer->showPhotoById(id);
    viewer->show();
    emit imageViewerOpened(viewer);
}

// ---- photo upload

void CaseLoadWdt::onUploadImageClicked()
{
    VSetting setting;
    // First of two stages: the files are named and queued under one tag. onUploadBatchOver gets
    // the tag back when the queue is done with them, and only then are the records made.
    const QStringList files = FileChooser::openFiles(
            this, tr("选择图片"), StartFolder::Pictures,
            FileFilter::of(tr("格式"),
                           { QStringLiteral("*.jpg"), QStringLiteral("*.bmp"), QStringLiteral("*.png") }));
    if (files.isEmpty())
        return;
    m_uploadDoneLabel->setText(tr("正在处理..."));
    // Half of the label's width of 300 centres it sideways: on a page 1180 wide it starts at 590 -
    // 150 = 440.
    m_uploadDoneLabel->move(width() / 2 - 150, height() / 2 - 30);
    m_uploadDoneLabel->show();
    m_uploadDoneLabel->raise();
    // Painted at once, because the checks below hold up the event loop and an ordinary update
    // would come only after them.
    m_uploadDoneLabel->repaint();
    // All or nothing: one picture that fails the check ends the upload before any file has been
    // queued.
    for (const QString &file : files) {
        if (!PublicFunc::getInstance()->checkPictureLoadable(file)) {
            m_uploadDoneLabel->hide();
            return;
        }
    }
    m_uploadDoneLabel->setText(tr("正在上传..."));
    const QString tag = QUuid::createUuid().toString(QUuid::WithoutBraces);
    UploadBatch batch;
    // Fixed at the press. The user may open another folder while the files travel, and the records
    // still have to go into this one.
    batch.foldId = m_currentFoldId;
    batch.files = files;
    const QString serverUrl = VNetwork::getInstance(QStringLiteral("case"))->getServerUrl();
    for (const QString &file : files) {
        const QString url = PublicFunc::uniquePictureName(QString(), file, QStringLiteral("case"));
        batch.urls.insert(file, url);
    }
    // Stored, with its names complete, before the first task is queued: onUploadBatchOver takes a
    // tag it cannot find for a batch of another screen and ignores it.
    m_uploadBatches.insert(tag, batch);
    for (const QString &file : files) {
        const QString url = batch.urls.value(file);
        m_uploadThread->addTask(serverUrl + VCommand(QStringLiteral("upload_case"))
                                                    .add(QStringLiteral("id"), 0)
                                                    .add(QStringLiteral("url"), url),
                                file, QStringLiteral("case"), QStringLiteral("0"), url, true, 0, tag);
    }
    m_uploadThread->startUpload();
}

// Places the picture just sent into the photo cache, in full and as a thumbnail, under the paths
// that PhotoManager gives for its url.
void CaseLoadWdt::seedPictureCache(const QString &path, const QString &url) const
{
    const QString full = PhotoManager::cachePathForUrl(url);
    // QFile::copy does not overwrite, so a file already at this path would block the new one.
    QFile::remove(full);
    // The call works on a copy of the path and may change it; when it fails, the picture is cached
    // from its original path.
    QString scaled = path;
    if (!PublicFunc::saveScaledImage(scaled))
        scaled = path;
    QFile::copy(scaled, full);

    QImage picture(path);
    if (picture.isNull())
        return;
    if (picture.width() > 300 || picture.height() > 235) {
        // The side that exceeds its limit by the larger factor decides, so the other fits too.
        // 1200 by 600 gives 4 against about 2.55 and becomes 300 by 150; 600 by 940 gives 2
        // against 4 and becomes 150 by 235. Smaller pictures are not enlarged.
        if (double(picture.width()) / 300 >= double(picture.height()) / 235)
            picture = picture.scaledToWidth(300, Qt::SmoothTransformation);
        else
            picture = picture.scaledToHeight(235, Qt::SmoothTransformation);
    }
    const QString thumb = PhotoManager::cachePathForSizedUrl(url, PublicFunc::getInstance()->pictureSizeSuffix(url));
    // the suffix chooses the format; the cache file itself has none
    const QString withSuffix = thumb + QLatin1Char('.') + QFileInfo(path).suffix();
    if (picture.save(withSuffix)) {
        // QFile::rename does not replace an existing file either. The old thumbnail goes only
        // after the new one has been saved, so a failed save leaves it in place.
        QFile::remove(thumb);
        QFile::rename(withSuffix, thumb);
    }
}

// Second stage of the upload: makes a record for each file that arrived and sends each in a
// request of its own. Batch and index travel as the tag, so that onSaveDone can put the returned
// id into the right record.
void CaseLoadWdt::onUploadBatchOver(const QString &batch, const QStringList &stored, const QStringList &failed)
{
    if (!m_uploadBatches.contains(batch))
        return; // a batch of another screen
    const UploadBatch upload = m_uploadBatches.take(batch);
    qDebug() << "case upload over:" << stored.size() << "stored," << failed.size() << "failed";

    VSetting setting;
    const bool dealer = setting.value(QStringLiteral("user_type")).toInt() == 1;
    // Shared by the whole batch, so the area is asked for only once and the photos carry the same
    // creation time. Name and urls are added for each file below.
    QVariantMap common;
    common.insert(QStringLiteral("cid"), 0);
    common.insert(QStringLiteral("pid"), 0);
    common.insert(QStringLiteral("city"), areaText());
    common.insert(QStringLiteral("address"), QString());
    common.insert(QStringLiteral("create_time"),
                  QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")));
    common.insert(QStringLiteral("info"), QString());
    common.insert(QStringLiteral("view_times"), 0);
    common.insert(QStringLiteral("hide"), EditionConfig::instance()->flag(19) ? 0 : 1);
    common.insert(QStringLiteral("clientName"), setting.value(QStringLiteral("nickname")).toString());
    common.insert(QStringLiteral("clientId"),
                  dealer ? setting.value(QStringLiteral("client_id")).toString() : QStringLiteral("0"));
    common.insert(QStringLiteral("fid"), upload.foldId);

    SaveBatch save;
    save.uploadFailures = failed.size();
    for (const QString &file : upload.files) {
        const QString url = upload.urls.value(file);
        // a file that did not reach the store gets no record
        if (!stored.contains(url))
            continue;
        QVariantMap record = common;
        // Cuts off only the last suffix: hall.v2.jpg is recorded as hall.v2.
        record.insert(QStringLiteral("name"), QFileInfo(file).completeBaseName());
        record.insert(QStringLiteral("file_url"), url);
        record.insert(QStringLiteral("thumb_url"), url + QLatin1String(PhotoManager::DefaultSize));
        save.records.append(record);
        seedPictureCache(file, url);
    }
    // Stored before the first save, so that an answer finds its batch even if it came back inside
    // that call. For the same reason the loop below walks the local copy: onSaveDone changes the
    // stored one and the last answer removes it.
    m_saveBatches.insert(batch, save);
    // Without a request no answer would come to complete the count, so the batch is finished here
    // and its upload failures are still reported.
    if (save.records.isEmpty()) {
        finishSaveBatch(batch);
        return;
    }
    for (int i = 0; i < save.records.size(); ++i) {
        bool ok = false;
        const QByteArray json = ::serialize(save.records.at(i), ok);
        QVariantMap tag;
        tag.insert(QStringLiteral("batch"), batch);
        tag.insert(QStringLiteral("index"), i);
        // not guarded: the batch left m_uploadBatches before this, so no
        // press can send its records a second time
        m_editUtil->save(QStringLiteral("&cmd=save_case"), VCommand::formData(json), tag);
    }
}

// Gathers the answers of a batch in whatever order they come. A positive id is put into the record
// at the tag's index; any other answer is kept as the text of a refusal. Both count as answered,
// since otherwise a single refusal would keep the batch from ever finishing.
void CaseLoadWdt::onSaveDone(const QString &content, const QVariant &tag)
{
    const QVariantMap request = tag.toMap();
    const QString batch = request.value(QStringLiteral("batch")).toString();
    auto it = m_saveBatches.find(batch);
    if (it == m_saveBatches.end())
        return;
    const int index = request.value(QStringLiteral("index")).toInt();
    const int id = CaseLocalStore::idOf(content);
    if (id > 0 && index >= 0 && index < it->records.size()) {
        qDebug() << "onSaveDone 2";
        QVariantMap record = it->records.at(index).toMap();
        // The id doubles as the sign of success: finishSaveBatch stores only the records that have
        // one.
        record.insert(QStringLiteral("id"), QString::number(id));
        it->records.replace(index, record);
    } else {
        qDebug() << "onSaveDone 1";
        it->refusals.append(content);
    }
    // Has to remain the last use of the iterator, because finishSaveBatch takes the entry out of
    // the map.
    if (++it->answered == it->records.size())
        finishSaveBatch(batch);
}

void CaseLoadWdt::finishSaveBatch(const QString &tag)
{
    const SaveBatch save = m_saveBatches.take(tag);
    QVariantList saved;
    for (const QVariant &record : save.records) {
        if (record.toMap().contains(QStringLiteral("id")))
            saved.append(record);
    }
    // With nothing to save there is nothing that can fail, so this counts as written and the level
    // is still reloaded.
    const bool written = saved.isEmpty() || store().insertCases(saved);
    if (written)
        reloadLevel();
    m_uploadDoneLabel->hide();
    // Five files with one lost on the way and one refused report 3 and 2. If the local insert
    // fails, the first number is 0 and the second stays 2.
    emit uploadBatchDone(written ? saved.size() : 0, save.refusals.size() + save.uploadFailures);
    // Comes last because exec runs its own event loop, and by then the batch is removed and
    // reported. Only the first refusal is shown, however many there were.
    if (!save.refusals.isEmpty()) {
        WarnDlg warn(window());
        warn.setText(tr("信息添加失败:") + save.refusals.first());
        warn.exec();
    }
}

// Without a key this drops the entry of m_bufferKey. updateData and doDelete use it that way, as
// their case has just changed or gone.
void CaseLoadWdt::removeBuffered(const QString &key)
{
    SystemBuffer::instance()->remove(key.isEmpty() ? m_bufferKey : key, QStringLiteral("case"));
}

// One editor serves the grid, the lists and the cards. It is connected only when it is made, so a
// save reaches updateData once however often the editor was opened.
void CaseLoadWdt::ensureEditDlg()
{
    if (m_editDlg)
        return;
    m_editDlg = new CaseEditDlg(this);
    connect(m_editDlg, &CaseEditDlg::sNewData, this, &CaseLoadWdt::addNewData);
    connect(m_editDlg, &CaseEditDlg::sUpdateData, this, &CaseLoadWdt::updateData);
}

// Remembers who asked, so that updateData can write the edited case back to that view. The shared
// dialog is reset before anything is set, since it may still hold the previous case.
void CaseLoadWdt::openEditor(QObject *requester, bool isNew, const QVariantMap &caseMap)
{
    // a new case sends nothing back to write: an edit still out keeps its screen
    if (!isNew) {
        setRequester(requester);
        m_editedCase = caseMap;
    }
    ensureEditDlg();
    m_editDlg->reset();
    m_editDlg->setIsNew(isNew);
    m_editDlg->setFid(m_bufferKey);
    if (isNew)
        m_editDlg->showAddTile();
    else
        m_editDlg->setData(caseMap);
    m_editDlg->raise();
    m_editDlg->show();
}

// A card is remembered by pointer and by title, because setupOtherCase replaces the cards and only
// the title leads to the successor. For any other requester the title is cleared, so that an
// earlier card cannot be taken for it.
void CaseLoadWdt::setRequester(QObject *requester)
{
    m_requester = requester;
    m_requesterCard.reset();
    if (auto *card = qobject_cast<CaseOneWdt *>(requester); card && m_caseCards.contains(card))
        m_requesterCard = card->title();
}

// Null when no card bears the title, for instance when a newer load brought no case for that key.
// Titles are the group keys given by addCaseCard.
CaseOneWdt *CaseLoadWdt::caseCard(const QString &key) const
{
    for (CaseOneWdt *card : m_caseCards) {
        if (card->title() == key)
            return card;
    }
    return nullptr;
}

void CaseLoadWdt::doAdd()
{
    // Set before openEditor, which hands m_bufferKey to the dialog as its fid.
    m_bufferKey = QStringLiteral("0");
    openEditor(sender(), true, QVariantMap());
}

void CaseLoadWdt::doEdit(const QVariantMap &caseMap)
{
    // sender() is valid only while a signal is being delivered, so this has to be reached through
    // a connection; after a direct call the editor would have no view to write back to.
    openEditor(sender(), false, caseMap);
}

void CaseLoadWdt::addNewData(const QVariantMap &)
{
}

namespace {

// Makes the cell of case `id` current; false when the view shows no such case.
bool selectCase(CaseLoadView *view, const QString &id)
{
    if (!view)
        return false;
    QAbstractItemModel *model = view->model();
    for (int row = 0; row < model->rowCount(); ++row) {
        const QModelIndex index = model->index(row, 0);
        // Ids are compared as text, so a number and a string with the same digits match. The
        // current cell has to be right before updateCurrent or replaceCurrent is called, as both
        // take no id.
        if (index.data(CaseLoadView::CaseMapRole).toMap().value(QStringLiteral("id")).toString() == id) {
            view->setCurrentIndex(index);
            return true;
        }
    }
    return false;
}

} // namespace

// Writes an edited case back into the view it was opened from and into the list kept behind that
// view, so that a later opening shows it too. The grid and the own list stand on m_caseList, the
// other list and the cards on m_caseGroups.
void CaseLoadWdt::updateData(const QVariantMap &caseMap)
{
    removeBuffered(QString());
    const QString id = caseMap.value(QStringLiteral("id")).toString();
    // the answer goes to the cell of the edited case, wherever the current cell is now
    if (m_requester == m_caseView) {
        // Compares whole maps, so it needs the case as it was before the edit. That is why
        // m_editedCase moves on to the new map at the end: a second save from the same editor then
        // finds the entry again.
        const int at = m_caseList.indexOf(m_editedCase);
        if (at >= 0)
            m_caseList.replace(at, caseMap);
        if (selectCase(m_caseView, id))
            m_caseView->updateCurrent(caseMap);
    } else if (m_myCaseList && m_requester == m_myCaseList) {
        if (selectCase(m_myCaseList->view(), id)) {
            m_myCaseList->replaceCurrent(caseMap);
            m_caseList = m_myCaseList->list();
        }
    } else if (m_otherCaseList && m_requester == m_otherCaseList) {
        // The group is filed under the list's title key, the same key showOtherCase read it by.
        if (selectCase(m_otherCaseList->view(), id)) {
            m_otherCaseList->replaceCurrent(caseMap);
            m_caseGroups.insert(m_otherCaseList->titleKey(), m_otherCaseList->list());
        }
    } else if (CaseOneWdt *card = m_requesterCard ? caseCard(*m_requesterCard) : nullptr) {
        // the card may have been made anew by a shared load since: its case is found by id
        const QString key = card->title();
        // A new card is filled with the first 14 cases only, while the group holds them all. The
        // group is therefore corrected even when the card has no cell for this case.
        QVariantList group = m_caseGroups.value(key).toList();
        for (int at = 0; at < group.size(); ++at) {
            if (group.at(at).toMap().value(QStringLiteral("id")).toString() == id) {
                group.replace(at, caseMap);
                m_caseGroups.insert(key, group);
                break;
            }
        }
        if (selectCase(card->view(), id))
            card->updateCurrent(caseMap);
    }
    m_editedCase = caseMap;
}

// Sends no request: it takes the case out of the buffer and the lists on screen. The entry is
// found by comparing whole maps, so the map passed in has to equal the stored one.
void CaseLoadWdt::doDelete(const QVariantMap &caseMap)
{
    removeBuffered(QString());
    m_caseList.removeOne(caseMap);
    if (m_myCaseList)
        m_myCaseList->removeCase(caseMap);
}

// One full view is reused for each case. The sender is noted so that updateContent knows where to
// return the list; the old case is cleared first, and the new list is set before its case is
// shown.
void CaseLoadWdt::showFullCase(const QVariantMap &caseMap, const QVariantList &cases)
{
    setRequester(sender());
    if (!m_fullView) {
        m_fullView = new CaseFullWdt(this);
        m_fullView->setObjectName(QStringLiteral("fullView"));
        connect(m_fullView, &CaseFullWdt::sUpdateAll, this, &CaseLoadWdt::updateContent);
        connect(m_fullView, &CaseFullWdt::sShowProduct, this, &CaseLoadWdt::sShowProduct);
        m_fullView->setHide(m_hideFlag);
    }
    m_fullView->raise();
    m_fullView->clearCase();
    m_fullView->show();
    m_fullView->setCaseList(cases);
    m_fullView->showCase(caseMap);
}

// The full view returns its whole list, so the view it was opened from is simply refilled, with no
// search by id as in updateData.
void CaseLoadWdt::updateContent(const QVariantList &cases)
{
    if (m_requester == m_caseView) {
        m_caseView->setData(cases);
    } else if (m_otherCaseList && m_requester == m_otherCaseList) {
        m_caseGroups.insert(m_otherCaseList->titleKey(), cases);
        m_otherCaseList->setData(cases);
    } else if (m_myCaseList && m_requester == m_myCaseList) {
        m_caseList = cases;
        m_myCaseList->setData(cases);
    } else if (CaseOneWdt *card = qobject_cast<CaseOneWdt *>(m_requester.data()); card && m_caseCards.contains(card)) {
        card->setData(cases);
    }
    // from anywhere else the list has no screen to go back to (nor from a
    // card a shared load has replaced since: the new one shows newer cases)
}

// The part common to the own list and the other list. The callers add name and title key and keep
// the pointer, so each list is made and connected once.
CaseCheckWdt *CaseLoadWdt::makeCaseList(bool clientView)
{
    auto *list = new CaseCheckWdt(this);
    connect(list, &CaseCheckWdt::sAdd, this, &CaseLoadWdt::doAdd);
    connect(list, &CaseCheckWdt::sEdit, this, &CaseLoadWdt::doEdit);
    connect(list, &CaseCheckWdt::sShowFull, this, &CaseLoadWdt::showFullCase);
    list->setFactory(VSetting().isFactory());
    list->setViewKind(clientView);
    list->setHide(m_hideFlag);
    return list;
}

void CaseLoadWdt::showMyCase()
{
    if (!m_myCaseList) {
        m_myCaseList = makeCaseList(false);
        m_myCaseList->setObjectName(QStringLiteral("myCaseList"));
        m_myCaseList->setTitleKey(tr("我"));
    }
    m_myCaseList->clear();
    m_myCaseList->setBufferKey(m_bufferKey);
    // The whole list, where the grid shows at most 14 of these cases and a cell for more.
    m_myCaseList->setData(m_caseList);
    m_myCaseList->show();
}

// The key is the title of a card and so a key of m_caseGroups; an unknown one gives an empty list.
// One list serves all groups, so its title key is renewed at each call, and updateData files edits
// under it.
void CaseLoadWdt::showOtherCase(const QString &key)
{
    const QVariantList cases = m_caseGroups.value(key).toList();
    if (!m_otherCaseList) {
        m_otherCaseList = makeCaseList(true);
        m_otherCaseList->setObjectName(QStringLiteral("otherCaseList"));
    }
    m_otherCaseList->clear();
    m_otherCaseList->setBufferKey(m_bufferKey);
    m_otherCaseList->setTitleKey(key);
    m_otherCaseList->setData(cases);
    m_otherCaseList->show();
}

void CaseLoadWdt::loadDataDone(const QString &reply)
{
    setupCase(reply);
}

void CaseLoadWdt::setupCase(const QString &reply)
{
    bool ok = false;
    const QVariantMap cases = ::parse(reply, ok).toMap();
    // An answer that cannot be parsed leaves the screen as it is. One that parses but lacks a part
    // empties that part, as a missing key gives an empty list.
    if (!ok)
        return;
    setupMyCase(cases.value(QStringLiteral("mine")).toList());
    setupOtherCase(cases.value(QStringLiteral("other")).toList());
}

void CaseLoadWdt::setupMyCase(const QVariantList &cases)
{
    qDebug() << "setup my case = " << cases.size();
    m_caseView->clearItems();
    m_caseView->setBufferKey(m_bufferKey);
    m_caseList = cases;
    // 14 cases are shown whole; with 15 the grid shows 14 and the cell for more, which opens
    // showMyCase. m_caseList keeps them all either way.
    if (cases.size() > 14) {
        m_caseView->setData(cases.mid(0, 14));
        m_caseView->addMoreItem();
    } else {
        m_caseView->setData(cases);
    }
}

// Makes one card for each run of neighbouring cases with the same key. The list therefore has to
// arrive ordered by that key: A, A, B gives two cards, but A, B, A gives three, and the second A
// then takes the place of the first in m_caseGroups.
void CaseLoadWdt::setupOtherCase(const QVariantList &cases)
{
    qDebug() << "setup other case = " << cases.size();
    // the cards of the previous load go: this answer brings all of them again
    for (CaseOneWdt *card : qAsConst(m_caseCards)) {
        m_layout->removeWidget(card);
        card->hide();
        // from the event loop: never under a call of its own
        card->deleteLater();
    }
    // Emptied before the new cards are made: the old ones are only marked for deletion, and
    // neither caseCard nor showOtherCase may find anything of the previous load.
    m_caseCards.clear();
    m_caseGroups.clear();
    const QString keyName = m_isDealer ? QStringLiteral("city") : QStringLiteral("clientName");
    QVariantList group;
    QString key;
    for (int i = 0; i < cases.size(); ++i) {
        const QVariant &entry = cases.at(i);
        const QString caseKey = entry.toMap().value(keyName).toString();
        if (i > 0 && caseKey == key) {
            group.append(entry);
            continue;
        }
        // At the first case no group has been collected yet, and without this test an empty card
        // would come first.
        if (i > 0)
            addCaseCard(key, group);
        group = QVariantList{ entry };
        key = caseKey;
    }
    // A group is handed over only when the next one begins, so the last is still open after the
    // loop.
    if (!cases.isEmpty())
        addCaseCard(key, group);
    // the spacer goes back below the cards
    for (int i = m_layout->count() - 1; i >= 0; --i) {
        // On the first load there is none, because initViews has taken out the one from buildForm.
        // Later loads find the one added at the end of this method. takeAt gives up the item, so
        // it has to be deleted here.
        if (QLayoutItem *item = m_layout->itemAt(i); item && item->spacerItem()) {
            delete m_layout->takeAt(i);
            break;
        }
    }
    m_layout->addSpacerItem(new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding));
}

void CaseLoadWdt::addCaseCard(const QString &key, const QVariantList &cases)
{
    // The group keeps all the cases while the card gets 14: of 20 cases the card shows 14 and a
    // cell for more, and showOtherCase later lists all 20.
    m_caseGroups.insert(key, cases);
    auto *card = new CaseOneWdt(this);
    connect(card, &CaseOneWdt::sShowFull, this, &CaseLoadWdt::showFullCase);
    connect(card, &CaseOneWdt::sOtherCase, this, &CaseLoadWdt::showOtherCase);
    connect(card, &CaseOneWdt::sEdit, this, &CaseLoadWdt::doEdit);
    card->init(m_isDealer);
    card->setHide(m_hideFlag);
    card->setData(cases.mid(0, 14));
    if (cases.size() > 14)
        card->addMoreItem();
    // caseCard compares this title and updateData uses it as the key of the group, so it has to be
    // exactly the key inserted above.
    card->setTitle(key);
    // Lands behind a spacer left by the previous load; setupOtherCase removes that spacer once the
    // cards are in and adds a new one below them.
    m_layout->addWidget(card);
    m_caseCards.append(card);
}
