#ifndef OFFLINEDLG_H
#define OFFLINEDLG_H

#include <QList>
#include <QVariantMap>
#include <QWidget>

class ReplySet;

class Button;
class OffLineDlgUtil;
class QLabel;
class QProgressBar;
class QThread;
class QTimer;
class TitleBar;
class XProgressBar;
class Zip;

// The window that prepares the account for offline work: progress of the
// data load and of the pictures of every library kind, the total download
// speed, the start, repair and delete of downloads, the dealer's password
// change, and the export and import of the offline data package.
// The downloads themselves run elsewhere and report here. A package run
// under way stops when the window goes or the program quits.
class OffLineDlg : public QWidget
{
    Q_OBJECT

public:
    explicit OffLineDlg(QWidget *parent = nullptr);
    ~OffLineDlg() override;

    // Totals per kind from the rows of the full data set's lists.
    void setDataCounts(const ReplySet &data);
    void saveProgressRates();
    void resetProgress();
    // Bytes of the visible files below `folder`, subfolders included.
    static quint64 folderSize(const QString &folder);

    // The package an export writes: "<data folder>/temp/<nickname>的Vomix数据包(...).vmq".
    static QString exportPackagePath();
    // Progress estimates of the package runs.
    // An export's share of the data packed so far; below 100 until whole.
    static int packedPercent(qint64 packedBytes, qint64 totalBytes);
    static int expectedImportTicks(qint64 packageBytes);
    static int importPercent(int tick, int expectedTicks);

    // Imports a package chosen elsewhere, as the import button does after asking.
    void startImport(const QString &package);

    XProgressBar *progressPanel() const { return m_progressPanel; }
    // Whether an export or import is under way.
    bool isPackageRunning() const { return m_zipThread != nullptr; }

signals:
    void reStart();
    // 删除已下载 removed the account's database: it is to be written again.
    void sModify();
    // 一键修复 was confirmed: the library is to be loaded again.
    void sRepair();
    void sClose();
    void tryToUpdate();
    // A package was read into the picture cache.
    void sImported();

public slots:
    void setReady(int value);
    void setRoom(int value);
    void setProduct(int value);
    void setBom(int value);
    void setColor(int value);
    void setCase(int value);
    void setCollect(int value);
    void setAlbum(int value);
    void setMusic(int value);
    void setVideo(int value);
    void setCompany(int value);
    void setTV(int value);
    void setAll(int value);
    void setDownTaskValue(int value);
    void setAllRate(QList<int> rates);
    // The library download ended with `missing` files not fetched: says so
    // and lets it be started again.
    void downloadFailed(int missing);
    void loadDone(int kind);
    void addSize(int bytes);
    void checkSpeed();
    void totalSpeed(int value);

    void doRestart();
    // 一键修复: asks, then hands the repair on (sRepair); its buttons stay
    // off until repairEnded.
    void doModify();
    // The repair's new library is being written: the bars start again.
    void repairWriting();
    // The repair is over; a failure says why.
    void repairEnded(bool ok, const QString &reason);
    void clearData();
    void setPassword();
    void updateNewPassword(QString password);
    void returnedNewPasswordCheck(QString text);

    void doExport();
    void doingExport();
    void exportFinish();
    void doImport();
    void doingImport();
    void importFinish();

protected:
    void showEvent(QShowEvent *event) override;
    // Escape leaves as the back button does
    void keyPressEvent(QKeyEvent *event) override;
    // Laid over the main window, Tab walks the page's own buttons round,
    // never the page beneath
    bool focusNextPrevChild(bool next) override;
    // keeps a notice over the page clear of the bars' captions
    bool eventFilter(QObject *watched, QEvent *event) override;

private slots:
    void packageResult(bool ok, QString message);

private:
    enum Kind { Room, Product, Colour, Material, Case, Company, Album, KindCount };

    void setupForm();
    // Back to the main window: the back button's and Escape's way out.
    void leave();
    // The account's database, its pictures' settings and the bars go.
    void dropLibrary();
    // Bars of sections with nothing to fetch say so after a failed run.
    void markEmptySections();
    void clearBarTexts();
    QProgressBar *addBarRow(int row, const QString &caption, const QString &name, QLabel **label = nullptr);
    QList<QProgressBar *> rateBars() const;
    void raiseBar(QProgressBar *bar, int value);
    void zeroDoneCounters();
    void startSpeedWindow();
    void startZip(const QString &archive, bool compress);
    void releaseZip();
    void showWarning(const QString &text);
    void keepOffCaptions(QWidget *notice);
    // the bars as a repair found them, shown again if it changed nothing
    void holdBarsForRepair();
    void putBackHeldBars();

    // form
    TitleBar *m_title = nullptr;
    QWidget *m_titleWidget = nullptr;
    Button *m_btnBack = nullptr;
    Button *m_btnPsswrdSetting = nullptr;
    Button *m_btnRight = nullptr;
    Button *m_btnExport = nullptr;
    Button *m_btnImport = nullptr;
    Button *m_btnStart = nullptr;
    Button *m_btnClear = nullptr;
    QLabel *m_lblTotalSpeed = nullptr;
    QProgressBar *m_readyBar = nullptr;
    QProgressBar *m_roomBar = nullptr;
    QProgressBar *m_productBar = nullptr;
    QProgressBar *m_colorBar = nullptr;
    QProgressBar *m_bomBar = nullptr;
    QProgressBar *m_caseBar = nullptr;
    QProgressBar *m_albumBar = nullptr;
    QProgressBar *m_collectBar = nullptr;
    QProgressBar *m_musicBar = nullptr;
    QProgressBar *m_videoBar = nullptr;
    QProgressBar *m_companyBar = nullptr;
    QProgressBar *m_tvBar = nullptr;
    QProgressBar *m_gridBar = nullptr;
    QLabel *m_lbCollect = nullptr;
    QLabel *m_gridLabel = nullptr;

    int m_totals[KindCount] = {};
    // sections of the last data set with nothing to fetch
    bool m_noData = true;
    bool m_noCompany = true;
    bool m_noTv = true;
    // values and texts of the ready bar and the rate bars as a repair began;
    // empty once it has started writing the new library
    QList<int> m_heldValues;
    QStringList m_heldFormats;
    float m_done[KindCount] = {};
    XProgressBar *m_progressPanel = nullptr;
    QTimer *m_exportTimer = nullptr;
    QTimer *m_importTimer = nullptr;
    QString m_selectedPackage;
    OffLineDlgUtil *m_util = nullptr;
    int m_importTick = 0;
    int m_expectedImportTicks = 0;
    float m_dataSize = 0;
    qint64 m_exportBytes = 0;
    QString m_exportPackage;
    int m_kbCounter = 0;
    QList<int> m_speedWindow;
    QTimer *m_speedTimer = nullptr;

    // the running export or import
    QThread *m_zipThread = nullptr;
    Zip *m_zip = nullptr;
    bool m_packageOk = false;
    QString m_packageMessage;
};

#endif // OFFLINEDLG_H
