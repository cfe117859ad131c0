/*
 * Plays the files of the music folder one after another and keeps the volume and the on/off choice
 * in the settings. Buttons and sliders act on m_player, made when first needed, and its signals
 * come back to move the position slider and start the next track. Because a stop made by a button
 * looks like the end of a track, the methods behind the buttons set m_autoAdvanceSuppressed first,
 * and onStateChanged uses it up. m_wrapAllowed keeps a folder of unplayable files from going round
 * for ever.
 */
#include "musicdlg.h"

#include "button.h"
#include "downloadmusic.h"
#include "editionconfig.h"
#include "filechooser.h"
#include "filefilter.h"
#include "publicfunc.h"
#include "uploadthread.h"
#include "vxmusicmanagewidget.h"

#include "vcommand.h"
#include "vnetwork.h"
#include "vpaths.h"
#include "vsetting.h"
#include "popupwindow.h"

#include <QApplication>
#include <QCheckBox>
#include <QDebug>
#include <QDesktopWidget>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QRadioButton>
#include <QSlider>
#include <QVBoxLayout>

using Fendal::VSetting;

static const char IsPlayWhenRunKey[] = "isPlayWhenRun";
static const char VolumeKey[] = "volumn";

// The form comes first, since what follows sets its controls. No player is made here; createPlayer
// hands m_volume over later. The radio buttons are connected to clicked, which setChecked does not
// raise, so showing the stored choice saves nothing.
MusicDlg::MusicDlg(QWidget *parent)
    : QWidget(parent)
{
    setUpForm();
    m_musicFolderPath = musicFolder();

    VSetting settings;
    m_musicOn = settings.value(QLatin1String(IsPlayWhenRunKey)).toBool();
    // Tests for a missing value and not for 0, so a stored 0 from a muted run stays; 50 is written
    // only when there is nothing yet.
    if (!settings.value(QLatin1String(VolumeKey)).isValid())
        settings.setValue(QLatin1String(VolumeKey), 50);
    m_volume = settings.value(QLatin1String(VolumeKey)).toInt();
    m_volSlider->setValue(m_volume);

    if (m_musicOn)
        m_rbOn->setChecked(true);
    else
        m_rbOff->setChecked(true);

    m_dealer = settings.value(QStringLiteral("user_type")).toInt() == 1;
    if (m_dealer)
        m_btnAdd->hide();
    if (const QDesktopWidget *desktop = QApplication::desktop())
        move((desktop->width() - width()) / 2, (desktop->height() - height()) / 2);
    setAutoFillBackground(true);

    connect(m_btnCtrl, &QCheckBox::clicked, this, &MusicDlg::onClickPlay);
    connect(m_btnVol, &QCheckBox::clicked, this, &MusicDlg::onClickVol);
    connect(m_btnPrev, &Button::clicked, this, &MusicDlg::onPrev);
    connect(m_btnNext, &Button::clicked, this, &MusicDlg::onNext);
    connect(m_horizontalSlider, &QSlider::sliderMoved, this, &MusicDlg::sliderMoved);
    connect(m_volSlider, &QSlider::sliderMoved, this, &MusicDlg::onVolumeMoved);
    connect(m_rbOn, &QRadioButton::clicked, this, &MusicDlg::doCheckOn);
    connect(m_rbOff, &QRadioButton::clicked, this, &MusicDlg::doCheckOff);
    connect(m_btnAdd, &Button::clicked, this, &MusicDlg::doUpload);
}

MusicDlg::~MusicDlg()
{
    // the player goes with the dialog's children, after the controls its
    // signals would update
    if (m_player)
        m_player->disconnect(this);
    // a window of its own, without parent: it goes with the dialog
    delete m_musicLibrary;
}

void MusicDlg::setUpForm()
{
    setWindowTitle(QStringLiteral("Vomix"));
    QFont font(QStringLiteral("Microsoft YaHei"));
    setFont(font);

    auto *layout = new QVBoxLayout(this);

    m_playWidget = new QWidget(this);
    m_playWidget->setObjectName(QStringLiteral("playWidget"));
    m_playWidget->setFixedSize(400, 90);
    m_playWidget->setAttribute(Qt::WA_StyledBackground, true);
    m_playWidget->setStyleSheet(QStringLiteral("#playWidget{background-color:#434343;border-radius:5px;}"));
    auto *playLayout = new QVBoxLayout(m_playWidget);

    m_horizontalSlider = new QSlider(Qt::Horizontal, m_playWidget);
    m_horizontalSlider->setObjectName(QStringLiteral("horizontalSlider"));
    m_horizontalSlider->setFixedHeight(30);
    playLayout->addWidget(m_horizontalSlider);

    m_controlWidget = new QWidget(m_playWidget);
    m_controlWidget->setObjectName(QStringLiteral("controlWidget"));
    m_controlWidget->setFixedSize(400, 20);
    auto *controls = new QHBoxLayout(m_controlWidget);
    controls->setContentsMargins(20, 0, 20, 0);

    m_btnCtrl = new QCheckBox(m_controlWidget);
    m_btnCtrl->setObjectName(QStringLiteral("btnCtrl"));
    m_btnCtrl->setFixedSize(24, 24);
    m_btnCtrl->setCheckable(true);
    // Checked stands for not playing and shows the play picture, the meaning onStateChanged keeps
    // up afterwards.
    m_btnCtrl->setChecked(true);
    m_btnCtrl->setStyleSheet(QStringLiteral(
            "QCheckBox::indicator{width:24px;height:24px;}"
            "QCheckBox::indicator:checked{image:url(:/images/tv_play.png);}"
            "QCheckBox::indicator:unchecked{image:url(:/images/tv_pause.png);}"));

    m_btnPrev = new Button(m_controlWidget);
    m_btnPrev->setObjectName(QStringLiteral("btnPrev"));
    m_btnPrev->setFixedSize(24, 24);
    m_btnPrev->setImage(QStringLiteral(":/images/tv_prev.png"));

    m_btnNext = new Button(m_controlWidget);
    m_btnNext->setObjectName(QStringLiteral("btnNext"));
    m_btnNext->setFixedSize(24, 24);
    m_btnNext->setImage(QStringLiteral(":/images/tv_next.png"));

    m_btnVol = new QCheckBox(m_controlWidget);
    m_btnVol->setObjectName(QStringLiteral("btnVol"));
    m_btnVol->setFixedSize(24, 24);
    m_btnVol->setCheckable(true);
    m_btnVol->setChecked(false);
    m_btnVol->setStyleSheet(QStringLiteral(
            "QCheckBox::indicator{width:24px;height:24px;}"
            "QCheckBox::indicator:checked{image:url(:/images/tv_vol.png);}"
            "QCheckBox::indicator:unchecked{image:url(:/images/tv_vol_mute.png);}"));

    m_volSlider = new QSlider(Qt::Horizontal, m_controlWidget);
    m_volSlider->setObjectName(QStringLiteral("volSlider"));
    m_volSlider->setMaximum(100);

    controls->addWidget(m_btnCtrl);
    controls->addWidget(m_btnPrev);
    controls->addWidget(m_btnNext);
    controls->addStretch();
    controls->addWidget(m_btnVol);
    controls->addWidget(m_volSlider);
    playLayout->addWidget(m_controlWidget);
    layout->addWidget(m_playWidget);

    m_uploadWidget = new QWidget(this);
    m_uploadWidget->setObjectName(QStringLiteral("uploadWidget"));
    m_uploadWidget->setFixedHeight(50);
    auto *uploadLayout = new QHBoxLayout(m_uploadWidget);
    m_btnAdd = new Button(m_uploadWidget);
    m_btnAdd->setObjectName(QStringLiteral("btnAdd"));
    m_btnAdd->setMinimumSize(85, 35);
    m_btnAdd->setText(tr("本地上传"));
    m_btnAdd->setStyleSheet(QStringLiteral("color: rgb(0, 170, 255);"));
    m_btnAdd->setBackgroundColor(QStringLiteral("#ffffff"));
    m_btnAdd->showFrame();
    uploadLayout->addWidget(m_btnAdd);
    uploadLayout->addStretch();
    layout->addWidget(m_uploadWidget);

    m_statusWidget = new QWidget(this);
    m_statusWidget->setObjectName(QStringLiteral("statusWidget"));
    auto *statusLayout = new QHBoxLayout(m_statusWidget);
    m_label3 = new QLabel(tr("状态"), m_statusWidget);
    m_label3->setObjectName(QStringLiteral("label_3"));
    const QString radioStyle = QStringLiteral(
            "QRadioButton::indicator:checked{image:url(:/images/setting_radiobutton_selected.png);}"
            "QRadioButton::indicator:unchecked{image:url(:/images/setting_radiobutton_unselected.png);}");
    m_rbOn = new QRadioButton(tr("开"), m_statusWidget);
    m_rbOn->setObjectName(QStringLiteral("rbOn"));
    m_rbOn->setStyleSheet(radioStyle);
    m_rbOff = new QRadioButton(tr("关"), m_statusWidget);
    m_rbOff->setObjectName(QStringLiteral("rbOff"));
    m_rbOff->setStyleSheet(radioStyle);
    statusLayout->addWidget(m_label3);
    statusLayout->addWidget(m_rbOn);
    statusLayout->addWidget(m_rbOff);
    statusLayout->addStretch();
    layout->addWidget(m_statusWidget);
    layout->addStretch();
}

QString MusicDlg::musicFolder()
{
    // One rule with the download of the welcome music, so both land in
    // the same folder and the player finds what was downloaded.
    return QFileInfo(DownLoadMusic::musicPath()).absolutePath();
}

// Starts a fresh player on the track after m_currentTrack, or on the first when none is set. It
// does not look at m_musicOn; that is left to the caller.
void MusicDlg::startPlayer()
{
    createPlayer();
    m_autoAdvanceSuppressed = true;
    doNext();
}

// Unlike doCheckOn and doCheckOff, which only store the choice, this also starts or stops the
// music.
void MusicDlg::setMusicOn(bool on)
{
    // Set before stop, so the stopped state it causes is not taken for the end of a track and
    // answered with the next one.
    m_autoAdvanceSuppressed = true;
    m_musicOn = on;
    if (on) {
        createPlayer();
        m_autoAdvanceSuppressed = true;
        doNext();
    } else {
        ensurePlayer();
        m_player->stop();
    }
    doSave();
}

void MusicDlg::setPanelHidden(bool hidden)
{
    m_panelHidden = hidden;
    // a dealer never adds music, whatever the mode
    m_btnAdd->setVisible(!hidden && !m_dealer);
}

// Leaves m_currentTrack as it is, so a new player goes on in the list from the old one's track.
// Moving the slider by setValue does not raise sliderMoved, so onVolumeMoved is not called from
// here.
void MusicDlg::createPlayer()
{
    // the old player's last signals must not reach the new one's dialog
    if (m_player)
        m_player->disconnect(this);
    delete m_player;
    m_player = MusicPlayer::create(this);
    m_player->setVolume(m_volume);
    m_volSlider->setValue(m_volume);
    connect(m_player, &MusicPlayer::stateChanged, this, &MusicDlg::onStateChanged);
    connect(m_player, &MusicPlayer::positionChanged, this, &MusicDlg::setValue);
    connect(m_player, &MusicPlayer::durationChanged, this, &MusicDlg::setDuration);
}

void MusicDlg::ensurePlayer()
{
    if (!m_player)
        createPlayer();
}

void MusicDlg::doSave()
{
    VSetting settings;
    settings.setValue(QLatin1String(IsPlayWhenRunKey), m_musicOn);
    settings.setValue(QLatin1String(VolumeKey), m_volume);
}

// Read afresh at each call, so a file copied in by doUpload takes part at the next change of
// track. Sorting by name gives doNext and doPrev the same order to count in. A missing folder
// gives an empty list.
QStringList MusicDlg::musicFiles()
{
    return QDir(musicFolder()).entryList(QDir::Files | QDir::NoDotAndDotDot, QDir::Name);
}

void MusicDlg::playTrack(const QString &fileName)
{
    m_currentTrack = fileName;
    m_player->setMedia(QUrl::fromLocalFile(QDir(musicFolder()).filePath(fileName)));
    m_player->play();
    // Read again before doSave, which would otherwise write an older m_volume over a value stored
    // elsewhere in the meantime.
    m_volume = VSetting().value(QLatin1String(VolumeKey)).toInt();
    m_player->setVolume(m_volume);
    doSave();
}

// With a, b and c in the folder and b current, the index is 1, below 2, so c plays. From c, or
// from a track no longer in the folder (index -1), it starts again at a if m_wrapAllowed is set;
// otherwise it forgets the track and stays silent, and the next call begins at a.
void MusicDlg::doNext()
{
    ensurePlayer();
    if (m_player->state() != MusicPlayer::StoppedState)
        m_player->stop();
    const QStringList files = musicFiles();
    if (files.isEmpty())
        return;

    QString next;
    if (m_currentTrack.isEmpty()) {
        // Cleared at the start of each pass and set by a stop without error. If a and b both fail,
        // the flag is still false after b and the pass ends there; a track that stops without
        // error allows another round.
        m_wrapAllowed = false;
        next = files.first();
    } else {
        const int i = files.indexOf(m_currentTrack);
        if (i >= 0 && i < files.size() - 1) {
            next = files.at(i + 1);
        } else if (!m_wrapAllowed) {
            m_currentTrack.clear();
            return;
        } else {
            m_wrapAllowed = false;
            next = files.first();
        }
    }
    playTrack(next);
}

// Goes one back without wrapping: from index 2 to 1, while index 0, an unknown track or none at
// all gives the first file.
void MusicDlg::doPrev()
{
    ensurePlayer();
    if (m_player->state() != MusicPlayer::StoppedState)
        m_player->stop();
    const QStringList files = musicFiles();
    if (files.isEmpty())
        return;

    const int i = m_currentTrack.isEmpty() ? -1 : files.indexOf(m_currentTrack);
    playTrack(i > 0 ? files.at(i - 1) : files.first());
}

void MusicDlg::onNext()
{
    m_autoAdvanceSuppressed = true;
    doNext();
}

void MusicDlg::onPrev()
{
    m_autoAdvanceSuppressed = true;
    doPrev();
}

// Pauses, starts or resumes by the player's state, not by the check mark, which the click has
// already flipped. A player without media has nothing to resume, so doNext chooses a track for it.
void MusicDlg::onClickPlay()
{
    ensurePlayer();
    m_autoAdvanceSuppressed = true;
    if (m_player->state() == MusicPlayer::PlayingState) {
        m_player->pause();
        return;
    }
    if (m_player->media().isEmpty()) {
        createPlayer();
        doNext();
        return;
    }
    m_player->play();
    m_volume = VSetting().value(QLatin1String(VolumeKey)).toInt();
    m_player->setVolume(m_volume);
    doSave();
}

// A suppressed change clears the flag and starts no track. A stop that is not suppressed means the
// track ended or failed by itself, and the next one follows.
void MusicDlg::onStateChanged(MusicPlayer::State state)
{
    ensurePlayer();
    if (state == MusicPlayer::StoppedState && !m_player->hasError())
        m_wrapAllowed = true;
    if (m_autoAdvanceSuppressed)
        m_autoAdvanceSuppressed = false;
    else if (state == MusicPlayer::StoppedState)
        doNext();
    // Asks the player and not the argument, since doNext above may have started a track by now.
    // setChecked raises no clicked signal, so onClickPlay is not called.
    m_btnCtrl->setChecked(m_player->state() != MusicPlayer::PlayingState);
}

void MusicDlg::onClickVol()
{
    // a player made now shows its volume on the slider: make it first, so
    // the slider ends on the new volume
    ensurePlayer();
    int volume = 0;
    if (m_btnVol->isChecked()) {
        // Muting at 70 keeps 70 in m_savedVolume and stores 0, so the following tracks stay silent
        // too; the next click brings back 70. If the volume was already 0 when muted, 50 is used,
        // so that unmuting has an effect.
        m_savedVolume = m_volume;
        m_volSlider->setValue(0);
    } else {
        if (m_savedVolume == 0)
            m_savedVolume = 50;
        m_volSlider->setValue(m_savedVolume);
        volume = m_savedVolume;
    }
    m_player->setVolume(volume);
    m_volume = volume;
    doSave();
}

void MusicDlg::doCheckOn(bool)
{
    m_musicOn = true;
    doSave();
}

void MusicDlg::doCheckOff(bool)
{
    m_musicOn = false;
    doSave();
}

void MusicDlg::sliderMoved(int position)
{
    ensurePlayer();
    m_player->setPosition(position);
}

void MusicDlg::onVolumeMoved(int volume)
{
    ensurePlayer();
    m_player->setVolume(volume);
    m_volume = volume;
    doSave();
}

void MusicDlg::setDuration(qlonglong duration)
{
    m_horizontalSlider->setRange(0, int(duration));
}

// Moves the handle as the track plays. QSlider raises sliderMoved for dragging and not for
// setValue, so this does not seek the player in return.
void MusicDlg::setValue(qlonglong position)
{
    m_horizontalSlider->setValue(int(position));
}

bool MusicDlg::libraryEdition() const
{
    return EditionConfig::instance()->flag(EditionConfig::Tovra);
}

// Copies the chosen file into the music folder, sets it on the player without playing it, and
// queues it for upload. Cancelling the file dialog leaves before any of that.
void MusicDlg::doUpload()
{
    // this edition keeps its music on the server, in the library window
    if (libraryEdition()) {
        if (!m_musicLibrary)
            m_musicLibrary = new VXMusicManageWidget(nullptr);
        PopupWindow::showOver(m_musicLibrary, this);
        return;
    }
    m_horizontalSlider->setValue(0);

    VSetting settings;
    const QString chosen = FileChooser::openFile(this, tr("选择背景音乐"), StartFolder::Documents,
                                                        FileFilter::of(tr("格式"), {QStringLiteral("*.mp3")}));
    if (chosen.isEmpty())
        return;
    settings.saveLastPath(chosen);

    const QFileInfo source(chosen);
    QDir().mkpath(m_musicFolderPath);
    // the copy keeps its name, cleaned so it stays in the music folder; an
    // existing file of that name is kept
    const QString copy = Fendal::VPaths::childPath(m_musicFolderPath, source.fileName());
    if (!QFile::copy(chosen, copy))
        qDebug() << "[MusicDlg::doUpload] not copied:" << chosen;

    ensurePlayer();
    m_player->setMedia(QUrl::fromLocalFile(copy));

    // One name serves both the notify request and the upload task, so the two agree. The upload
    // reads the chosen file, not the copy, and therefore goes on when copying failed.
    const QString object = PublicFunc::uniquePictureName(source.fileName(), chosen, QStringLiteral("system_setting"));
    const QString notify = Fendal::VNetwork::getInstance(QStringLiteral("card"))->getServerUrl()
                           + Fendal::VCommand(QStringLiteral("update_music"))
                                     .add(QStringLiteral("name"), source.baseName())
                                     .add(QStringLiteral("url"), object)
                                     .toString();
    UploadThread *uploads = UploadThread::getInstance();
    uploads->addTask(notify, chosen, QStringLiteral("system_setting"), source.fileName(), object, true);
    uploads->startUpload();
}
