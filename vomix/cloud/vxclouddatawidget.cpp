#include "vxclouddatawidget.h"

#include "accountstatus.h"
#include "drivelistmodel.h"
#include "clouddriveask.h"
#include "filechooser.h"
#include "filehelpers.h"
#include "foreachindex.h"
#include "photomanager.h"
#include "vxcloudfilecatelogmodel.h"
#include "vxcloudfilefiltermodel.h"
#include "vxcloudfilemodel.h"
#include "vxcloudfileview.h"
#include "vxcloudfileviewdelegate.h"
#include "vxdirectoryview.h"
#include "vxuploadmanager.h"
#include "vxuploadtask.h"
#include "warndlg.h"

#include <QComboBox>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QHideEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

VXCloudDataWidget::VXCloudDataWidget(QWidget *parent)
    : QWidget(parent)
{
    buildForm();
    m_fileModel = new VXCloudFileModel(m_listView);
    m_filter = new VXCloudFileFilterModel(m_listView);
    m_filter->setSourceModel(m_fileModel);
    m_catelogModel = new VXCloudFileCatelogModel(m_directoryView);
    connect(m_catelogModel, &VXCloudFileCatelogModel::failed, this,
            [this](const QString &message) { WarnDlg::inform(message, window()); });
    connect(m_fileModel, &VXCloudFileModel::failed, this,
            [this](const QString &message) { WarnDlg::inform(message, window()); });
    // said where the files would be, not in a box to be dismissed
    connect(m_fileModel, &VXCloudFileModel::loadFailed, this, [this](const QString &reason) {
        readFailed(m_fileModel, &m_listUnread, Settling::List, m_listFailure, tr("读取文件列表失败：") + reason);
    });
    // an empty tree would read as a drive without folders: said in its place
    connect(m_catelogModel, &VXCloudFileCatelogModel::loadFailed, this, [this](const QString &reason) {
        readFailed(m_catelogModel, &m_treeUnread, Settling::Tree, m_treeFailure, tr("读取目录失败：") + reason);
    });
    connect(m_catelogModel, &VXCloudFileCatelogModel::loaded, this, &VXCloudDataWidget::treeReadAgain);
    connect(m_fileModel, &VXCloudFileModel::loaded, this, [this] {
        m_listUnread = false;
        if (m_settling != Settling::List)
            return;
        m_settling = Settling::No;
        // a change that ran out of time since the tree was asked for
        if (m_settleOwed) {
            settleNow();
            return;
        }
        // A frozen service answers what waited in any order: this read may
        // have been answered before the change it follows was made. Once
        // more after the pause shows it; no more than that.
        if (m_followUpOwed) {
            m_followUpOwed = false;
            settleLater();
        }
    });
    // refilling the tree takes its current folder away: it is found again by id
    connect(m_catelogModel, &QAbstractItemModel::modelAboutToBeReset, this, [this] { m_currentId = currentDirId(); });
    connect(m_catelogModel, &VXCloudFileCatelogModel::changeTimedOut, this, &VXCloudDataWidget::changeTimedOut);
    connect(m_fileModel, &VXCloudFileModel::changeTimedOut, this, &VXCloudDataWidget::changeTimedOut);
    m_settleTimer = new QTimer(this);
    m_settleTimer->setObjectName(QStringLiteral("readAgainTimer"));
    m_settleTimer->setSingleShot(true);
    m_settleTimer->setInterval(10000);
    connect(m_settleTimer, &QTimer::timeout, this, &VXCloudDataWidget::settleNow);
    connect(m_fileModel, &QAbstractItemModel::rowsInserted, m_listFailure, &QWidget::hide);
    connect(m_catelogModel, &QAbstractItemModel::rowsInserted, m_treeFailure, &QWidget::hide);
    // a read that works takes the words away, also when it brings no rows
    connect(m_fileModel, &VXCloudFileModel::loaded, m_listFailure, &QWidget::hide);
    connect(m_catelogModel, &VXCloudFileCatelogModel::loaded, m_treeFailure, &QWidget::hide);
    m_listView->setModel(m_filter);
    m_listView->setFileModel(m_fileModel);
    m_listView->setItemDelegate(new VXCloudFileViewDelegate(m_listView));
    m_directoryView->setModel(m_catelogModel);
    // the files shown are the highlighted folder's, however it got the
    // highlight: a click, a right-click for its menu, a press to drag
    connect(m_directoryView->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] {
        const QModelIndexList selected = m_directoryView->selectionModel()->selectedIndexes();
        if (selected.size() == 1 && selected.first().data(VXCloudFileCatelogModel::IdRole).toString() != m_chosenId)
            showFolder(selected.first());
    });

    connect(m_upload, &QPushButton::clicked, this, &VXCloudDataWidget::uploadBtnClicked);
    connect(m_search, &QLineEdit::textChanged, this, &VXCloudDataWidget::filterFile);
    connect(m_directoryView, &QTreeView::clicked, this, &VXCloudDataWidget::directoryClicked);
    connect(findChild<QPushButton *>(QStringLiteral("btn_showAll")), &QPushButton::clicked, this,
            &VXCloudDataWidget::showAllFile);
    connect(findChild<QPushButton *>(QStringLiteral("btn_showAlbum")), &QPushButton::clicked, this,
            &VXCloudDataWidget::showAlbum);
}

void VXCloudDataWidget::readFailed(DriveListModel *model, bool *unread, Settling step, QLabel *words,
                                   const QString &said)
{
    *unread = true;
    if (m_settling == step)
        settleLater();
    else
        retryLater(model->unanswered());
    // a list read again keeps its rows: they are not covered with words
    if (model->rowCount() > 0)
        return;
    words->setText(said);
    words->show();
}

void VXCloudDataWidget::buildForm()
{
    setWindowTitle(QStringLiteral("Form"));
    resize(897, 660);
    // laid over the main window's own buttons: the page paints all of itself
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QStringLiteral("VXCloudDataWidget{background-color: #f0f0f0;}"));
    auto *grid = new QGridLayout(this);
    grid->setObjectName(QStringLiteral("gridLayout"));
    grid->setSpacing(0);
    grid->setContentsMargins(0, 0, 0, 0);

    auto *top = new QWidget(this);
    top->setObjectName(QStringLiteral("widget_top"));
    top->setFixedHeight(60);
    top->setStyleSheet(QStringLiteral("#widget_top{background-color: white;}"));
    auto *topLayout = new QHBoxLayout(top);
    topLayout->setObjectName(QStringLiteral("horizontalLayout"));
    m_search = new QLineEdit(top);
    m_search->setObjectName(QStringLiteral("lineEdit"));
    m_search->setFixedSize(180, 40);
    m_search->setFont(QFont(QStringLiteral("微软雅黑"), 11));
    m_search->setPlaceholderText(tr("请输入搜索内容"));
    m_search->addAction(QIcon(QStringLiteral(":/images/search_icon.png")), QLineEdit::LeadingPosition);
    topLayout->addWidget(m_search);
    for (const char *name : {"comboBox_format", "comboBox_date", "comboBox_order"}) {
        auto *combo = new QComboBox(top);
        combo->setObjectName(QLatin1String(name));
        combo->hide();
        topLayout->addWidget(combo);
    }
    auto *title = new QLabel(tr("云资料库"), top);
    title->setObjectName(QStringLiteral("label"));
    title->setFont(QFont(QStringLiteral("微软雅黑")));
    title->setAlignment(Qt::AlignCenter);
    topLayout->addWidget(title, 1);
    m_upload = new QPushButton(tr("上传"), top);
    m_upload->setObjectName(QStringLiteral("btn_upload"));
    m_upload->setFixedSize(80, 40);
    m_upload->setStyleSheet(QStringLiteral("QPushButton{color: white; background-color: #1f7fe0; border-radius: 4px;}"
                                           "QPushButton:hover{background-color: #3a8ee8;}"));
    topLayout->addWidget(m_upload);
    grid->addWidget(top, 0, 0, 1, 2);

    auto *catelog = new QWidget(this);
    catelog->setObjectName(QStringLiteral("widget_catelog"));
    catelog->setFixedWidth(200);
    catelog->setStyleSheet(QStringLiteral("#widget_catelog{background-color: white;}"));
    auto *left = new QVBoxLayout(catelog);
    left->setObjectName(QStringLiteral("verticalLayout"));
    left->setSpacing(5);
    left->setContentsMargins(0, 0, 0, 0);
    auto *album = new QPushButton(tr("画册集锦"), catelog);
    album->setObjectName(QStringLiteral("btn_showAlbum"));
    album->setMinimumHeight(30);
    auto *all = new QPushButton(tr("全部文件"), catelog);
    all->setObjectName(QStringLiteral("btn_showAll"));
    all->setMinimumHeight(30);
    m_directoryView = new VXDirectoryView(catelog);
    m_directoryView->setObjectName(QStringLiteral("directoryView"));
    m_directoryView->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_directoryView->setDragDropMode(QAbstractItemView::NoDragDrop);
    m_directoryView->setHeaderHidden(true);
    m_directoryView->setAnimated(true);
    m_directoryView->setFocusPolicy(Qt::NoFocus);
    m_directoryView->setFont(QFont(QStringLiteral("微软雅黑"), 13));
    m_directoryView->setStyleSheet(
            QStringLiteral("QTreeView::item{height: 40px;}"
                           "QTreeView::item:selected{color: #ff4400; background-color: #f0f0f0;}"
                           "QTreeView::branch:has-children:!has-siblings:closed,"
                           "QTreeView::branch:closed:has-children:has-siblings{image: url(:/images/catelog_arrow_right_grey.png);}"
                           "QTreeView::branch:open:has-children:!has-siblings,"
                           "QTreeView::branch:open:has-children:has-siblings{image: url(:/images/catelog_arrow_down_grey.png);}"));
    left->addWidget(album);
    left->addWidget(all);
    left->addWidget(m_directoryView);
    // a line over the top of the (empty) tree, as the list has its own
    m_treeFailure = new QLabel(m_directoryView->viewport());
    m_treeFailure->setObjectName(QStringLiteral("treeFailure"));
    m_treeFailure->setTextFormat(Qt::PlainText);
    m_treeFailure->setWordWrap(true);
    m_treeFailure->setAlignment(Qt::AlignCenter);
    m_treeFailure->setFont(QFont(QStringLiteral("微软雅黑"), 11));
    m_treeFailure->setStyleSheet(QStringLiteral("QLabel{color: #555555; background: transparent; padding: 20px 10px;}"));
    m_treeFailure->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_treeFailure->hide();
    auto *treeWords = new QVBoxLayout(m_directoryView->viewport());
    treeWords->setContentsMargins(0, 0, 0, 0);
    treeWords->addWidget(m_treeFailure, 0, Qt::AlignTop);
    grid->addWidget(catelog, 1, 0);

    auto *list = new QWidget(this);
    list->setObjectName(QStringLiteral("widget_list"));
    auto *listLayout = new QGridLayout(list);
    listLayout->setObjectName(QStringLiteral("gridLayout_2"));
    m_listView = new VXCloudFileView(list);
    m_listView->setObjectName(QStringLiteral("listView"));
    m_listView->setStyleSheet(QStringLiteral("QListView{background-color: #f0f0f0; border: none;}"));
    m_listView->setViewMode(QListView::IconMode);
    m_listView->setSpacing(20);
    m_listView->setMovement(QListView::Static);
    m_listView->setResizeMode(QListView::Adjust);
    m_listView->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_listView->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_listView->setDragDropMode(QAbstractItemView::NoDragDrop);
    m_listView->setMouseTracking(true);
    listLayout->addWidget(m_listView, 0, 0);
    // a line over the top of the (empty) list, in the same cell
    m_listFailure = new QLabel(list);
    m_listFailure->setObjectName(QStringLiteral("listFailure"));
    m_listFailure->setTextFormat(Qt::PlainText);
    m_listFailure->setWordWrap(true);
    m_listFailure->setAlignment(Qt::AlignCenter);
    m_listFailure->setFont(QFont(QStringLiteral("微软雅黑"), 12));
    m_listFailure->setStyleSheet(QStringLiteral("QLabel{color: #555555; background: transparent; padding: 40px 20px;}"));
    // the list beneath still takes its clicks and menus
    m_listFailure->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_listFailure->hide();
    listLayout->addWidget(m_listFailure, 0, 0, Qt::AlignTop);
    grid->addWidget(list, 1, 1);
}

void VXCloudDataWidget::setAlbumPageFactory(const PageFactory &factory, const PageRefresh &refresh)
{
    m_albumFactory = factory;
    m_albumRefresh = refresh;
}

void VXCloudDataWidget::setReadAgainPause(int msecs)
{
    m_settleTimer->setInterval(msecs);
}

void VXCloudDataWidget::reload()
{
    // everything is read anew: no read again is owed
    stopSettling();
    m_chosenId.clear();
    m_listUnread = false;
    m_treeUnread = false;
    m_listFailure->hide();
    m_treeFailure->hide();
    // offline the drive is read from nowhere: an empty page would look like
    // a drive without files. What a read brings all the same takes the words away.
    if (CloudDriveAsk::offline()) {
        m_listFailure->setText(tr("离线模式下无法查看资料库，请连接服务器后再试"));
        m_listFailure->show();
        m_fileModel->loadCloudFile();
        m_catelogModel->loadCatelog();
    } else {
        // what the drive showed stays until the answers replace it: with the
        // service away, an emptied page would say nothing for the whole wait
        m_fileModel->readAgain();
        m_catelogModel->readAgain();
    }
    m_directoryView->selectionModel()->clearSelection();
    m_filter->dirIds.clear();
    m_filter->invalidate();
    if (m_albumPage)
        m_albumPage->hide();
}

QString VXCloudDataWidget::currentDirId() const
{
    const QModelIndex current = m_directoryView->currentIndex();
    return current.isValid() ? current.data(VXCloudFileCatelogModel::IdRole).toString() : QString();
}

void VXCloudDataWidget::uploadBtnClicked()
{
    // nothing chosen offline could be stored nor recorded
    if (CloudDriveAsk::refuseOffline(window()))
        return;
    const QStringList files = FileChooser::openFiles(this, tr("选择需要上传的文件"), StartFolder::Documents);
    if (files.isEmpty())
        return;
    // every chosen file goes to the folder current at the click
    for (const QString &path : files) {
        const QString key = QStringLiteral("%1/cloud/%2_%3")
                                    .arg(AccountStatus::instance()->uploadFolder(),
                                         QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMddHHmmsszzz")),
                                         QFileInfo(path).fileName());
        if (fileTypeIcon(path) == PictureFile && !isWithinMaxImageSize(path)) {
            QMessageBox::warning(this, QString(), tr("图片像素超过限制，最大像素4096*4096！"), QMessageBox::Ok);
            continue;
        }
        uploadFile(path, key);
    }
}

void VXCloudDataWidget::uploadFile(const QString &path, const QString &key)
{
    auto *task = new VXUploadTask(path, key);
    if (fileTypeIcon(path) == PictureFile) {
        const QString cached = PhotoManager::cachePathForUrl(task->url());
        QDir().mkpath(QFileInfo(cached).absolutePath());
        QFile::copy(path, cached);
    } else {
        QDir().mkpath(tempCacheFolder());
        copyToTempCache(path, fileNameOfPath(key));
    }
    task->setVar(currentDirId());
    connect(task, &VXUploadTask::uploadFinishedNameUrlVar, this, &VXCloudDataWidget::uploadFinished);
    // no guard: each file comes from its own chooser; its record is added
    // once its upload has ended, by no control
    VXUploadManager::instance()->addTask(task);
}

void VXCloudDataWidget::uploadFinished(const QString &name, const QString &url, const QVariant &var)
{
    m_fileModel->addCloudFile(name, url, var.toString());
}

void VXCloudDataWidget::filterFile(const QString &text)
{
    m_filter->setFilterRegExp(QRegExp(text, Qt::CaseSensitive, QRegExp::RegExp));
}

void VXCloudDataWidget::readAgainWhatFailed(bool tree)
{
    // the service may be back: whatever its last read left unread is asked
    // again, what shows staying until the answer
    bool sent = false;
    if (m_listUnread) {
        m_listUnread = false;
        m_listFailure->hide();
        sent = m_fileModel->readAgain() || sent;
    }
    if (tree && m_treeUnread) {
        m_treeUnread = false;
        m_treeFailure->hide();
        sent = m_catelogModel->readAgain() || sent;
    }
    // this read takes the place of the retry waiting for a failed read, once
    // nothing else is left unread; one owed to a change given up keeps its time
    if (sent && !m_listUnread && !m_treeUnread && m_settling == Settling::Paused && !m_settleOwed
        && !m_followUpOwed)
        stopSettling();
}

void VXCloudDataWidget::directoryClicked(const QModelIndex &index)
{
    // the tree clicked stays: refilling it would take the folder away
    readAgainWhatFailed(false);
    showFolder(index);
}

void VXCloudDataWidget::showFolder(const QModelIndex &index)
{
    m_chosenId = index.data(VXCloudFileCatelogModel::IdRole).toString();
    QStringList ids{m_chosenId};
    forEachIndex(m_catelogModel, [&ids](const QModelIndex &below) {
        ids << below.data(VXCloudFileCatelogModel::IdRole).toString();
    }, index);
    m_filter->dirIds = ids;
    m_filter->setFilterRegExp(QRegExp(m_search->text(), Qt::CaseSensitive, QRegExp::FixedString));
    m_filter->invalidate();
}

void VXCloudDataWidget::showAllFile()
{
    readAgainWhatFailed(true);
    showAll();
}

void VXCloudDataWidget::showAll()
{
    m_chosenId.clear();
    m_directoryView->selectionModel()->clearSelection();
    m_filter->dirIds.clear();
    m_filter->setFilterRegExp(QRegExp(m_search->text(), Qt::CaseSensitive, QRegExp::FixedString));
    m_filter->invalidate();
}

void VXCloudDataWidget::changeTimedOut()
{
    // a page left meanwhile is read whole when the drive is opened again
    if (!isVisible())
        return;
    m_settleOwed = true;
    m_followUpOwed = true;
    // one read at a time; a pause already waiting keeps its time
    if (m_settling == Settling::No)
        settleNow();
}

void VXCloudDataWidget::settleNow()
{
    m_settleTimer->stop();
    if (!isVisible()) {
        stopSettling();
        return;
    }
    m_settleOwed = false;
    m_settling = Settling::Tree;
    if (!m_catelogModel->readAgain())
        stopSettling();
}

void VXCloudDataWidget::settleLater()
{
    // the service is still away: asked again after a pause, while the page is shown
    if (!isVisible()) {
        stopSettling();
        return;
    }
    m_settling = Settling::Paused;
    m_settleTimer->start();
}

void VXCloudDataWidget::retryLater(bool unanswered)
{
    // a read the service did not answer at all is tried again after the
    // pause while the page shows, so the drive fills once it is back; one
    // it refused waits for a click. A read already under way or waiting
    // covers it.
    if (unanswered && m_settling == Settling::No)
        settleLater();
}

void VXCloudDataWidget::stopSettling()
{
    m_settleTimer->stop();
    m_settling = Settling::No;
    m_settleOwed = false;
    m_followUpOwed = false;
}

void VXCloudDataWidget::treeReadAgain()
{
    m_treeUnread = false;
    if (m_settling != Settling::Tree)
        return;
    QItemSelectionModel *selection = m_directoryView->selectionModel();
    if (QStandardItem *current = m_currentId.isEmpty() ? nullptr : m_catelogModel->findItem(m_currentId))
        selection->setCurrentIndex(current->index(), QItemSelectionModel::NoUpdate);
    // the folder whose files were shown stays chosen; gone, all files show
    if (QStandardItem *chosen = m_chosenId.isEmpty() ? nullptr : m_catelogModel->findItem(m_chosenId)) {
        selection->select(chosen->index(), QItemSelectionModel::ClearAndSelect);
        m_directoryView->scrollTo(chosen->index());
        showFolder(chosen->index());
    } else {
        showAll();
    }
    m_settling = Settling::List;
    if (!m_fileModel->readAgain())
        stopSettling();
}

void VXCloudDataWidget::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    // another page took the work area: opening the drive reads it all anyway
    if (!event->spontaneous())
        stopSettling();
    // the album page lies over the drive as its sibling: when another page
    // takes the work area, it must not stay on top of it
    if (!event->spontaneous() && m_albumPage)
        m_albumPage->hide();
}

void VXCloudDataWidget::showAlbum()
{
    if (!m_albumPage) {
        if (!m_albumFactory)
            return;
        m_albumPage = m_albumFactory(parentWidget());
        if (!m_albumPage)
            return;
    }
    if (m_albumRefresh)
        m_albumRefresh(m_albumPage);
    m_albumPage->setFixedSize(size());
    if (m_albumPage->parentWidget() == parentWidget())
        m_albumPage->move(pos());
    m_albumPage->show();
    m_albumPage->raise();
}
