/*
 * Shows a grid of background pictures beside a preview of the current one, and lets the user
 * upload, pick or clear them. Each list entry becomes a model item that carries the downloaded
 * picture bytes, a name and an id; the delegate paints from those bytes and the preview reuses
 * them. A click on a picture only remembers its id and changes the preview, and OK sends that id
 * to the server, while an upload is made current at once. Several slots wait on the network while
 * the window may be destroyed, so they hold a QPointer to it and test that before touching members
 * again.
 */
#include "productbackgroundsettingwidget.h"

#include "cardphotoviewutil.h"
#include "filechooser.h"
#include "filefilter.h"
#include "httpfile.h"
#include "productbgdelegate.h"
#include "publicfunc.h"
#include "tiplabel.h"
#include "warndlg.h"

#include "vnetwork.h"
#include "vwait.h"

#include <QDebug>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QListView>
#include <QMessageBox>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPixmap>
#include <QPointer>
#include <QPushButton>
#include <QStandardItemModel>
#include <QVBoxLayout>

namespace {
// ProductBGDelegate reads the picture bytes from Qt::UserRole + 1 by number, not by this name, so
// the two must change together or the cells stay empty.
constexpr int PictureRole = Qt::UserRole + 1;
constexpr int NameRole = Qt::UserRole + 2;
// The id is what useProductBackground() expects; an empty one means there is nothing to send.
constexpr int IdRole = Qt::UserRole + 3;
const char DefaultBackground[] = ":/images/product_bg.jpg";
} // namespace

ProductBackgroundSettingWidget::ProductBackgroundSettingWidget(QWidget *parent)
    : QWidget(parent)
    , m_util(new CardPhotoViewUtil(this))
{
    // The order matters: setUpForm() makes the list view that initList() fills with a model, and
    // loadBackgrounds() puts its items into that model. loadBackgrounds() also waits for the
    // pictures one after another, so the constructor returns only when the last download has ended
    // or timed out.
    setUpForm();
    setWindowFlag(Qt::FramelessWindowHint);
    initList();
    loadBackgrounds();

    connect(m_uploadBtn, &QPushButton::clicked, this, &ProductBackgroundSettingWidget::choosePic);
    connect(m_listView, &QListView::clicked, this, &ProductBackgroundSettingWidget::mouseClick);
    connect(m_OKBtn, &QPushButton::clicked, this, &ProductBackgroundSettingWidget::OKclick);
    connect(m_clearBtn, &QPushButton::clicked, this, &ProductBackgroundSettingWidget::clearClick);
    connect(m_cancelBtn, &QPushButton::clicked, this, &QWidget::close);
}

void ProductBackgroundSettingWidget::setUpForm()
{
    setFixedSize(600, 400);
    setStyleSheet(QStringLiteral("background-color:rgb(255,255,255);"));
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);

    m_widget = new QWidget(this);
    // The style sheet below selects this frame by its object name, so the border is drawn round
    // the frame and not round its children. A new name here needs the same change in the selector.
    m_widget->setObjectName(QStringLiteral("widget"));
    m_widget->setAttribute(Qt::WA_StyledBackground, true);
    m_widget->setStyleSheet(QStringLiteral("#widget{border:5px solid rgb(74,74,74);}"));
    outer->addWidget(m_widget);
    auto *frame = new QVBoxLayout(m_widget);
    // Matches the 5px border, so that the list and the grey bars do not cover it.
    frame->setContentsMargins(5, 5, 5, 5);
    frame->setSpacing(0);

    auto *body = new QHBoxLayout;
    body->setSpacing(0);
    m_listView = new QListView(m_widget);
    m_listView->setObjectName(QStringLiteral("listView"));
    m_listView->setStyleSheet(QStringLiteral("border:0px;\npadding-top:10px;"));
    body->addWidget(m_listView, 1);

    m_widget3 = new QWidget(m_widget);
    m_widget3->setObjectName(QStringLiteral("widget_3"));
    m_widget3->setAttribute(Qt::WA_StyledBackground, true);
    m_widget3->setStyleSheet(QStringLiteral("border:0px;\nbackground-color:rgb(200,200,200);"));
    auto *side = new QVBoxLayout(m_widget3);
    m_label = new QLabel(tr("当前背景"), m_widget3);
    m_label->setObjectName(QStringLiteral("label"));
    m_label->setFixedSize(100, 30);
    m_label->setAlignment(Qt::AlignCenter);
    m_backgroundLabel = new QLabel(m_widget3);
    m_backgroundLabel->setObjectName(QStringLiteral("backgroundLabel"));
    m_backgroundLabel->setFixedSize(100, 100);
    m_backgroundLabel->setAlignment(Qt::AlignCenter);
    m_uploadBtn = new QPushButton(tr("上传图片"), m_widget3);
    m_uploadBtn->setObjectName(QStringLiteral("uploadBtn"));
    // at least their old size, and as wide as their words: a fixed width
    // cut 清空历史图片
    m_uploadBtn->setMinimumSize(100, 30);
    m_uploadBtn->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    side->addWidget(m_label);
    side->addWidget(m_backgroundLabel);
    side->addWidget(m_uploadBtn);
    side->addStretch();
    body->addWidget(m_widget3);
    frame->addLayout(body, 1);

    m_widget2 = new QWidget(m_widget);
    m_widget2->setObjectName(QStringLiteral("widget_2"));
    m_widget2->setAttribute(Qt::WA_StyledBackground, true);
    m_widget2->setStyleSheet(QStringLiteral("border:0px;\nbackground-color:rgb(200,200,200);"));
    auto *bar = new QHBoxLayout(m_widget2);
    bar->setSpacing(15);
    m_clearBtn = new QPushButton(tr("清空历史图片"), m_widget2);
    m_clearBtn->setObjectName(QStringLiteral("clearBtn"));
    m_clearBtn->setMinimumSize(100, 30);
    m_clearBtn->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    m_OKBtn = new QPushButton(tr("确定"), m_widget2);
    m_OKBtn->setObjectName(QStringLiteral("OKBtn"));
    m_OKBtn->setMinimumSize(80, 30);
    m_OKBtn->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    m_cancelBtn = new QPushButton(tr("取消"), m_widget2);
    m_cancelBtn->setObjectName(QStringLiteral("cancelBtn"));
    bar->addWidget(m_clearBtn);
    bar->addStretch();
    bar->addWidget(m_OKBtn);
    bar->addWidget(m_cancelBtn);
    frame->addWidget(m_widget2);
}

void ProductBackgroundSettingWidget::initList()
{
    // Has to exist before loadBackgrounds() runs, which adds its rows straight to it.
    m_model = new QStandardItemModel(this);
    m_listView->setModel(m_model);
    m_listView->setViewMode(QListView::IconMode);
    m_listView->setGridSize(QSize(100, 100));
    m_listView->setResizeMode(QListView::Adjust);
    // Static keeps the user from dragging pictures about; with Adjust the grid is laid out again
    // when the view changes size.
    m_listView->setMovement(QListView::Static);
    m_listView->setAlternatingRowColors(false);
    m_listView->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_listView->setFrameShape(QFrame::NoFrame);
    // A view does not take ownership of its delegate, so the list view is given as the parent that
    // deletes it.
    m_listView->setItemDelegate(new ProductBGDelegate(m_listView));
}

// Shows the given picture bytes in the preview. The longer side becomes 100 pixels: a 400x200
// picture is shown as 100x50. Empty or unreadable bytes leave a null pixmap, which blanks the
// preview.
void ProductBackgroundSettingWidget::showBackground(const QByteArray &bytes)
{
    QPixmap picture;
    picture.loadFromData(bytes);
    // the background in its own shape, not squeezed into the square
    m_backgroundLabel->setPixmap(picture.scaled(100, 100, Qt::KeepAspectRatio, Qt::SmoothTransformation));
}

void ProductBackgroundSettingWidget::showDefaultBackground()
{
    m_backgroundLabel->setPixmap(QPixmap(QLatin1String(DefaultBackground))
                                         .scaled(100, 100, Qt::KeepAspectRatio, Qt::SmoothTransformation));
}

// Fetches one picture and waits for it, returning no bytes on an error or a time-out. The caller
// gets the result directly, but other events may be handled during the wait, including the end of
// this window.
QByteArray ProductBackgroundSettingWidget::download(const QString &url)
{
    // Made at the first download and shared by the later ones.
    if (!m_manager)
        m_manager = new QNetworkAccessManager(this);
    // The reply is a child of the manager, which is a child of this window. If the window goes
    // during the wait the reply goes too and this pointer turns null, so the function can leave
    // without using a member.
    QPointer<QNetworkReply> reply = m_manager->get(QNetworkRequest(QUrl(url)));
    // a picture host that never answers must not hold the window forever
    const bool ended = Fendal::VWait::forReply(reply, Fendal::VNetwork::commandTimeout());
    if (!reply)
        return QByteArray();
    // A reply that timed out may hold part of a picture, so its bytes are read only when it ended
    // without an error.
    const QByteArray bytes = ended && reply->error() == QNetworkReply::NoError ? reply->readAll() : QByteArray();
    if (bytes.isEmpty())
        qDebug() << "[ProductBackgroundSettingWidget] no picture from" << url << reply->errorString();
    // The manager does not delete finished replies itself; without this they would pile up until
    // the window is destroyed.
    reply->deleteLater();
    return bytes;
}

// Builds an item that no model owns yet, so the caller must add it to one or delete it. The
// download makes this a waiting call, and after it only the item and the entry are used, no member
// of the window.
QStandardItem *ProductBackgroundSettingWidget::makeItem(const QVariantMap &entry)
{
    auto *item = new QStandardItem;
    item->setSizeHint(QSize(80, 80));
    item->setData(download(entry.value(QStringLiteral("file_url")).toString()), PictureRole);
    item->setData(entry.value(QStringLiteral("name")).toString(), NameRole);
    item->setData(entry.value(QStringLiteral("id")).toString(), IdRole);
    return item;
}

void ProductBackgroundSettingWidget::loadBackgrounds()
{
    // Put up first so that the preview has a picture when no entry is marked as the current one.
    showDefaultBackground();
    const QVariantList entries = CardPhotoViewUtil::cardFiles(m_util->productBackgrounds());
    for (const QVariant &value : entries) {
        QStandardItem *item = makeItem(value.toMap());
        // Writing to the row just past the end appends: with 3 rows the item goes to row 3. The
        // model owns it from here on.
        m_model->setItem(m_model->rowCount(), 0, item);
        // The server marks the background in use by this name. It is only previewed and not taken
        // as the selection, so OK without a click sends no request.
        if (item->data(NameRole).toString() == QLatin1String("currentBG"))
            showBackground(item->data(PictureRole).toByteArray());
    }
}

void ProductBackgroundSettingWidget::mouseClick(const QModelIndex &index)
{
    // Only noted here; the server hears of the choice in OKclick().
    m_selectedId = index.data(IdRole).toString();
    showBackground(index.data(PictureRole).toByteArray());
}

// Uploads a picture in two steps: the file goes to storage first, then a server request records
// it. The window changes only when both have succeeded.
void ProductBackgroundSettingWidget::choosePic()
{
    const QString chosen = FileChooser::openFile(this, tr("Open File"), StartFolder::Pictures,
                                                        FileFilter::of(tr("Images"), {QStringLiteral("*.png"), QStringLiteral("*.jpg")}));
    if (chosen.isEmpty())
        return;

    // The same object name goes into the upload and into the record's URL, which ties the record
    // to the stored file.
    const QString object = PublicFunc::uniquePictureName(QString(), chosen, QStringLiteral("PRODUCT"));
    const QString add = CardPhotoViewUtil::addProductBackgroundUrl(object);
    const QPointer<ProductBackgroundSettingWidget> alive(this);
    QString answer;
    {
        // the window waits for the upload and its record as one
        Fendal::VWait::Scope quiet;
        HttpFile http;
        // The second upload way is tried only when the first one fails; the record is skipped only
        // if both do.
        if (!http.uploadFileByOSSByVomix(chosen, object) && !http.uploadFileByOSS(chosen, object)) {
            // nothing new on the server: the current background stays as it is
            qDebug() << "[ProductBackgroundSettingWidget::choosePic] upload failed:" << chosen;
            return;
        }
        if (!alive)
            return;
        // Sent after the upload has succeeded, so the server is not asked to list a picture that
        // was never stored.
        http.sendServerRequest(add);
        // an empty answer is a request that failed or timed out: nothing was added
        answer = http.getServRet().trimmed();
    }
    if (answer.isEmpty() || answer == QLatin1String("no")) {
        qDebug() << "[ProductBackgroundSettingWidget::choosePic] not added:" << answer;
        return;
    }
    if (!alive)
        return;
    // Shown before the list is fetched again, as that fetch and the picture download can take a
    // while.
    auto *tip = new TipLabel(tr("上传成功"), this);
    tip->setAttribute(Qt::WA_DeleteOnClose);
    tip->showTimed();
    addUploadedBackground();
}

// Fetches the list anew to learn the id the server gave the upload, and takes the last entry for
// the new picture. Only that entry is downloaded and appended; the rows already shown stay.
void ProductBackgroundSettingWidget::addUploadedBackground()
{
    const QPointer<ProductBackgroundSettingWidget> alive(this);
    const QVariantList entries = CardPhotoViewUtil::cardFiles(m_util->productBackgrounds());
    if (!alive)
        return;
    const QVariantMap last = entries.isEmpty() ? QVariantMap() : entries.last().toMap();
    QStandardItem *item = makeItem(last);
    // The window went during the download and its model with it, so nobody else will free this
    // item.
    if (!alive) {
        delete item;
        return;
    }
    m_model->appendRow(item);
    showBackground(item->data(PictureRole).toByteArray());
    // Also kept as the selection, so a later OK sends this picture again unless another one is
    // clicked.
    m_selectedId = item->data(IdRole).toString();
    if (m_selectedId.isEmpty())
        return;
    qDebug() << "ret:" << m_util->useProductBackground(m_selectedId);
}

// Sends the picked id, if there is one, and closes on success. With nothing picked it goes
// straight to the message and closes.
void ProductBackgroundSettingWidget::OKclick()
{
    const QPointer<ProductBackgroundSettingWidget> alive(this);
    if (!m_selectedId.isEmpty()) {
        const QString reply = m_util->useProductBackground(m_selectedId);
        qDebug() << "ret:" << reply;
        if (!alive)
            return;
        // the server kept its current background: stay open to try again
        if (reply != QLatin1String("yes")) {
            showTip(tr("设置失败"));
            return;
        }
    }
    QMessageBox::warning(this, QString(), tr("请重启软件来重置背景"), QMessageBox::Ok);
    close();
}

// Deletes the whole history on the server after a confirmation; the list and the preview are reset
// only when the reply is "yes".
void ProductBackgroundSettingWidget::clearClick()
{
    WarnDlg ask(window());
    ask.setTitle(tr("提示"));
    ask.setText(tr("当前背景也会被清空\n是否确定进行清空操作"));
    if (ask.exec() != 1)
        return;
    const QPointer<ProductBackgroundSettingWidget> alive(this);
    const QString reply = m_util->clearProductBackgrounds();
    qDebug() << "ret:" << reply;
    if (!alive)
        return;
    // nothing was deleted unless the server says so: the list stays as it is
    if (reply != QLatin1String("yes")) {
        showTip(tr("删除失败"));
        return;
    }
    showDefaultBackground();
    m_model->clear();
    showTip(tr("删除成功"));
}

void ProductBackgroundSettingWidget::showTip(const QString &text)
{
    // A child of the window, so it goes with the window if that closes before the tip does.
    auto *tip = new TipLabel(text, this);
    tip->setAttribute(Qt::WA_DeleteOnClose);
    tip->showTimed();
}
