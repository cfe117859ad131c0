/*
 * Edits one existing case, or makes new cases from photos, one case for each photo. For new ones a
 * press of the confirm button sends a round of saves; accepted answers give their records an id,
 * and when the whole round is answered the accepted photos are uploaded as one batch. The dialog
 * reports the records and closes once all have ids and no batch is awaited. An existing case goes
 * out as a single request whose tag carries what saveDone() needs. reset() starts a new editing
 * and moves m_session on, which tells late answers of a round from current ones.
 */
#include "caseeditdlg.h"

#include "button.h"
#include "caseeditdlgutil.h"
#include "caseeditview.h"
#include "caselocalstore.h"
#include "choosecitywidget.h"
#include "photomanager.h"
#include "productsearchbox.h"
#include "publicfunc.h"
#include "sendguard.h"
#include "titlebar.h"
#include "uploadthread.h"
#include "vcommand.h"
#include "vjson.h"
#include "vnetwork.h"
#include "vsetting.h"
#include "warndlg.h"

#include <QDateTime>
#include <QDebug>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QUuid>
#include <QVBoxLayout>

using Fendal::VCommand;
using Fendal::VNetwork;
using Fendal::VSetting;

namespace {
// Names one press of the confirm button. The answers bring it back, so two presses must not share
// one.
QString newEditTag()
{
    return QUuid::createUuid().toString(QUuid::WithoutBraces);
}

QByteArray caseBody(const QVariantMap &record)
{
    bool ok = false;
    return VCommand::formData(::serialize(record, ok));
}

Button *editDlgButton(QWidget *parent, const QString &name, const QString &text, const QString &colour,
                      const QString &normal, const QString &pressed)
{
    auto *button = new Button(parent);
    button->setObjectName(name);
    button->setText(text);
    button->setFixedSize(69, 29);
    button->setFont(QFont(QStringLiteral("微软雅黑"), 11));
    button->setFontSize(11);
    button->setTextColor(colour);
    // The pressed picture also serves as the second picture, where other buttons pass their
    // "enter" image.
    button->setImages(normal, pressed, pressed);
    return button;
}
} // namespace

CaseEditDlg::CaseEditDlg(QWidget *parent)
    : QDialog(parent)
    , m_util(new CaseEditDlgUtil)
    , m_uploadThread(UploadThread::getInstance())
{
    setWindowTitle(QStringLiteral("Dialog"));
    resize(700, 400);
    setAutoFillBackground(true);
    setWindowFlags(Qt::FramelessWindowHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint);

    auto *outer = new QVBoxLayout(this);
    outer->setObjectName(QStringLiteral("verticalLayout_2"));
    outer->setSpacing(0);
    outer->setContentsMargins(3, 0, 3, 6);
    m_title = new TitleBar(this);
    m_title->setObjectName(QStringLiteral("title"));
    m_title->setDialogMode(1);
    m_title->setTitle(tr("编辑"));
    m_title->hideHelpButton();
    outer->addWidget(m_title);

    auto *inner = new QVBoxLayout;
    inner->setObjectName(QStringLiteral("verticalLayout"));
    inner->setSpacing(10);
    const QMargins margins = inner->contentsMargins();
    inner->setContentsMargins(3, margins.top(), 3, margins.bottom());
    outer->addLayout(inner);

    m_view = new CaseEditView(this);
    m_view->setObjectName(QStringLiteral("m_view"));
    m_view->setStyleSheet(QStringLiteral("background-color: rgb(240, 240, 240);"));
    m_view->setFrameShape(QFrame::NoFrame);
    inner->addWidget(m_view);

    auto *productRow = new QHBoxLayout;
    productRow->setObjectName(QStringLiteral("horizontalLayout"));
    auto *label = new QLabel(tr("所属产品："), this);
    label->setObjectName(QStringLiteral("label"));
    m_proSearch = new ProductSearchBox(this);
    m_proSearch->setObjectName(QStringLiteral("proSearch"));
    productRow->addWidget(label);
    productRow->addWidget(m_proSearch);
    productRow->addStretch();
    inner->addLayout(productRow);

    auto *cityRow = new QHBoxLayout;
    cityRow->setObjectName(QStringLiteral("horizontalLayout_2"));
    auto *lbName = new QLabel(tr("小区名称："), this);
    lbName->setObjectName(QStringLiteral("lbName"));
    m_cityChoose = new ChooseCityWidget(this);
    m_cityChoose->setObjectName(QStringLiteral("cityChoose"));
    cityRow->addWidget(lbName);
    cityRow->addWidget(m_cityChoose);
    cityRow->addStretch();
    inner->addLayout(cityRow);

    auto *buttonRow = new QHBoxLayout;
    buttonRow->setObjectName(QStringLiteral("horizontalLayout_3"));
    buttonRow->setSpacing(10);
    const QMargins rowMargins = buttonRow->contentsMargins();
    buttonRow->setContentsMargins(rowMargins.left(), rowMargins.top(), 10, rowMargins.bottom());
    m_btnConfirm = editDlgButton(this, QStringLiteral("btnConfirm"), tr("确定"), QStringLiteral("white"),
                                 QStringLiteral(":/images/yes_button.png"),
                                 QStringLiteral(":/images/yes_button_press.png"));
    m_btnCancel = editDlgButton(this, QStringLiteral("btnCancel"), tr("取消"), QStringLiteral("black"),
                                QStringLiteral(":/images/cancel.png"), QStringLiteral(":/images/cancel_press.png"));
    buttonRow->addStretch();
    buttonRow->addWidget(m_btnConfirm);
    buttonRow->addWidget(m_btnCancel);
    inner->addLayout(buttonRow);

    connect(m_btnConfirm, &Button::clicked, this, &CaseEditDlg::onConfirmClicked);
    connect(m_btnCancel, &Button::clicked, this, &QDialog::close);
    connect(m_util, &CaseEditDlgUtil::sSaveDoneFor, this, &CaseEditDlg::onSaveAnswer);
    // The upload thread is shared, so batches of other screens arrive here as well and
    // onUploadOver() sorts them out. With this as context the connection ends with the dialog.
    connect(m_uploadThread, &UploadThread::sBatchOver, this,
            [this](const QString &batch) { onUploadOver(batch); });
}

CaseEditDlg::~CaseEditDlg()
{
    // The helper was made without a parent, so it is deleted here. The upload thread is a shared
    // instance and is left alone.
    delete m_util;
}

// Empties the form and the records of the last editing. m_rounds stays: a round still out has to
// count down to zero, to release the button and to queue the photos the server accepted.
void CaseEditDlg::reset()
{
    m_case.clear();
    m_isNew = false;
    m_caseId.clear();
    m_proSearch->clear();
    m_view->clear();
    m_cityChoose->reset();
    // a new editing: saves still out for the last one no longer write here
    ++m_session;
    m_results.clear();
    m_resultPaths.clear();
    m_uploads.clear();
}

void CaseEditDlg::showAddTile()
{
    m_view->addAddTile();
}

void CaseEditDlg::setData(const QVariantMap &caseMap)
{
    m_case = caseMap;
    m_view->loadCase(caseMap);
    // A filled id, with m_isNew false, is what makes the confirm button take doConfirm().
    m_caseId = caseMap.value(QStringLiteral("id")).toString();
    const QString city = caseMap.value(QStringLiteral("city")).toString();
    // "all" is not entered in the field. City and address then keep what they held, which after
    // reset() is the cleared state.
    if (city != QLatin1String("all"))
        m_cityChoose->setCity(city);
    const QString address = caseMap.value(QStringLiteral("address")).toString();
    if (address != QLatin1String("all"))
        m_cityChoose->setDetailText(address);
    m_proSearch->setProductId(caseMap.value(QStringLiteral("pid")).toString());
}

void CaseEditDlg::onConfirmClicked()
{
    // an existing case is one record: its edit must reach the gallery
    if (!m_isNew && !m_caseId.isEmpty())
        doConfirm();
    else
        doNewConfirm();
}

// Fits a size into 300 by 235, keeps its shape and never enlarges. 1200 by 800 gives ratios 4 and
// about 3.4, so the width decides: 300 by 200. 600 by 940 gives 2 and 4, so the height decides:
// 150 by 235.
QSize CaseEditDlg::thumbnailSize(const QSize &size)
{
    if (size.width() <= 300 && size.height() <= 235)
        return size;
    if (double(size.width()) / 300 >= double(size.height()) / 235)
        return QSize(300, qRound(double(size.height()) * 300 / size.width()));
    return QSize(qRound(double(size.width()) * 235 / size.height()), 235);
}

// Both ways of saving take their client fields from here. Only user type 1 sends its own id and
// nickname; other types send "0" and an empty name.
QVariantMap CaseEditDlg::clientFields(bool log) const
{
    VSetting setting;
    QString clientId = QStringLiteral("0");
    QString clientName;
    const int userType = setting.value(QStringLiteral("user_type")).toInt();
    if (userType == 1) {
        clientId = setting.value(QStringLiteral("client_id")).toString();
        clientName = setting.value(QStringLiteral("nickname")).toString();
    }
    if (log)
        qDebug() << "user type = " << userType << "client id = " << clientId << "client name = " << clientName;
    QVariantMap fields;
    fields.insert(QStringLiteral("clientId"), clientId);
    fields.insert(QStringLiteral("clientName"), clientName);
    return fields;
}

// Puts a photo into the picture cache under the address it is about to be given, at full size and
// as a thumbnail, so both are found there before the upload ends. A coverHeight above 0 scales the
// thumbnail to that height; 0 fits it by thumbnailSize(). A picture that does not decode gets no
// thumbnail.
void CaseEditDlg::seedCache(const QString &path, const QString &url, int coverHeight)
{
    const QString full = PhotoManager::cachePathForUrl(url);
    // QFile::copy() does not overwrite, so an older file has to go first.
    QFile::remove(full);
    QString scaled = path;
    PublicFunc::saveScaledImage(scaled); // remembers the photo's folder; its copy is not used
    QFile::copy(path, full);

    QImage picture(path);
    if (picture.isNull())
        return;
    // thumbnailSize() has already kept the shape, so the second scaling may ignore the aspect
    // ratio and hit exactly that size.
    if (coverHeight > 0)
        picture = picture.scaledToHeight(coverHeight, Qt::SmoothTransformation);
    else if (picture.size() != thumbnailSize(picture.size()))
        picture = picture.scaled(thumbnailSize(picture.size()), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    const QString thumb = PhotoManager::cachePathForSizedUrl(url, PublicFunc::getInstance()->pictureSizeSuffix(url));
    // the suffix chooses the format; the cache file itself has none
    const QString withSuffix = thumb + QLatin1Char('.') + QFileInfo(path).suffix();
    // The old thumbnail is removed only after the new one is written, so a failed save leaves it
    // in place.
    if (picture.save(withSuffix)) {
        QFile::remove(thumb);
        QFile::copy(withSuffix, thumb);
        QFile::remove(withSuffix);
    }
}

// Sends each photo that has no id yet as a case of its own. The checks come before
// SendGuard::begin(), so their early returns leave the button usable. After it, either the branch
// for nothing unsaved or the last answer of the round calls SendGuard::end().
void CaseEditDlg::doNewConfirm()
{
    const QStringList paths = m_view->photoPaths();
    if (paths.isEmpty()) {
        WarnDlg warn(window());
        warn.setText(tr("请上传图片"));
        warn.exec();
        return;
    }
    // One photo that fails the check stops the whole press before anything is sent.
    for (const QString &path : paths) {
        if (!PublicFunc::getInstance()->checkPictureLoadable(path))
            return;
    }
    if (!SendGuard::begin(m_btnConfirm))
        return;

    // Each photo listed keeps the record of an earlier press, with its id
    // once saved; a saved photo taken off the list stays, its case exists.
    QVariantList results;
    QStringList resultPaths;
    // Old records already matched, so that a file listed twice gets two records. With old paths a,
    // b and the list a, b, a, the third photo finds no match and starts with an empty record.
    QSet<int> taken;
    for (const QString &path : paths) {
        int at = -1;
        for (int i = 0; i < m_resultPaths.size() && at < 0; ++i) {
            if (m_resultPaths.at(i) == path && !taken.contains(i))
                at = i;
        }
        if (at >= 0)
            taken.insert(at);
        results.append(at >= 0 ? m_results.at(at) : QVariant(QVariantMap()));
        resultPaths.append(path);
    }
    // If a was saved and b refused, and the list now holds b and c, the result is b, c, a.
    for (int i = 0; i < m_resultPaths.size(); ++i) {
        if (!taken.contains(i) && m_results.at(i).toMap().contains(QStringLiteral("id"))) {
            results.append(m_results.at(i));
            resultPaths.append(m_resultPaths.at(i));
        }
    }
    // The two lists run in step: entry i of one belongs to entry i of the other, and the tags
    // below refer to that index.
    m_results = results;
    m_resultPaths = resultPaths;

    // Shared by the photos of this press, so they also get the same create_time.
    QVariantMap common = clientFields(true);
    common.insert(QStringLiteral("cid"), 0);
    common.insert(QStringLiteral("fid"), m_fid);
    common.insert(QStringLiteral("pid"), m_proSearch->productId());
    common.insert(QStringLiteral("city"), m_cityChoose->city());
    common.insert(QStringLiteral("address"), m_cityChoose->addressText());
    common.insert(QStringLiteral("create_time"),
                  QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")));
    common.insert(QStringLiteral("view_times"), 0);
    common.insert(QStringLiteral("hide"), 1);

    QList<int> unsaved;
    for (int i = 0; i < m_results.size(); ++i) {
        const QVariantMap kept = m_results.at(i).toMap();
        // An id means that the server has this case; sending the record again would ask for a
        // second one.
        if (kept.contains(QStringLiteral("id")))
            continue;
        // a photo sent again keeps its picture address
        QString url = kept.value(QStringLiteral("file_url")).toString();
        if (url.isEmpty())
            url = PublicFunc::uniquePictureName(QString(), m_resultPaths.at(i), QStringLiteral("case"));
        // Built anew from common, so a photo refused before goes out with the product and address
        // now in the form and keeps only its picture address.
        QVariantMap record = common;
        record.insert(QStringLiteral("file_url"), url);
        record.insert(QStringLiteral("thumb_url"), url + PublicFunc::getInstance()->pictureSizeSuffix(url));
        m_results.replace(i, record);
        unsaved.append(i);
    }
    // Reached when earlier presses saved all the photos. An upload may still be out, which
    // finishIfDone() checks.
    if (unsaved.isEmpty()) {
        SendGuard::end(m_btnConfirm);
        finishIfDone();
        return;
    }

    const QString round = newEditTag();
    SaveRound pending;
    // The round is registered with its full count before the first save goes out, so an answer
    // that comes during the loop finds its entry and cannot end the round early.
    pending.session = m_session;
    pending.open = unsaved.size();
    m_rounds.insert(round, pending);
    for (int i : qAsConst(unsaved)) {
        const QVariantMap record = m_results.at(i).toMap();
        const QString url = record.value(QStringLiteral("file_url")).toString();
        // The cache is filled before the save is sent, under the same address that the record
        // carries.
        seedCache(m_resultPaths.at(i), url, 0);
        // the answer finds its photo by what it was sent for
        QVariantMap tag;
        tag.insert(QStringLiteral("round"), round);
        tag.insert(QStringLiteral("index"), i);
        // Path and address travel with the request because reset() may have emptied m_results by
        // the time the answer comes.
        tag.insert(QStringLiteral("path"), m_resultPaths.at(i));
        tag.insert(QStringLiteral("url"), url);
        m_util->save(QStringLiteral("&cmd=save_case"), caseBody(record), tag);
    }
}

// Takes the answers to both kinds of save. One tagged "single" is used only if it belongs to the
// latest single save; the others are counted in their round. A round from before a reset() still
// counts down and uploads its photos, but no longer touches the records on screen.
void CaseEditDlg::onSaveAnswer(const QString &content, const QVariant &tag)
{
    const QVariantMap request = tag.toMap();
    const QString round = request.value(QStringLiteral("round")).toString();
    if (request.contains(QStringLiteral("single"))) {
        if (round == m_round)
            saveDone(content, request);
        return; // else an answer of an earlier edit
    }
    auto it = m_rounds.find(round);
    if (it == m_rounds.end())
        return;
    if (CaseLocalStore::idOf(content) > 0)
        it->accepted.append({ request.value(QStringLiteral("path")).toString(),
                              request.value(QStringLiteral("url")).toString() });
    // Read before take() below removes the entry that the iterator points to.
    const bool current = it->session == m_session;
    // Refused answers count too: of three saves, the third answer brings open to 0 whatever it
    // says. The uploads are queued before newSaveDone(), whose warning holds up this method until
    // the user closes it.
    if (--it->open == 0) {
        const SaveRound ended = m_rounds.take(round);
        // no other press could send while this round was out
        SendGuard::end(m_btnConfirm);
        queueAccepted(round, ended);
    }
    // After a reset() the index would point into the records of another editing.
    if (current)
        newSaveDone(content, request.value(QStringLiteral("index")).toInt());
}

// Stores the id in the photo's record; the presence of that key is what doNewConfirm() and
// finishIfDone() take as saved. A refused photo keeps its record without an id, so the next press
// sends it again.
void CaseEditDlg::newSaveDone(const QString &content, int index)
{
    // each answer carries the index of its own photo: arrival order is no guide
    const int id = CaseLocalStore::idOf(content);
    if (id <= 0 || index < 0 || index >= m_results.size()) {
        WarnDlg warn(window());
        warn.setText(tr("信息添加失败:") + content);
        warn.exec();
        return;
    }
    QVariantMap record = m_results.at(index).toMap();
    record.insert(QStringLiteral("id"), QString::number(id));
    m_results.replace(index, record);
}

// Uploads the pictures of the accepted saves, with the round's name as the batch name that
// sBatchOver brings back. A round with no accepted photo starts nothing, and the dialog waits for
// another press.
void CaseEditDlg::queueAccepted(const QString &round, const SaveRound &ended)
{
    if (ended.accepted.isEmpty())
        return;
    const QString serverUrl = VNetwork::getInstance(QStringLiteral("case"))->getServerUrl();
    for (const auto &photo : ended.accepted) {
        m_uploadThread->addTask(serverUrl + VCommand(QStringLiteral("upload_case"))
                                                .add(QStringLiteral("id"), 0)
                                                .add(QStringLiteral("url"), photo.second),
                                photo.first, QStringLiteral("case"), QStringLiteral("0"), photo.second, true, 0, round);
    }
    // Noted before startUpload(), so the end of the batch is recognised however soon it comes. A
    // batch from an earlier editing is uploaded as well, since its cases exist, but this form does
    // not wait for it.
    if (ended.session == m_session)
        m_uploads.insert(round);
    m_uploadThread->startUpload();
}

void CaseEditDlg::onUploadOver(const QString &batch)
{
    // remove() tests and clears in one step, so a batch is counted once.
    if (batch.isEmpty() || !m_uploads.remove(batch))
        return; // another screen's uploads, or those of an earlier editing
    qDebug() << "onUploadOver";
    finishIfDone();
}

// Closes the dialog only when there are records, no awaited batch and an id in each record. With
// three photos and one refused, the end of the first batch changes nothing; the next press sends
// the third alone, and the end of its batch reports all three together.
void CaseEditDlg::finishIfDone()
{
    if (m_results.isEmpty() || !m_uploads.isEmpty())
        return;
    for (const QVariant &record : qAsConst(m_results)) {
        if (!record.toMap().contains(QStringLiteral("id")))
            return; // a refused photo waits for the next press
    }
    emit caseAdded(m_results);
    close();
}

// Sends the form as one request, while the rest of the work waits for saveDone(). The request
// holds only the fields the server command needs; the full record travels in the tag.
void CaseEditDlg::doConfirm()
{
    // Only asks whether a save is out. begin() comes after the checks below, so a return from them
    // does not leave the button blocked.
    if (SendGuard::isSending(m_btnConfirm))
        return;
    const QVariantMap client = clientFields(false);
    QVariantMap request = client;
    request.insert(QStringLiteral("pid"), m_proSearch->productId());
    request.insert(QStringLiteral("city"), m_cityChoose->city());
    request.insert(QStringLiteral("address"), m_cityChoose->addressText());
    request.insert(QStringLiteral("fid"), m_fid);
    // m_case takes the new values now, so the copy in the tag is the record as it was sent.
    m_case.insert(QStringLiteral("city"), request.value(QStringLiteral("city")));
    m_case.insert(QStringLiteral("address"), request.value(QStringLiteral("address")));
    m_case.insert(QStringLiteral("pid"), request.value(QStringLiteral("pid")));
    QString command;
    if (m_isNew) {
        m_case.insert(QStringLiteral("create_time"), QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")));
        m_case.insert(QStringLiteral("view_times"), QStringLiteral("0"));
        m_case.insert(QStringLiteral("hide"), QStringLiteral("1"));
        request.insert(QStringLiteral("id"), QString());
        request.insert(QStringLiteral("hide"), QStringLiteral("1"));
        command = QStringLiteral("&cmd=save_case");
        if (m_view->photoPaths().isEmpty()) {
            WarnDlg warn(window());
            warn.setText(tr("请上传图片"));
            warn.exec();
            return;
        }
    } else {
        // Neither id nor hide can be changed in this form, so both go back as they came in m_case.
        request.insert(QStringLiteral("id"), m_case.value(QStringLiteral("id")).toString());
        request.insert(QStringLiteral("hide"), m_case.value(QStringLiteral("hide")).toString());
        command = QStringLiteral("&cmd=edit_case");
    }
    SendGuard::begin(m_btnConfirm);
    // onSaveAnswer() compares the answer's round with this one and drops an answer that does not
    // match.
    m_round = newEditTag();
    QVariantMap tag;
    tag.insert(QStringLiteral("round"), m_round);
    tag.insert(QStringLiteral("single"), true);
    tag.insert(QStringLiteral("isNew"), m_isNew);
    // The answer is handled from these copies and not from the form, whose fields may have changed
    // by then.
    tag.insert(QStringLiteral("record"), m_case);
    tag.insert(QStringLiteral("paths"), m_view->photoPaths());
    m_util->save(command, caseBody(request), tag);
}

// Finishes a single save from the copies in request. The dialog closes before the answer is read,
// so on a refusal the user sees just the warning, and nothing is uploaded or signalled.
void CaseEditDlg::saveDone(const QString &content, const QVariantMap &request)
{
    SendGuard::end(m_btnConfirm);
    close();
    const bool isNew = request.value(QStringLiteral("isNew")).toBool();
    QVariantMap record = request.value(QStringLiteral("record")).toMap();
    const QStringList paths = request.value(QStringLiteral("paths")).toStringList();
    QString caseId = record.value(QStringLiteral("id")).toString();
    QString coverUrl;
    if (isNew) {
        const int id = CaseLocalStore::idOf(content);
        if (id <= 0) {
            WarnDlg warn(window());
            warn.setText(tr("信息添加失败:") + content);
            warn.exec();
            return;
        }
        caseId = QString::number(id);
        m_caseId = caseId;
        record.insert(QStringLiteral("id"), caseId);
        if (!paths.isEmpty()) {
            coverUrl = PublicFunc::uniquePictureName(caseId, paths.first(), QStringLiteral("case"));
            record.insert(QStringLiteral("thumb_url"),
                          coverUrl + PublicFunc::getInstance()->pictureSizeSuffix(coverUrl));
            record.insert(QStringLiteral("file_url"), coverUrl);
        }
    } else {
        // An edit is answered with a word and not an id; "yes" and "YES" both count.
        if (content.toUpper() != QLatin1String("YES")) {
            WarnDlg warn(window());
            warn.setText(tr("信息更改失败:") + content);
            warn.exec();
            return;
        }
        // Sent before the photos below are uploaded, so listeners cannot count on the new pictures
        // being on the server.
        emit sUpdateData(record);
    }
    if (!paths.isEmpty()) {
        // For an edit every path goes up as a case_photo. For a new case the first path is its
        // cover and goes to the case itself, so the loop begins at 1.
        int first = 0;
        if (isNew) {
            uploadCover(caseId, paths.first(), coverUrl);
            first = 1;
        }
        for (int i = first; i < paths.size(); ++i)
            uploadCasePhoto(caseId, paths.at(i));
        // Started once, after the tasks of this case have been added.
        m_uploadThread->startUpload();
    }
    if (isNew)
        emit sNewData(record);
}

// Decodes the file and, if its name ends in ".jpg", asks checkJpegFile(), where true leads to the
// CMYK warning. An empty text means the photo passed. On false the callers leave out this one
// photo, and the others still go up.
bool CaseEditDlg::checkUploadable(const QString &path)
{
    QString text;
    if (QImage(path).isNull())
        text = tr("无法加载%1").arg(path);
    else if (path.endsWith(QLatin1String(".jpg")) && PublicFunc::checkJpegFile(path))
        text = tr("无法加载CMYK模式图片");
    if (text.isEmpty())
        return true;
    WarnDlg warn(window());
    warn.setTitle(tr("提示"));
    warn.setText(text);
    warn.exec();
    return false;
}

// Uploads the case's own picture. The address comes from saveDone(), which has already written it
// into the record, so the record and the uploaded file agree.
void CaseEditDlg::uploadCover(const QString &caseId, const QString &path, const QString &url)
{
    if (url.isEmpty() || !checkUploadable(path))
        return;
    // The thumbnail gets a height of 140 and a width that follows its shape: 1200 by 800 becomes
    // 210 by 140.
    seedCache(path, url, 140);
    const QString serverUrl = VNetwork::getInstance(QStringLiteral("case"))->getServerUrl();
    m_uploadThread->addTask(serverUrl + VCommand(QStringLiteral("upload_case"))
                                            .add(QStringLiteral("id"), caseId)
                                            .add(QStringLiteral("url"), url),
                            path, QStringLiteral("case"), caseId, url, true);
}

// Uploads a further photo, tied to its case by cid. The new address goes both into the server
// command and to the upload task, so the two have to stay the same.
void CaseEditDlg::uploadCasePhoto(const QString &caseId, const QString &path)
{
    if (!checkUploadable(path))
        return;
    const QString url = PublicFunc::uniquePictureName(caseId, path, QStringLiteral("case_photo"));
    const QString serverUrl = VNetwork::getInstance(QStringLiteral("case"))->getServerUrl();
    m_uploadThread->addTask(serverUrl + VCommand(QStringLiteral("upload_case_photo"))
                                            .add(QStringLiteral("cid"), caseId)
                                            .add(QStringLiteral("url"), url),
                            path, QStringLiteral("case_photo"), caseId, url, false);
}
