/*
 * Lets someone tick which root folders a user may use, and sends the ticked set to the service.
 * loadRootDirs starts a load of two requests in a row: the first answer makes the rows, the second
 * ticks those the user already has, and only then can the table and the confirm button be used. A
 * serial number taken at the start goes with both answers, so those of an overtaken load are
 * dropped. Saving reads the ticks back from the rows and closes the dialog once the service
 * answers yes.
 */
#include "vxcloudpermissiondlg.h"

#include "deployment.h"
#include "replyenvelope.h"
#include "sendguard.h"
#include "titlebar.h"

#include <QCheckBox>
#include <QDebug>
#include <QEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QJsonDocument>
#include <QLabel>
#include <QNetworkReply>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include "vcommand.h"
#include "vnetwork.h"
#include "vreply.h"

using Fendal::VCommand;
using Fendal::VNetwork;
using Fendal::VReply;

namespace {

// The constructor sets the server address on this instance and later requests look it up again by
// name, so they rely on getting the same object back.
VNetwork *permissionService() {
  return VNetwork::getInstance(QStringLiteral("cloudPermission"));
}

// A body that is no JSON object reads as an empty one.
QVariantMap permissionReplyObject(QNetworkReply *reply) {
  // readAll drains the reply, so the body can be read this way only once. Callers take an empty
  // map as failure.
  return QJsonDocument::fromJson(reply->readAll()).object().toVariantMap();
}

} // namespace

// Only builds the form and sends nothing: the table stays empty and disabled until loadRootDirs is
// called and both answers are in.
VXCloudPermissionDlg::VXCloudPermissionDlg(const QString &uid, QWidget *parent)
    : ModalDialog(parent), m_uid(uid) {
  permissionService()->setServerUrl(QStringLiteral("http://") +
                                    Deployment::apiHost() +
                                    QStringLiteral("/VX_Common/manageCase/"));
  resize(400, 325);
  const CaptionFrame framed = frameUnderCaption(tr("分配权限"), QStringLiteral("permissionBody"));
  m_titleBar = framed.bar;
  QWidget *body = framed.body;

  auto *layout = new QVBoxLayout(body);
  m_table = new QTableWidget(0, 2, body);
  m_table->setObjectName(QStringLiteral("tableWidget"));
  m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
  // the check boxes in its rows are the stops; the list round them is none
  m_table->setFocusPolicy(Qt::NoFocus);
  m_table->setHorizontalHeaderLabels({tr("允许"), tr("目录")});
  // Keeps the tick column narrow, while the stretched last section gives the folder names the
  // remaining width.
  m_table->horizontalHeader()->setDefaultSectionSize(30);
  m_table->horizontalHeader()->setStretchLastSection(true);
  layout->addWidget(m_table);
  auto *buttons = new QHBoxLayout;
  m_state = new QLabel(body);
  m_state->setObjectName(QStringLiteral("label_state"));
  buttons->addWidget(m_state);
  buttons->addStretch();
  m_btnYes = new QPushButton(tr("确定"), body);
  m_btnYes->setObjectName(QStringLiteral("btn_yes"));
  m_btnCancel = new QPushButton(tr("取消"), body);
  m_btnCancel->setObjectName(QStringLiteral("btn_cancel"));
  buttons->addWidget(m_btnYes);
  buttons->addWidget(m_btnCancel);
  layout->addLayout(buttons);
  // Return saves, once the lists are in
  m_btnYes->setDefault(true);
  connect(m_btnYes, &QPushButton::clicked, this,
          &VXCloudPermissionDlg::btnYesClicked);
  connect(m_btnCancel, &QPushButton::clicked, this,
          &VXCloudPermissionDlg::btnCancelClicked);
  // Has to follow the building of the table and the buttons, since it uses them.
  setLoaded(false);
}

// Switches the flag, the table and the confirm button together, so that what can be pressed
// matches what assignPermission accepts. The enabling comes before the focus move because a
// disabled widget does not take the focus. Focus is moved only away from the cancel button, so a
// choice made elsewhere is kept.
void VXCloudPermissionDlg::setLoaded(bool loaded) {
  m_loaded = loaded;
  m_table->setEnabled(loaded);
  m_btnYes->setEnabled(loaded);
  // While loading 取消 is the one stop for the keys, where Return would
  // cancel; with the folders in they go to the first of them.
  if (loaded && m_btnCancel->hasFocus()) {
    QWidget *first = m_table->rowCount() > 0 ? m_table->cellWidget(0, 0) : nullptr;
    (first ? first : static_cast<QWidget *>(m_btnYes))->setFocus(Qt::OtherFocusReason);
  }
}

// Common end of a failed load from either request. Rows already inserted stay visible but
// disabled, and saving stays barred until a later load succeeds.
void VXCloudPermissionDlg::loadFailed(const QString &message) {
  setLoaded(false);
  m_state->setText(message.isEmpty() ? tr("目录加载失败")
                                     : tr("目录加载失败：%1").arg(message));
}

void VXCloudPermissionDlg::loadRootDirs() {
  m_table->setRowCount(0);
  setLoaded(false);
  m_state->setText(tr("正在加载…"));
  // Taken before the request goes out, so answers still under way from an earlier load no longer
  // count as the latest.
  const quint64 serial = m_loads.begin();
  QNetworkReply *reply = VNetwork::getInstance(QStringLiteral("cloud"))
                             ->getData(QStringLiteral("getAllRootCatelog"));
  // Without a reply no finished handler will run, so the failure is shown here instead of leaving
  // the loading text up.
  if (!reply) {
    loadFailed(QString());
    return;
  }
  VReply::onFinished(reply, this, [this, serial](QNetworkReply *ended) {
    loadDirFinished(serial, ended);
  });
}

void VXCloudPermissionDlg::loadDirFinished(quint64 serial,
                                           QNetworkReply *reply) {
  const QVariantMap object = permissionReplyObject(reply);
  // Checked ahead of the failure branches too, so a stale error cannot overwrite the state of the
  // newer load.
  if (!m_loads.isLatest(serial))
    return;
  if (object.isEmpty()) {
    loadFailed(QString());
    return;
  }
  const QString msg = object.value(QStringLiteral("msg")).toString();
  if (msg != QLatin1String("yes")) {
    qDebug().noquote() << "[VXCloudPermissionDlg::loadDirFinished] " + msg;
    loadFailed(msg);
    return;
  }
  for (const QVariant &element :
       object.value(QStringLiteral("data")).toList()) {
    const QVariantMap folder = element.toMap();
    const int row = m_table->rowCount();
    m_table->insertRow(row);
    m_table->setCellWidget(row, 0, new QCheckBox(m_table));
    auto *name =
        new QTableWidgetItem(folder.value(QStringLiteral("name")).toString());
    name->setTextAlignment(Qt::AlignCenter);
    // The id travels hidden in the name cell: both the ticking and the saving read it from column
    // 1.
    name->setData(Qt::UserRole, folder.value(QStringLiteral("id")).toString());
    m_table->setItem(row, 1, name);
  }
  // Asked only now because ticking looks the ids up in the finished rows. The dialog still counts
  // as not loaded.
  loadPermittedDir(serial);
}

void VXCloudPermissionDlg::loadPermittedDir(quint64 serial) {
  QNetworkReply *reply = permissionService()->getData(
      QStringLiteral("getUserCatelog/%1")
          .arg(VCommand::encodePathSegment(m_uid)));
  if (!reply) {
    loadFailed(QString());
    return;
  }
  VReply::onFinished(reply, this, [this, serial](QNetworkReply *ended) {
    loadPermittedDirFinished(serial, ended);
  });
}

void VXCloudPermissionDlg::loadPermittedDirFinished(quint64 serial,
                                                    QNetworkReply *reply) {
  const QVariantMap object = permissionReplyObject(reply);
  // an older load's answer ticks nothing: the rows are a newer load's
  if (!m_loads.isLatest(serial))
    return;
  if (object.isEmpty()) {
    loadFailed(QString());
    return;
  }
  const QString msg = object.value(QStringLiteral("msg")).toString();
  if (msg != QLatin1String("yes")) {
    qDebug().noquote() << "[VXCloudPermissionDlg::loadDataFinished] " + msg;
    loadFailed(msg);
    return;
  }
  // Ids are matched against the rows one by one: with rows 3, 5, 8 and an answer of 5, 9, only the
  // second row is ticked, and 9 has no row and is passed over.
  for (const QVariant &element :
       object.value(QStringLiteral("data")).toList()) {
    const QString id = element.toMap().value(QStringLiteral("id")).toString();
    for (int row = 0; row < m_table->rowCount(); ++row) {
      if (m_table->item(row, 1)->data(Qt::UserRole).toString() == id) {
        static_cast<QCheckBox *>(m_table->cellWidget(row, 0))->setChecked(true);
        break;
      }
    }
  }
  m_state->clear();
  setLoaded(true);
}

// A cell without a check box counts as not ticked.
bool VXCloudPermissionDlg::isTicked(int row) const {
  const auto *box = qobject_cast<QCheckBox *>(m_table->cellWidget(row, 0));
  return box && box->isChecked();
}

void VXCloudPermissionDlg::btnYesClicked() { assignPermission(); }

// Sends the complete set of ticked folders in one request. The loaded test comes first, so the
// send guard is not begun for a press that is turned away.
void VXCloudPermissionDlg::assignPermission() {
  // the list sent replaces the user's folders: a half-loaded one would
  // take the others away
  if (!m_loaded || !SendGuard::begin(m_btnYes))
    return;
  QStringList ids;
  for (int row = 0; row < m_table->rowCount(); ++row) {
    if (isTicked(row))
      ids << VCommand::encodePathSegment(
          m_table->item(row, 1)->data(Qt::UserRole).toString());
  }
  // Each id is encoded before the join, so the commas between them stay separators: ids 5 and 8
  // become 5,8. The two-argument arg fills both places in one pass, so a percent sign and digit
  // inside the encoded user id are not taken for a place marker.
  QNetworkReply *reply = permissionService()->getData(
      QStringLiteral("setUserCatelog/%1/%2")
          .arg(VCommand::encodePathSegment(m_uid), ids.join(QLatin1Char(','))));
  if (reply)
    VReply::onFinished(reply, this,
                       &VXCloudPermissionDlg::assignPermissionFinished);
  // Reached with or without a reply, so a guard that was begun is always handed on to its end.
  SendGuard::endWith(m_btnYes, reply);
}

// Closes the dialog only on a yes. After any other answer it stays open with the ticks as they
// were set.
void VXCloudPermissionDlg::assignPermissionFinished(QNetworkReply *reply) {
  const QVariantMap object = permissionReplyObject(reply);
  if (object.isEmpty())
    return;
  const QString msg = object.value(QStringLiteral("msg")).toString();
  if (msg != QLatin1String("yes")) {
    qDebug().noquote() << "[VXCloudPermissionDlg::assignPermissionFinished] " +
                              msg;
    return;
  }
  accept();
}

void VXCloudPermissionDlg::btnCancelClicked() { reject(); }
