/*
 * Edits the factory, telephone, description and photos of one material. loadDetail empties the
 * form and asks the helper object for the records; its answer reaches setupDetail, which fills the
 * fields and fetches photos the local cache lacks. User edits set a changed flag, and doSave
 * merely closes the dialog while that flag is clear. Otherwise it stores one record per photo, or
 * a single one without photos, and queues each picture for upload under the id the server
 * returned. A serial number lets a fill that was overtaken during a download stop early.
 */
#include "materialdetaildlg.h"

#include "button.h"
#include "detailaddmodel.h"
#include "detailaddview.h"
#include "filechooser.h"
#include "filefilter.h"
#include "httpfile.h"
#include "libraryresources.h"
#include "materialdetaildlgutil.h"
#include "photomanager.h"
#include "publicfunc.h"
#include "titlebar.h"
#include "uploadthread.h"
#include "vcommand.h"
#include "vjson.h"
#include "vnetwork.h"
#include "warndlg.h"

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QImage>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QSpacerItem>
#include <QStandardItem>
#include <QTextEdit>
#include <QTimer>
#include <QVBoxLayout>

using Fendal::VCommand;
using Fendal::VNetwork;

namespace {

// Used for the object name as well as for the upload task, so that both refer to the same folder.
const char *const MaterialDetailFolder = "bom_detail";
constexpr int MaterialDetailTileId = -1;

// The add tile carries the id -1 as an integer where photos carry a path.
bool isMaterialDetailTile(const QStandardItem *item)
{
    // A null item yields an invalid variant and so counts as no tile. The type is tested as well
    // as the value because a string "-1" would also convert to -1.
    const QVariant value = item ? item->data(Qt::UserRole) : QVariant();
    return value.type() == QVariant::Int && value.toInt() == MaterialDetailTileId;
}

} // namespace

MaterialDetailDlg::MaterialDetailDlg(QWidget *parent)
    : QDialog(parent)
    , m_util(new MaterialDetailDlgUtil(this))
{
    LibraryResources::ensureLoaded();
    buildForm();
    // Adds to the flags QDialog already has instead of replacing them, so the window remains a
    // dialog and only loses its system frame.
    setWindowFlags(windowFlags() | Qt::FramelessWindowHint);
    m_title->setTitle(tr("素材详情"));
    m_title->setDialogMode(1);
    m_title->hideHelpButton();
    m_title->hideMinButton();
    m_view->setIconSize(QSize(250, 250));

    connect(m_btnSave, &Button::clicked, this, &MaterialDetailDlg::doSave);
    connect(m_view, &DetailAddView::sAddPhoto, this, &MaterialDetailDlg::doAdd);
    connect(m_btnCancel, &Button::clicked, this, &MaterialDetailDlg::close);
    // These text signals also fire when code sets or clears a field. For that reason loadDetail
    // and setupDetail reset m_changed after touching the fields, not before.
    connect(m_letFactory, &QLineEdit::textChanged, this, &MaterialDetailDlg::contentChanged);
    connect(m_letTelephone, &QLineEdit::textChanged, this, &MaterialDetailDlg::contentChanged);
    connect(m_txtCase, &QTextEdit::textChanged, this, &MaterialDetailDlg::contentChanged);
    // Only deletions are reported by the view here; doAdd sets the flag itself for each photo it
    // adds.
    connect(m_view, &DetailAddView::sDelPhoto, this, &MaterialDetailDlg::contentChanged);
    connect(m_util, &MaterialDetailDlgUtil::sLoadDetailDone, this, &MaterialDetailDlg::setupDetail);
}

MaterialDetailDlg::~MaterialDetailDlg() = default;

void MaterialDetailDlg::buildForm()
{
    resize(785, 616);
    setWindowTitle(QStringLiteral("Dialog"));
    setAutoFillBackground(true);

    auto *outer = new QGridLayout(this);
    outer->setObjectName(QStringLiteral("gridLayout_2"));
    // The style's own margins have to be read before the next line overrides them. The nested
    // layouts below reuse them for the sides that should keep the normal distance.
    const QMargins defaults = outer->contentsMargins();
    outer->setContentsMargins(3, 0, 3, defaults.bottom());
    auto *column = new QVBoxLayout;
    column->setObjectName(QStringLiteral("verticalLayout_4"));

    m_title = new TitleBar(this);
    m_title->setObjectName(QStringLiteral("title"));
    column->addWidget(m_title);

    auto *body = new QVBoxLayout;
    body->setObjectName(QStringLiteral("verticalLayout_3"));
    body->setSpacing(0);
    body->setContentsMargins(3, defaults.top(), 3, defaults.bottom());

    auto *textsWidget = new QWidget(this);
    textsWidget->setObjectName(QStringLiteral("widget"));
    // Equal minimum and maximum fix the height of the text area, so extra window height goes to
    // the photo view.
    textsWidget->setMinimumHeight(220);
    textsWidget->setMaximumHeight(220);
    auto *textsGrid = new QGridLayout(textsWidget);
    textsGrid->setObjectName(QStringLiteral("gridLayout"));
    textsGrid->setSpacing(0);
    textsGrid->setContentsMargins(0, 0, 0, 0);
    auto *texts = new QVBoxLayout;
    texts->setObjectName(QStringLiteral("verticalLayout_2"));
    texts->setContentsMargins(0, 0, 0, defaults.bottom());

    const QString captionStyle = QStringLiteral("font: 75 10pt \"微软雅黑\";");
    auto caption = [&](const char *name, const QString &text) {
        auto *label = new QLabel(text, textsWidget);
        label->setObjectName(QLatin1String(name));
        label->setStyleSheet(captionStyle);
        return label;
    };
    auto *pairs = new QHBoxLayout;
    pairs->setObjectName(QStringLiteral("horizontalLayout_5"));
    pairs->setSpacing(20);
    auto *factoryRow = new QHBoxLayout;
    factoryRow->setObjectName(QStringLiteral("horizontalLayout_3"));
    factoryRow->addWidget(caption("label_2", tr("厂家：")));
    m_letFactory = new QLineEdit(textsWidget);
    m_letFactory->setObjectName(QStringLiteral("letFactory"));
    factoryRow->addWidget(m_letFactory);
    pairs->addLayout(factoryRow);
    auto *telephoneRow = new QHBoxLayout;
    telephoneRow->setObjectName(QStringLiteral("horizontalLayout_4"));
    telephoneRow->addWidget(caption("label_3", tr("联系方式：")));
    m_letTelephone = new QLineEdit(textsWidget);
    m_letTelephone->setObjectName(QStringLiteral("letTelephone"));
    telephoneRow->addWidget(m_letTelephone);
    pairs->addLayout(telephoneRow);
    texts->addLayout(pairs);

    auto *description = new QVBoxLayout;
    description->setObjectName(QStringLiteral("verticalLayout"));
    auto *descriptionRow = new QHBoxLayout;
    descriptionRow->setObjectName(QStringLiteral("horizontalLayout"));
    descriptionRow->addWidget(caption("label", tr("素材描述")));
    descriptionRow->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    description->addLayout(descriptionRow);
    m_txtCase = new QTextEdit(textsWidget);
    // a tab character means nothing here: Tab goes on to the next control
    m_txtCase->setTabChangesFocus(true);
    m_txtCase->setObjectName(QStringLiteral("txtCase"));
    m_txtCase->setMinimumHeight(150);
    m_txtCase->setMaximumHeight(150);
    m_txtCase->setStyleSheet(QStringLiteral("font: 75 12pt \"微软雅黑\";"));
    description->addWidget(m_txtCase);
    texts->addLayout(description);
    textsGrid->addLayout(texts, 0, 0);
    body->addWidget(textsWidget);

    m_view = new DetailAddView(this);
    m_view->setObjectName(QStringLiteral("view"));
    m_view->setFrameShape(QFrame::NoFrame);
    body->addWidget(m_view);
    column->addLayout(body);

    auto *buttons = new QHBoxLayout;
    buttons->setObjectName(QStringLiteral("horizontalLayout_2"));
    buttons->setSpacing(10);
    buttons->setContentsMargins(defaults.left(), defaults.top(), 6, defaults.bottom());
    buttons->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    m_btnSave = new Button(this);
    m_btnSave->setObjectName(QStringLiteral("btnSave"));
    m_btnCancel = new Button(this);
    m_btnCancel->setObjectName(QStringLiteral("btnCancel"));
    for (Button *button : {m_btnSave, m_btnCancel}) {
        button->setFixedSize(69, 29);
        buttons->addWidget(button);
    }
    m_btnSave->setText(tr("确定"));
    m_btnSave->setTextColor(QStringLiteral("white"));
    m_btnSave->setImages(QStringLiteral(":/images/yes_button.png"), QStringLiteral(":/images/yes_button_press.png"),
                         QStringLiteral(":/images/yes_button_press.png"));
    m_btnCancel->setText(tr("取消"));
    m_btnCancel->setImages(QStringLiteral(":/images/cancel.png"), QStringLiteral(":/images/cancel_press.png"),
                           QStringLiteral(":/images/cancel_press.png"));
    column->addLayout(buttons);
    outer->addLayout(column, 0, 0);
}

void MaterialDetailDlg::paintEvent(QPaintEvent *event)
{
    QDialog::paintEvent(event);
    QPainter painter(this);
    // The pen is centred on the window's edge, so of its 5 pixels about 2 fall outside and 3 stay
    // visible. That matches the 3 pixel margin of the outer layout at the left and right, which
    // keeps child widgets off the border.
    painter.setPen(QPen(QColor(65, 65, 65), 5));
    painter.drawRect(0, 0, width() - 1, height() - 1);
}

// Switches the dialog to another material. The flag is reset after the fields, whose clearing sets
// it. dropAll makes a setupDetail still waiting for a download give up, so it cannot add old
// photos to the emptied view. The request goes last, when the form is ready for its answer.
void MaterialDetailDlg::loadDetail(const QString &bid)
{
    m_bid = bid;
    m_view->clear();
    m_letFactory->clear();
    m_letTelephone->clear();
    m_txtCase->clear();
    m_changed = false;
    m_fills.dropAll();
    m_util->loadDetail(bid);
}

// The answer is a list with one record per photo, and the texts are taken from the first record
// alone. Three records therefore fill the fields once and add three photos. An answer that yields
// no records leaves the fields as they are and shows just the add tile.
void MaterialDetailDlg::setupDetail(const QString &content)
{
    const quint64 serial = m_fills.begin();
    bool ok = false;
    const QVariantList records = parse(content, ok).toList();
    const QString root = VNetwork::getInstance(QStringLiteral("defalut"))->getServerRootPath();
    for (int i = 0; i < records.size(); ++i) {
        const QVariantMap record = records.at(i).toMap();
        const QString id = record.value(QStringLiteral("id")).toString();
        if (i == 0) {
            // The id given to loadDetail stays in force when the record carries none; doSave
            // stores under whichever is set here.
            const QString bid = record.value(QStringLiteral("bid")).toString();
            if (!bid.isEmpty())
                m_bid = bid;
            m_letFactory->setText(record.value(QStringLiteral("factory")).toString());
            m_letTelephone->setText(record.value(QStringLiteral("telephone")).toString());
            m_txtCase->setText(record.value(QStringLiteral("content")).toString());
        }
        const QString fileUrl = record.value(QStringLiteral("file_url")).toString();
        const QString local = PhotoManager::cachePathForUrl(fileUrl);
        // QFileInfo reports size 0 for a missing file too, so this fetches both absent and empty
        // cache entries. A URL of just two quote characters counts as no picture.
        if (QFileInfo(local).size() == 0 && !fileUrl.isEmpty() && fileUrl != QLatin1String("''")) {
            // a silent picture host must not hold the dialog for good
            HttpFile file;
            // The HttpFile is also the timer's receiver, so Qt drops the call if the object is
            // destroyed before the time is up.
            QTimer::singleShot(VNetwork::commandTimeout(), &file, &HttpFile::breakDown);
            file.downloadToFile(root + QLatin1Char('/') + fileUrl, local, QString());
            // the dialog was emptied or filled again while it waited
            if (!m_fills.isLatest(serial))
                return;
        }
        m_view->addStoredPhoto(local, id);
    }
    // The tile must follow the photos, because removeAddTile looks at the last row only. The flag
    // is cleared after it, since the setText calls above marked the form as changed.
    m_view->addAddTile();
    m_changed = false;
}

void MaterialDetailDlg::removeAddTile()
{
    QStandardItemModel *model = m_view->detailModel();
    // An empty model gives -1 here, which the test below turns into no action.
    const int last = model->rowCount() - 1;
    if (last >= 0 && isMaterialDetailTile(model->item(last)))
        model->removeRow(last);
}

void MaterialDetailDlg::doAdd()
{
    const QStringList files = FileChooser::openFiles(this, tr("选择上传文件"), StartFolder::Pictures,
                                                            FileFilter::of(QString(), {QStringLiteral("*.jpg"), QStringLiteral("*.png")}));
    // A cancelled file dialog returns before the tile is touched, so the view stays complete.
    if (files.isEmpty())
        return;
    // The tile is taken away so that new photos land before it, and put back at the end. With rows
    // A and tile, choosing B and C gives A, B, C, tile. Files that cannot be loaded are skipped,
    // and if all are, the tile still returns and the changed flag keeps its value.
    removeAddTile();
    for (const QString &file : files) {
        if (!PublicFunc::getInstance()->checkPictureLoadable(file))
            continue;
        m_view->addPhoto(file);
        m_changed = true;
    }
    m_view->addAddTile();
}

void MaterialDetailDlg::doSave()
{
    // Nothing was edited, so the server is not contacted.
    if (!m_changed) {
        close();
        return;
    }
    // Blocks a second click from starting another save while this one is running.
    m_btnSave->setEnabled(false);
    // Paths and texts are read once, before the first request, so all records of this save carry
    // the same content.
    const QStringList photos = m_view->photoPaths();
    const QString content = m_txtCase->toPlainText();
    const QString factory = m_letFactory->text();
    const QString telephone = m_letTelephone->text();

    // A refused record stops the save: the user sees the answer and may
    // save again, so the button comes back.
    auto refused = [this](const QString &reply) {
        WarnDlg::inform(tr("保存出错") + reply);
        m_btnSave->setEnabled(true);
    };
    if (photos.isEmpty()) {
        const QString reply = m_util->saveDetailWithoutPhoto(m_bid, content, factory, telephone);
        m_detailId = reply;
        // The reply doubles as result and error text: a record id of 1 or more means stored,
        // anything lower is shown to the user as the refusal.
        if (MaterialDetailDlgUtil::recordId(reply) < 1) {
            refused(reply);
            return;
        }
    } else {
        UploadThread *queue = UploadThread::getInstance();
        // Each photo gets its own record, which repeats the texts and passes the photo's position.
        // This is why setupDetail can rely on the first record for the fields.
        for (int i = 0; i < photos.size(); ++i) {
            const QString reply = m_util->saveDetail(m_bid, content, factory, telephone, i);
            m_detailId = reply;
            const qint64 id = MaterialDetailDlgUtil::recordId(reply);
            if (id < 1) {
                refused(reply);
                return;
            }
            // Replaces the raw reply with the bare number before uploadPhoto builds the object
            // name and the request from it.
            m_detailId = QString::number(id);
            uploadPhoto(photos.at(i), queue);
        }
        // Started once, after every photo has been queued.
        queue->startUpload();
        update();
    }
    m_btnSave->setEnabled(true);
    close();
}

void MaterialDetailDlg::contentChanged()
{
    m_changed = true;
}

// Prepares one photo for upload and places it in the local cache under its new name. m_detailId
// must already hold the id of the record the photo belongs to.
void MaterialDetailDlg::uploadPhoto(const QString &path, UploadThread *queue)
{
    const QImage picture(path);
    const QString objectName = PublicFunc::uniquePictureName(m_detailId, path, QLatin1String(MaterialDetailFolder));
    // This request ties the object name to the record. It is not sent here but handed to the queue
    // together with the file.
    const QString request = VNetwork::getInstance(QStringLiteral("defalut"))->getServerUrl()
            + VCommand(QStringLiteral("upload_bom_detail"))
                      .add(QStringLiteral("id"), m_detailId)
                      .add(QStringLiteral("url"), objectName)
                      .toString();

    // the list shows the photo from the cache at once, without a download
    const QString cached = PhotoManager::cachePathForUrl(objectName);
    // QFile::copy refuses to overwrite, so an existing entry has to go first. Removing a file that
    // does not exist merely returns false.
    QFile::remove(cached);
    QFile::copy(path, cached);
    const QString sized = PhotoManager::cachePathForSizedUrl(
            objectName, PublicFunc::getInstance()->pictureSizeSuffix(objectName));
    QFile::remove(sized);
    // a stored photo comes from the cache, whose files carry no suffix
    QByteArray format = QFileInfo(path).suffix().toLower().toLatin1();
    // Falls back to the picture's content when the name gives no hint: "a.JPG" yields "jpg" from
    // its suffix, while a cached PNG without a suffix yields "png" from its data.
    if (format.isEmpty())
        format = QImageReader::imageFormat(path);
    // The width follows the height, so 1200 by 900 becomes 400 by 300, and a smaller picture is
    // enlarged to the same height. A picture that could not be read gets no sized copy.
    if (!picture.isNull())
        picture.scaledToHeight(300, Qt::SmoothTransformation).save(sized, format.constData());

    // The queue receives the path of the original file, not the scaled copy, so that file must
    // still exist when the upload runs.
    queue->addTask(request, path, QLatin1String(MaterialDetailFolder), m_detailId, objectName, false, 0);
}
