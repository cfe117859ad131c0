#ifndef MUSICDLG_H
#define MUSICDLG_H

#include "musicplayer.h"

#include <QPointer>
#include <QWidget>

class Button;
class QCheckBox;
class QLabel;
class QRadioButton;
class QSlider;
class VXMusicManageWidget;

// The background music: at once the player (a panel with position, play and
// pause, previous, next, mute and volume) and its settings page (the switch
// that starts the music with the program, and adding a local mp3 to the
// music folder and the server). The main window keeps one hidden; the other
// settings show another.
class MusicDlg : public QWidget
{
    Q_OBJECT

public:
    explicit MusicDlg(QWidget *parent = nullptr);
    ~MusicDlg() override;

    // A new player, then the first track.
    void startPlayer();
    // The main window's music switch: plays from the first track or stops,
    // and keeps the switch as "isPlayWhenRun".
    void setMusicOn(bool on);
    // Hides the add button (the main window's hidden mode).
    void setPanelHidden(bool hidden);

    // The folder of the account's music: the folder the welcome music is
    // downloaded into, under the data folder.
    static QString musicFolder();

    // The file name of the track last started by next or previous.
    QString currentTrack() const { return m_currentTrack; }
    bool isMusicOn() const { return m_musicOn; }
    MusicPlayer *player() const { return m_player; }

public slots:
    void doSave();
    void onClickPlay();
    void onClickVol();
    void doPrev();
    void doNext();
    void onNext();
    void onPrev();
    void doCheckOn(bool checked);
    void doCheckOff(bool checked);
    void sliderMoved(int position);
    void onVolumeMoved(int volume);
    void onStateChanged(MusicPlayer::State state);
    void setDuration(qlonglong duration);
    void setValue(qlonglong position);
    void doUpload();

private:
    void setUpForm();
    void createPlayer();
    void ensurePlayer();
    // The files of the music folder, sorted by name.
    static QStringList musicFiles();
    void playTrack(const QString &fileName);
    bool libraryEdition() const;

    QPointer<MusicPlayer> m_player;
    bool m_musicOn = false;
    bool m_panelHidden = false;
    bool m_dealer = false;
    bool m_autoAdvanceSuppressed = false;
    bool m_wrapAllowed = false;
    int m_volume = 50;
    int m_savedVolume = 0;
    QString m_currentTrack;
    QString m_musicFolderPath;

    QWidget *m_playWidget = nullptr;
    QSlider *m_horizontalSlider = nullptr;
    QWidget *m_controlWidget = nullptr;
    QCheckBox *m_btnCtrl = nullptr;
    Button *m_btnPrev = nullptr;
    Button *m_btnNext = nullptr;
    QCheckBox *m_btnVol = nullptr;
    QSlider *m_volSlider = nullptr;
    QWidget *m_uploadWidget = nullptr;
    Button *m_btnAdd = nullptr;
    // Tovra edition: the server's music library, made on first use
    // lives as a window over ours, which may take it down first
    QPointer<VXMusicManageWidget> m_musicLibrary;
    QWidget *m_statusWidget = nullptr;
    QLabel *m_label3 = nullptr;
    QRadioButton *m_rbOn = nullptr;
    QRadioButton *m_rbOff = nullptr;
};

#endif // MUSICDLG_H
