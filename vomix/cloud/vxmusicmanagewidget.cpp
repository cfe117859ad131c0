/*
 * Shows the background music held by the server and sends the user's changes to it. Each action is
 * a request whose answer comes back in a matching callback, and the list changes only from
 * answers, not at the press of a button. Adding takes two steps: the names and addresses are
 * announced first, and the files are uploaded only after the server has said yes. Finished uploads
 * and a successful delete both fetch the whole list again, while an activation only moves the
 * mark. LoadSerial counters drop late answers, and SendGuard stops a second add or delete while
 * one is running.
 */
#include "vxmusicmanagewidget.h"

#include "filechooser.h"
#include "filefilter.h"
#include "filehelpers.h"
#include "musicdata.h"
#include "musiciddata.h"
#include "musicrecord.h"
#include "sendguard.h"
#include "titlebar.h"
#include "vxmusiclistview.h"
#include "vxuploadmanager.h"
#include "vxuploadtask.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMessageBox>
#include <QNetworkReply>
#include <QPushButton>
#include <QVBoxLayout>

#include "vcommand.h"
#include "vnetwork.h"
#include "vreply.h"

using Fendal::VCommand;
using Fendal::VNetwork;
using Fendal::VReply;

namespace {

// Loading, adding, deleting and activating all go through this one named instance.
VNetwork *musicService() {
  return VNetwork::getInstance(QStringLiteral("music"));
}

// Only a body of exactly "yes" counts, so an empty answer or any other text is a refusal. Reading
// empties the reply: call this once per answer.
bool musicReplyIsYes(QNetworkReply *reply) {
  return QString::fromUtf8(reply->readAll()) == QLatin1String("yes");
}

} // namespace

// Builds the widgets, connects them and starts the first load last, because LoadAllMusic writes
// into m_listView and needs it to exist.
VXMusicManageWidget::VXMusicManageWidget(QWidget *parent) : QWidget(parent) {
  setWindowTitle(QStringLiteral("Form"));
  setWindowFlags(windowFlags() | Qt::FramelessWindowHint);
  resize(430, 455);
  auto *outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  outer->setSpacing(0);
  m_titleBar = new TitleBar(this);
  m_titleBar->setObjectName(QStringLiteral("titleBar"));
  m_titleBar->setFixedHeight(22);
  outer->addWidget(m_titleBar);
  m_titleBar->hide();

  auto *frame = new QWidget(this);
  frame->setObjectName(QStringLiteral("widget_3"));
  // Without a selector this style also reaches the widgets inside the frame, which is why the list
  // below turns its border off again.
  frame->setStyleSheet(QStringLiteral("border:2px solid rgb(49, 47, 48);"));
  outer->addWidget(frame);
  auto *frameLayout = new QVBoxLayout(frame);
  frameLayout->setContentsMargins(0, 0, 0, 0);
  auto *panel = new QWidget(frame);
  panel->setObjectName(QStringLiteral("widget_2"));
  panel->setStyleSheet(
      QStringLiteral("#widget_2 { border-image: url(:/images/timg.jpg); }"));
  frameLayout->addWidget(panel);
  auto *panelLayout = new QVBoxLayout(panel);

  m_listView = new VXMusicListView(panel);
  m_listView->setObjectName(QStringLiteral("listView"));
  m_listView->setStyleSheet(
      QStringLiteral("background: transparent; border: none;"));
  panelLayout->addWidget(m_listView);

  auto *buttons = new QHBoxLayout;
  m_buttonAdd = new QPushButton(tr("添加"), panel);
  m_buttonAdd->setObjectName(QStringLiteral("button_add_music"));
  m_buttonDelete = new QPushButton(tr("删除"), panel);
  m_buttonDelete->setObjectName(QStringLiteral("button_delete"));
  m_buttonCancel = new QPushButton(tr("取消"), panel);
  m_buttonCancel->setObjectName(QStringLiteral("button_cancel"));
  for (QPushButton *button : {m_buttonAdd, m_buttonDelete, m_buttonCancel}) {
    button->setMinimumHeight(30);
    buttons->addWidget(button);
  }
  panelLayout->addLayout(buttons);

  connect(m_buttonAdd, &QPushButton::clicked, this,
          &VXMusicManageWidget::AddNewMusic);
  connect(m_buttonDelete, &QPushButton::clicked, this,
          &VXMusicManageWidget::DeleteMusic);
  connect(m_buttonCancel, &QPushButton::clicked, this, &QWidget::close);
  // A clicked row is what DeleteMusic works on, so the click also enables the button.
  connect(m_listView, &QListView::clicked, this,
          [this] { SetDeleteEnable(true); });
  connect(m_listView, &VXMusicListView::_ActivateMusic, this,
          &VXMusicManageWidget::ActivateMusic);

  LoadAllMusicRemote();
}

void VXMusicManageWidget::LoadAllMusicRemote() {
  // Each finished upload reloads; only the newest list fills.
  const quint64 serial = m_loads.begin();
  QNetworkReply *reply =
      musicService()->getData(VCommand(QStringLiteral("load_music")));
  if (!reply)
    return;
  VReply::onFinished(reply, this, [this, serial](QNetworkReply *ended) {
    LoadAllMusicCallback(serial, ended);
  });
}

void VXMusicManageWidget::LoadAllMusicCallback(quint64 serial,
                                               QNetworkReply *reply) {
  // A body that is not a JSON array parses to an empty list; if it belongs to the newest load, the
  // view ends up empty.
  const QVariantList list =
      QJsonDocument::fromJson(reply->readAll()).array().toVariantList();
  // Two uploads ending close together start loads A and B. If B answers first, A is no longer the
  // latest and its older list is dropped instead of overwriting B's.
  if (m_loads.isLatest(serial))
    LoadAllMusic(list);
}

// Replaces all rows rather than merging. A key missing from an entry gives an empty text, or false
// for "use".
void VXMusicManageWidget::LoadAllMusic(const QVariantList &list) {
  m_listView->clearMusic();
  for (const QVariant &element : list) {
    const QVariantMap map = element.toMap();
    MusicRecord music;
    music.id = map.value(QStringLiteral("id")).toString();
    music.name = map.value(QStringLiteral("name")).toString();
    music.active = map.value(QStringLiteral("use")).toBool();
    music.fileUrl = map.value(QStringLiteral("file_url")).toString();
    m_listView->addMusic(music);
  }
}

// Announces the chosen MP3 files to the server. Their paths and addresses are kept for
// AddNewMusicCallback, which starts the uploads.
void VXMusicManageWidget::AddNewMusic() {
  if (SendGuard::isSending(m_buttonAdd))
    return;
  const QStringList paths = FileChooser::openFiles(
      this, QStringLiteral("select music"), StartFolder::Documents,
      FileFilter::of(QString(), {QStringLiteral("*.mp3")}));
  if (paths.isEmpty())
    return;
  MusicData pending;
  QJsonArray entries;
  for (const QString &path : paths) {
    // The same address goes into the announcement and into the later upload, so the server's
    // record and the stored file match. Computing it a second time could break that link.
    const QString url = uploadObjectKey(QStringLiteral("music"), path);
    // Only the last suffix is cut from the shown name: "a.b.mp3" is announced as "a.b".
    entries.append(QJsonObject{
        {QStringLiteral("name"), QFileInfo(path).completeBaseName()},
        {QStringLiteral("file_url"), url}});
    pending.files << QVariantMap{{QStringLiteral("file"), path},
                                 {QStringLiteral("file_url"), url}};
  }
  // The guard is taken only now, when there is something to send; a cancelled file choice above
  // returns without having touched it.
  if (!SendGuard::begin(m_buttonAdd))
    return;
  QByteArray body =
      VCommand::formData(QJsonDocument(entries).toJson(QJsonDocument::Compact));
  QNetworkReply *reply =
      musicService()->postData(VCommand(QStringLiteral("add_music")), body);
  if (reply) {
    // The answer arrives after this method has returned, so the lambda needs its own copy of the
    // list.
    const QList<QVariantMap> files = pending.files;
    VReply::onFinished(reply, this, [this, files](QNetworkReply *ended) {
      AddNewMusicCallback(files, ended);
    });
  }
  // Reached with a null reply as well, because begin has already taken the button and needs its
  // counterpart.
  SendGuard::endWith(m_buttonAdd, reply);
}

void VXMusicManageWidget::AddNewMusicCallback(const QList<QVariantMap> &files,
                                              QNetworkReply *reply) {
  if (!musicReplyIsYes(reply))
    return;
  // The server knows each piece now; its file follows.
  for (const QVariantMap &file : files) {
    auto *task =
        new VXUploadTask(file.value(QStringLiteral("file")).toString(),
                         file.value(QStringLiteral("file_url")).toString());
    // Connected before the task is queued, so that its end cannot be missed. Three files give
    // three reloads, and the serial in LoadAllMusicRemote sorts out their answers.
    connect(task, &VXUploadTask::uploadFinished, this,
            &VXMusicManageWidget::LoadAllMusicRemote);
    VXUploadManager::instance()->addTask(task);
  }
}

// Works on the current row. The piece in use is refused here with a message, before any request is
// sent, judging by the mark in the list.
void VXMusicManageWidget::DeleteMusic() {
  if (m_listView->isCurrentActive()) {
    QMessageBox::information(this, tr("提示"), tr("当前背景歌曲不可删除"));
    return;
  }
  // A reload clears the rows and the current one with them, while the button may still be enabled
  // from an earlier click, so the id can be empty here.
  const QString id = m_listView->currentMusicId();
  if (id.isEmpty())
    return; // no piece chosen: nothing to delete
  if (!SendGuard::begin(m_buttonDelete))
    return;
  QNetworkReply *reply = musicService()->getData(
      VCommand(QStringLiteral("delete_music")).add(QStringLiteral("id"), id));
  if (reply)
    VReply::onFinished(reply, this, &VXMusicManageWidget::DeleteMusicCallback);
  SendGuard::endWith(m_buttonDelete, reply);
}

// On a refusal the row stays in the list and the button keeps its state, so the user can try
// again.
void VXMusicManageWidget::DeleteMusicCallback(QNetworkReply *reply) {
  if (!musicReplyIsYes(reply))
    return;
  LoadAllMusicRemote();
  // the piece is gone: no row is chosen until the next click
  SendGuard::end(m_buttonDelete);
  // Comes after the guard has ended, so that disabling is the last change made to the button here.
  SetDeleteEnable(false);
}

// Asks the server to switch the background piece. The mark in the list stays where it is until
// ActivateMusicCallback gets a yes.
void VXMusicManageWidget::ActivateMusic(const QString &id) {
  MusicIdData data;
  data.id = id;
  // no guard: it sets the background piece to this one, so a second press
  // asks for the same; the newest answer marks it
  const quint64 serial = m_activations.begin();
  QNetworkReply *reply = musicService()->getData(
      VCommand(QStringLiteral("activate_music")).add(QStringLiteral("id"), id));
  if (!reply)
    return;
  VReply::onFinished(reply, this, [this, serial, data](QNetworkReply *ended) {
    ActivateMusicCallback(serial, data.id, ended);
  });
}

void VXMusicManageWidget::ActivateMusicCallback(quint64 serial,
                                                const QString &id,
                                                QNetworkReply *reply) {
  // an older activation answered late does not take the mark back
  if (musicReplyIsYes(reply) && m_activations.isLatest(serial))
    m_listView->markActive(id);
}

void VXMusicManageWidget::SetDeleteEnable(bool enable) {
  m_buttonDelete->setEnabled(enable);
}
