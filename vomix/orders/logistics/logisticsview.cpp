/*
 * Lists a dealer's logistics entries as thumbnails and opens, deletes or reloads them.
 * loadForClient builds the command that refresh reuses, so it has to come first; both send it
 * through LogisticsUtil, whose answer arrives in loadDataDone and replaces the rows. Pictures are
 * read from local files and downloaded when those cannot be decoded. Adding a picture is left to
 * whoever receives sComputer and sWeixin.
 */
#include "logisticsview.h"

#include "logisticsmodel.h"
#include "logisticsphotodlg.h"
#include "logisticsutil.h"
#include "photomanager.h"
#include "vcommand.h"
#include "vjson.h"
#include "waitcursor.h"
#include "warndlg.h"
#include "xdateedit.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QDate>
#include <QImage>
#include <QMenu>
#include <QMouseEvent>
#include <QSortFilterProxyModel>

namespace {

const QString kLogisticsKind = QStringLiteral("logistics");

} // namespace

LogisticsView::LogisticsView(QWidget *parent)
    : QListView(parent)
{
    m_model = new LogisticsModel(this);
    m_util = new LogisticsUtil(this);
    m_proxy = new QSortFilterProxyModel(this);
    // The view works on proxy indexes, so the methods below read roles through the index and do
    // not use its row on m_model.
    m_proxy->setSourceModel(m_model);
    setModel(m_proxy);
    setViewMode(QListView::IconMode);
    setResizeMode(QListView::Adjust);
    setMovement(QListView::Static);
    setAlternatingRowColors(false);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setFrameShape(QFrame::NoFrame);
    setIconSize(QSize(250, 250));
    setGridSize(QSize(300, 300));

    m_refresh = new QAction(QStringLiteral("刷新"), this);
    m_delete = new QAction(QStringLiteral("删除"), this);
    m_computer = new QAction(QStringLiteral("从电脑添加"), this);
    m_weixin = new QAction(QStringLiteral("从微信添加"), this);
    connect(m_refresh, &QAction::triggered, this, &LogisticsView::refresh);
    connect(m_delete, &QAction::triggered, this, &LogisticsView::deleteLogistics);
    connect(m_computer, &QAction::triggered, this, &LogisticsView::sComputer);
    connect(m_weixin, &QAction::triggered, this, &LogisticsView::sWeixin);
    connect(m_util, &LogisticsUtil::sLoadDataDone, this, &LogisticsView::loadDataDone);
}

void LogisticsView::setDateEdit(XDateEdit *dateEdit)
{
    m_dateEdit = dateEdit;
    connect(dateEdit, &XDateEdit::sDateChanged, this, &LogisticsView::refresh);
}

// The first load starts on 1 January of the current year, whatever start the date widget shows;
// refresh takes both ends from the widget.
void LogisticsView::loadForClient(const QString &clientId)
{
    m_clientId = clientId;
    m_commandBase = Fendal::VCommand(QStringLiteral("load_logistics")).add(QStringLiteral("id"), clientId);
    const QString from = QDate(QDate::currentDate().year(), 1, 1).toString(QStringLiteral("yyyy-MM-dd"));
    const QString to = m_dateEdit ? m_dateEdit->endDateText() : QString();
    m_util->loadData(m_commandBase + QStringLiteral("&from=") + Fendal::VCommand::encodeValue(from)
                     + QStringLiteral("&to=") + Fendal::VCommand::encodeValue(to));
}

void LogisticsView::refresh()
{
    const QString from = m_dateEdit ? m_dateEdit->startDateText() : QString();
    const QString to = m_dateEdit ? m_dateEdit->endDateText() : QString();
    m_util->loadData(m_commandBase + QStringLiteral("&from=") + Fendal::VCommand::encodeValue(from)
                     + QStringLiteral("&to=") + Fendal::VCommand::encodeValue(to));
}

void LogisticsView::loadDataDone(const QString &content)
{
    bool ok = false;
    const QVariant value = parse(content, ok);
    // An answer that does not parse, or is not a list, counts as an empty list and so clears the
    // view.
    const QVariantList entries = ok && value.type() == QVariant::List ? value.toList() : QVariantList();
    m_model->removeRows(0, m_model->rowCount());
    for (const QVariant &element : entries) {
        const QVariantMap entry = element.toMap();
        const int id = entry.value(QStringLiteral("id")).toInt();
        const QString thumb = PhotoManager::localThumbPath(id, kLogisticsKind);
        // The download comes before addPhoto, which reads the icon from this same path.
        if (QImage(thumb).isNull())
            LogisticsUtil::fetch(entry.value(QStringLiteral("thumb_url")).toString(), thumb, false);
        m_model->addPhoto(id, entry.value(QStringLiteral("file_url")).toString(),
                          entry.value(QStringLiteral("name")).toString(),
                          entry.value(QStringLiteral("create_time")).toString());
    }
}

void LogisticsView::mouseDoubleClickEvent(QMouseEvent *event)
{
    const QModelIndex index = indexAt(event->pos());
    if (event->button() == Qt::LeftButton && index.isValid()) {
        // showCurrentPhoto works on the current index, so the clicked item is made current first.
        setCurrentIndex(index);
        showCurrentPhoto();
    }
    QListView::mouseDoubleClickEvent(event);
}

void LogisticsView::showCurrentPhoto()
{
    const QModelIndex index = currentIndex();
    if (!index.isValid())
        return;
    const int id = index.data(Qt::UserRole).toInt();
    QString path = PhotoManager::localPhotoPath(id, kLogisticsKind);
    if (QImage(path).isNull()) {
        LogisticsUtil::fetch(index.data(Qt::UserRole + 1).toString(), path, true);
        // fetch keeps the picture in the encoded form of the stored photos, so the path is asked
        // for again before QPixmap opens it.
        path = PhotoManager::localPhotoPath(id, kLogisticsKind);
    }
    // Created at the first picture and reused for later ones.
    if (!m_photoDlg)
        m_photoDlg = new LogisticsPhotoDlg(parentWidget());
    m_photoDlg->setPhoto(QPixmap(path));
    m_photoDlg->show();
}

void LogisticsView::contextMenuEvent(QContextMenuEvent *event)
{
    QMenu menu(this);
    menu.addAction(m_computer);
    menu.addAction(m_weixin);
    // Deleting acts on the current item; the position of the menu is not passed on.
    menu.addAction(m_delete);
    menu.addAction(m_refresh);
    menu.exec(event->globalPos());
}

void LogisticsView::deleteLogistics()
{
    const QModelIndex index = currentIndex();
    if (!index.isValid())
        return;
    const QString id = index.data(Qt::UserRole).toString();
    QString reply;
    {
        // The inner scope ends the wait cursor before the list reloads or the warning opens.
        WaitCursor wait;
        reply = m_util->deleteLogistic(id);
    }
    // Only the exact text "yes" is success, and then the list is loaded again instead of dropping
    // the row here. Any other reply is shown to the user.
    if (reply == QLatin1String("yes")) {
        refresh();
        return;
    }
    WarnDlg dialog(window());
    dialog.setText(QStringLiteral("保存出错:") + reply);
    dialog.exec();
}
