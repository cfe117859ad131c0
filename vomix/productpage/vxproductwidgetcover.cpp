/*
 * Renders the product shown on the page to a picture, uploads it and makes it the cover of that
 * product or of a new one derived from it. A cover passes through makeCover, the upload task and
 * updateProductCover, which sends the new address and the default materials, while
 * updateProductCoverReply handles the server's answer on the address. What the later steps need
 * travels with the upload in one map, so they do not depend on what the page shows by then.
 * Creating a product starts from a form, posts the chosen areas and then joins the same path with
 * the id the server returned.
 */
#include "vxproductwidget.h"
#include "vxproductwidgetform.h"

#include "accountstatus.h"
#include "photomanager.h"
#include "productutilholder.h"
#include "productbaseutil.h"
#include "selectareawidget.h"
#include "tiplabel.h"
#include "vcommand.h"
#include "vjson.h"
#include "vnetwork.h"
#include "vpaths.h"
#include "vreply.h"
#include "vxbomitem.h"
#include "vxproductbomview.h"
#include "vxproductitem.h"
#include "vxproductscene.h"
#include "vxproductscenebommodel.h"
#include "vxuploadmanager.h"
#include "vxuploadtask.h"
#include "warndlg.h"

#include <QDateTime>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QNetworkReply>
#include <QScreen>
#include <QSortFilterProxyModel>
#include <QTabWidget>

#include <memory>

using Fendal::VCommand;
using Fendal::VNetwork;

namespace {

const char *const kDefaultEndpoint = "defalut";
const char *const kProductEndpoint = "product";
const int kSaveDefaultNewBid = 106;
const int kRefreshLocalRows = 113;
const int kCoverHeight = 600;

QByteArray formBody(const QVariant &record)
{
    bool ok = true;
    return VCommand::formData(serialize(record, ok));
}

// Reads the material id from the model beneath the tab's sort/filter proxy. A page that is not a
// material view, or that lacks either model layer, gives an empty string.
QString currentBidOf(QWidget *page)
{
    auto *view = qobject_cast<VXProductBomView *>(page);
    auto *proxy = view ? qobject_cast<QSortFilterProxyModel *>(view->model()) : nullptr;
    auto *model = proxy ? qobject_cast<VXProductSceneBomModel *>(proxy->sourceModel()) : nullptr;
    return model ? model->currentBid() : QString();
}

} // namespace

// ---- covers ---------------------------------------------------------------------

void VXProductWidget::generateProductCover()
{
    VXProductItem *product = m_scene->productItem();
    if (product)
        makeCover(product->getProductId(), false, "[VXProductWidget::generateProductCover] ");
}

void VXProductWidget::generateNewProductCover(QString newProductId)
{
    makeCover(newProductId, true, "[VXProductWidget::generateNewProductCover] ");
}

// productId is the product that receives the cover, while the picture, colour and materials come
// from the one in the scene. The two ids differ for a new product, where the file name still
// carries the id of the product shown.
void VXProductWidget::makeCover(const QString &productId, bool newProduct, const char *caller)
{
    VXProductItem *product = m_scene->productItem();
    if (!product)
        return;
    m_tipLabel->showPermanent(tr("加载中"));

    // The width follows the aspect ratio: a 1200 x 900 rendering becomes 800 x 600.
    const QPixmap cover = product->getRenderedPixmap().scaledToHeight(kCoverHeight, Qt::FastTransformation);
    // The stamp goes down to the millisecond, so repeated covers of one product get separate files
    // and upload keys.
    const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMddHHmmsszzz"));
    const QString fileName =
            Fendal::VPaths::safeFileName(stamp + QLatin1Char('_') + product->getProductId() + QStringLiteral(".png"));
    const QString folder = Fendal::VPaths::dataDir() + QStringLiteral("/vomix");
    QDir().mkpath(folder);
    const QString tempPath = folder + QLatin1Char('/') + fileName;
    AccountStatus *account = AccountStatus::instance();
    const QString key = (account ? account->userName() : QString()) + QStringLiteral("/product/") + fileName;

    if (!cover.save(tempPath, "PNG")) {
        qDebug().noquote() << caller + QStringLiteral("Pixmap failed to save!(%1)").arg(tempPath);
        m_tipLabel->showText(tr("设置失败"));
        return;
    }

    // Maps each area id to its material id. With area 3 hidden and holding material 42, an
    // existing product gets 3 -> 0, but a new product gets 3 -> 42. Should two items share an area
    // id, the later one wins.
    QVariantMap bidMap;
    for (VXBomItem *item : m_scene->bomItems()) {
        // a hidden area keeps no material of its own
        if (newProduct || item->isVisible())
            bidMap.insert(item->areaId(), item->getBomId());
        else
            bidMap.insert(item->areaId(), 0);
    }
    // Built now but sent only after the upload, so the saved defaults match the picture even if
    // the user changes colour or materials meanwhile.
    QVariantMap bindInfo;
    bindInfo.insert(QStringLiteral("default_cid"), product->getColorId());
    bindInfo.insert(QStringLiteral("pid"), productId);
    bindInfo.insert(QStringLiteral("bidMap"), bidMap);

    // updateProductCover and updateProductCoverReply read these entries back by the same key
    // strings, so a key must be changed in both places.
    QVariantMap extra;
    extra.insert(QStringLiteral("product_id"), productId);
    extra.insert(QStringLiteral("temp_url"), tempPath);
    extra.insert(QStringLiteral("bind_info"), bindInfo);
    extra.insert(QStringLiteral("new_product"), newProduct);
    // The list may change while the picture uploads: a persistent index
    // turns invalid instead of pointing at another row.
    extra.insert(QStringLiteral("productviewIndex"), QVariant::fromValue(QPersistentModelIndex(m_currentIndex)));

    VXUploadManager *uploader = VXUploadManager::instance();
    if (!uploader) {
        QFile::remove(tempPath);
        m_tipLabel->showText(tr("设置失败"));
        return;
    }
    auto *task = new VXUploadTask(tempPath, key, extra);
    // Both signals are connected before addTask, so an upload that ends at once is still noticed.
    connect(task, &VXUploadTask::uploadFinishedNameUrlVar, this, &VXProductWidget::updateProductCover);
    connect(task, &VXUploadTask::uploadError, this, [this, tempPath] {
        // A failed upload never reaches updateProductCover, so the temporary file has to be
        // removed here.
        QFile::remove(tempPath);
        m_tipLabel->showText(tr("设置失败"));
    });
    uploader->addTask(task);
}

// Two saves run for one cover: the thumbnail address goes out first and is answered through a
// callback, then the default materials are saved with the result awaited in place. The notice at
// the end reports the second save, unless the first has already been refused.
void VXProductWidget::updateProductCover(QString name, QString url, QVariant extra)
{
    Q_UNUSED(name)
    const QVariantMap map = extra.toMap();
    const QString productId = map.value(QStringLiteral("product_id")).toString();
    const QString tempPath = map.value(QStringLiteral("temp_url")).toString();
    const bool newProduct = map.value(QStringLiteral("new_product")).toBool();

    // Set when the thumbnail answer came back refused while the default
    // materials were still being saved: its failure notice must stay.
    auto refused = std::make_shared<bool>(false);
    // sent when an upload ends, with the address of its own picture: no
    // button to press twice, so no send guard
    QNetworkReply *reply = VNetwork::getInstance(QString::fromLatin1(kDefaultEndpoint))
            ->getData(VCommand(QStringLiteral("change_product_thumb"))
                      .add(QStringLiteral("id"), productId)
                      .add(QStringLiteral("url"), url));
    if (reply) {
        // The callback may run after this function has returned, so it captures copies, and the
        // flag it writes is held by a shared pointer rather than on the stack.
        Fendal::VReply::onFinished(reply, this, [=](QNetworkReply *ended) {
            *refused = !updateProductCoverReply(ended, url, tempPath, newProduct, map, productId);
        });
    }

    const QByteArray body = formBody(map.value(QStringLiteral("bind_info")));
    bool saved = true;
    // The holder's request takes only a command number, so the body is placed in its util
    // beforehand. An existing product posts the same body straight to the server instead.
    if (newProduct) {
        if (m_holder->util())
            m_holder->util()->setByteArray(body);
        const QString result = m_holder->request(kSaveDefaultNewBid).toString();
        if (result != QLatin1String("yes")) {
            qDebug().noquote() << QStringLiteral("[VXProductWidget::updateProductCover] ") + result;
            saved = false;
        }
    } else {
        QByteArray sent = body;
        const QString answer = VNetwork::getInstance(QString::fromLatin1(kDefaultEndpoint))
                ->getPostResult(VCommand(QStringLiteral("save_default_bid")), sent);
        if (answer != QLatin1String("yes")) {
            qDebug().noquote() << QStringLiteral("[VXProductWidget::updateProductCover] ") + answer;
            saved = false;
        }
    }
    // False can also mean that the answer is still on its way; a refusal arriving later replaces
    // the notice shown here with its own.
    if (*refused)
        return;
    m_tipLabel->showText(saved ? tr("设置成功") : tr("设置失败"));
}

// Returns true only when the server answered "yes" and the picture reached the cache. Each false
// return has already shown the failure notice, which is why the caller then adds none.
bool VXProductWidget::updateProductCoverReply(QNetworkReply *reply, const QString &url, const QString &tempPath,
                                              bool newProduct, const QVariantMap &extra, const QString &productId)
{
    const QString text = QString::fromUtf8(reply->readAll());
    if (text != QLatin1String("yes")) {
        qDebug().noquote() << QStringLiteral("[VXProductWidget::updateProductCover] ") + text;
        m_tipLabel->showText(tr("设置失败"));
        return false;
    }

    // QFile::copy neither creates folders nor overwrites an existing file, so the folder is made
    // and an old entry removed first. The copy comes before the signal below, so that receivers of
    // the new address can already find the picture in the cache.
    const QString cachePath = PhotoManager::cachePathForUrlLatin1(url);
    QDir().mkpath(QFileInfo(cachePath).absolutePath());
    QFile::remove(cachePath);
    // The server took the cover either way; the picture only leaves its
    // temporary file once the cache holds it.
    const bool cached = QFile::copy(tempPath, cachePath);
    if (cached)
        QFile::remove(tempPath);
    else
        qDebug().noquote() << QStringLiteral("[VXProductWidget::updateProductCover] cannot cache ") + tempPath;

    // For a new product the stored index is still that of the product it was made from; emitting
    // it would put the new cover on the old product's row. For an existing product the index may
    // have turned invalid during the upload, so receivers must be ready for that.
    if (!newProduct) {
        const auto index = extra.value(QStringLiteral("productviewIndex")).value<QPersistentModelIndex>();
        emit productThumbUrlUpdated(QModelIndex(index), url);
    }
    // Done even when caching failed, because the server has already accepted the new address.
    updateNewProductLocalDB(productId, url);
    if (!cached) {
        m_tipLabel->showText(tr("设置失败"));
        return false;
    }
    return true;
}

// ---- local rows -------------------------------------------------------------------

void VXProductWidget::updateNewProductLocalDB(QString productId, QString thumbUrl)
{
    // Runs for existing products as well as new ones. The id and address must be set before the
    // request, which itself is given only a command number.
    if (Gebron::ProductBaseUtil *util = m_holder->util()) {
        util->setId(productId);
        util->setUrl(thumbUrl);
    }
    // "yes" only when the four tables were written; an answer that is no
    // record at all is a failure too, not an empty success
    if (m_holder->request(kRefreshLocalRows).toString() != QLatin1String("yes"))
        WarnDlg::inform(tr("本地数据保存失败"), this);
}

// ---- new products -------------------------------------------------------------------

void VXProductWidget::createNewProduct()
{
    // The form is built once and reused. Connecting inside this branch keeps it to one connection;
    // a repeated connect would make a single save create several products.
    if (!m_newProductForm) {
        m_newProductForm = new SelectAreaWidget(this);
        const QSize desktop = QGuiApplication::primaryScreen()
                ? QGuiApplication::primaryScreen()->virtualSize() : size();
        // Centres the form on the virtual desktop: 1920 x 1080 with an 800 x 600 form gives (560,
        // 240).
        m_newProductForm->move((desktop.width() - m_newProductForm->width()) / 2,
                               (desktop.height() - m_newProductForm->height()) / 2);
        connect(m_newProductForm, &SelectAreaWidget::sDoSave, this, &VXProductWidget::createNewProductStep);
    }

    // Tab titles serve as the area names here, and createNewProductStep looks the form's states up
    // by the same titles. The detail tab is left out, while a room tab stays in the list.
    QStringList areas;
    for (int i = 0; i < m_form->tabWidget->count(); ++i) {
        const QString text = m_form->tabWidget->tabText(i);
        if (text != tr("产品详情"))
            areas << text;
    }
    VXProductItem *product = m_scene->productItem();
    m_newProductForm->setAreas(areas, product ? product->name() : QString());
    m_newProductForm->show();
    m_newProductForm->raise();
}

void VXProductWidget::createNewProductStep()
{
    // The scene may have lost its product while the form was open, so it is checked again on
    // saving.
    VXProductItem *product = m_scene->productItem();
    if (!product || !m_newProductForm)
        return;

    const QVariantMap states = m_newProductForm->areaStates();
    QVariantMap bidInfo;
    for (int i = 0; i < m_form->tabWidget->count(); ++i) {
        const QString text = m_form->tabWidget->tabText(i);
        QWidget *page = m_form->tabWidget->widget(i);
        // The room tab and pages that are not material views have no current material to name, so
        // they are sent as plain "all".
        if (text == tr("场景") || !qobject_cast<VXProductBomView *>(page)) {
            bidInfo.insert(text, QStringLiteral("all"));
            continue;
        }
        const QString bid = currentBidOf(page);
        // The part before the dash says which materials the area offers, the part after it the
        // current one. With material 57, a ticked area gives "all-57" and an unticked one "57-57".
        // A title missing from the states counts as unticked.
        const QString open = states.value(text).toBool() ? QStringLiteral("all") : bid;
        bidInfo.insert(text, open + QLatin1Char('-') + bid);
    }

    QVariantMap record;
    record.insert(QStringLiteral("pid"), product->getProductId());
    record.insert(QStringLiteral("pName"), m_newProductForm->productName());
    record.insert(QStringLiteral("bidInfo"), bidInfo);
    QByteArray body = formBody(record);
    const QString answer = VNetwork::getInstance(QString::fromLatin1(kProductEndpoint))
            ->getPostResult(VCommand(QStringLiteral("create_new_product")), body);

    bool ok = false;
    const QVariantMap reply = parse(answer, ok).toMap();
    if (ok && reply.value(QStringLiteral("ret")).toBool()) {
        // The product on the page is still the source one, so its picture becomes the cover saved
        // under the new id.
        generateNewProductCover(reply.value(QStringLiteral("newPid")).toString());
        return;
    }
    WarnDlg::inform(tr("生成款式失败：") + reply.value(QStringLiteral("reason")).toString(), this);
}
