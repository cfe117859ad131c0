/*
 * Shows the page for downloading, repairing, exporting and importing the picture library. The
 * downloads and the repair run elsewhere: the page emits signals for them and gets their progress
 * back through setters, task counts and repairEnded(). Totals from setDataCounts() and the
 * counters of loadDone() give the percentages, while a one-second timer averages the speed. Export
 * and import share one worker thread at a time, started by startZip(); its result is stored first
 * and handled once the thread has finished. The section rates are saved through m_util whenever
 * the bars are reset.
 */
#include "offlinedlg.h"

#include "button.h"
#include "clientpassworddlg.h"
#include "confirmdlg.h"
#include "filechooser.h"
#include "filefilter.h"
#include "griddataupdate.h"
#include "loadbalance.h"
#include "offlinedlgutil.h"
#include "photomanager.h"
#include "replyset.h"
#include "sendguard.h"
#include "tabcycle.h"
#include "titlebar.h"
#include "vdatabase.h"
#include "vpaths.h"
#include "vsetting.h"
#include "waitcursor.h"
#include "warndlg.h"
#include "xprogressbar.h"
#include "zip.h"
#include "zipthread.h"

#include <QApplication>
#include <QDebug>
#include <QDesktopServices>
#include <QDir>
#include <QDirIterator>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QScreen>
#include <QThread>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>

namespace {

constexpr double GiB = 1024.0 * 1024.0 * 1024.0;
// At one tick a second, the speed shown is the average of the last 20 seconds.
constexpr int SpeedWindowTicks = 20;

QString dataPath(const QString &relative)
{
    return Fendal::VPaths::dataDir() + relative;
}

Button *stripButton(const QString &name, const QString &caption, QWidget *parent)
{
    auto *button = new Button(parent);
    button->setObjectName(name);
    button->setFixedSize(80, 30);
    button->setTextColor(QStringLiteral("white"));
    button->setImages(QStringLiteral(":images/yes_exit.png"), QStringLiteral(":images/yes_enter.png"),
                      QStringLiteral(":images/yes_press.png"));
    button->setText(caption);
    return button;
}

Button *bigButton(const QString &name, const QString &caption, QWidget *parent)
{
    auto *button = new Button(parent);
    button->setObjectName(name);
    button->setFixedSize(150, 50);
    QFont f = button->font();
    f.setFamily(QStringLiteral("微软雅黑"));
    f.setPointSize(13);
    button->setFont(f);
    button->setImages(QStringLiteral(":images/no_exit.png"), QStringLiteral(":images/no_enter.png"),
                      QStringLiteral(":images/no_press.png"));
    button->setText(caption);
    return button;
}

} // namespace

OffLineDlg::OffLineDlg(QWidget *parent)
    : QWidget(parent)
{
    // Needed for setAllRate(), whose list argument can then arrive through a queued connection.
    qRegisterMetaType<QList<int>>("QList<int>");
    // Must come before the rest of the constructor, which hides, shows and connects the widgets
    // created there.
    setupForm();

    // Created without a parent, as is m_util below, so the destructor has to delete both.
    m_progressPanel = new XProgressBar(tr("正在导出..."));
    m_progressPanel->hide();
    m_exportTimer = new QTimer(this);
    m_importTimer = new QTimer(this);
    m_util = new OffLineDlgUtil;
    m_speedTimer = new QTimer(this);

    const Fendal::VSetting settings;
    m_btnClear->hide();
    m_btnPsswrdSetting->setVisible(settings.value(QStringLiteral("user_type")).toInt() != 0);
    // Hidden, the collect bar still belongs to rateBars(), so its rate is reset, held and saved
    // like the others.
    m_collectBar->hide();
    m_lbCollect->hide();
    const bool offline = settings.isOffLine();
    m_gridBar->setVisible(offline);
    m_gridLabel->setVisible(offline);
    // The grid bar is in none of the bar lists; this signal drives it, and it is connected only if
    // the settings say offline when the page is built.
    if (offline)
        connect(GridDataUpdate::getInstance(), &GridDataUpdate::sImageResourceDownloadProgress, m_gridBar,
                &QProgressBar::setValue);

    connect(m_btnBack, &Button::clicked, this, &OffLineDlg::leave);
    connect(m_btnClear, &Button::clicked, this, &OffLineDlg::clearData);
    connect(m_btnPsswrdSetting, &Button::clicked, this, &OffLineDlg::setPassword);
    connect(m_btnStart, &Button::clicked, this, &OffLineDlg::doRestart);
    connect(m_btnRight, &Button::clicked, this, &OffLineDlg::doModify);
    connect(m_btnExport, &Button::clicked, this, &OffLineDlg::doExport);
    connect(m_btnImport, &Button::clicked, this, &OffLineDlg::doImport);
    connect(m_exportTimer, &QTimer::timeout, this, &OffLineDlg::doingExport);
    connect(m_importTimer, &QTimer::timeout, this, &OffLineDlg::doingImport);
    connect(LoadBalance::getInstance(), &LoadBalance::sSpeed, this, &OffLineDlg::addSize);
    connect(LoadBalance::getInstance(), &LoadBalance::sLoadDone, this, &OffLineDlg::loadDone);
    connect(m_util, &OffLineDlgUtil::sReturnedNewPasswordCheck, this, &OffLineDlg::returnedNewPasswordCheck);
    connect(m_speedTimer, &QTimer::timeout, this, &OffLineDlg::checkSpeed);
    // nothing of a package run may run on past the application object
    connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, this, [this] {
        m_exportTimer->stop();
        m_importTimer->stop();
        releaseZip();
    });

    if (const QScreen *screen = QGuiApplication::primaryScreen())
        setGeometry(screen->availableGeometry());
}

OffLineDlg::~OffLineDlg()
{
    // The worker goes first, while the members its signals reach still exist.
    releaseZip();
    delete m_progressPanel;
    delete m_util;
}

void OffLineDlg::leave()
{
    // Emitted before close(), so directly connected listeners run while the page is still showing.
    emit sClose();
    close();
}

void OffLineDlg::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // laid over the main window, it takes the keys from the page below, on
    // its way back; a field of its own that has them keeps them
    if (!isAncestorOf(QApplication::focusWidget()))
        m_btnBack->setFocus(Qt::OtherFocusReason);
}

bool OffLineDlg::focusNextPrevChild(bool next)
{
    // hidden, or a window of its own, it leaves the keys to its window
    if (isWindow() || !isVisible())
        return QWidget::focusNextPrevChild(next);
    return TabCycle::move(this, next);
}

void OffLineDlg::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        leave();
        return;
    }
    QWidget::keyPressEvent(event);
}

void OffLineDlg::setupForm()
{
    setObjectName(QStringLiteral("OffLineDlg"));
    setWindowTitle(QStringLiteral("vomix"));
    setWindowFlags(Qt::FramelessWindowHint);
    // Laid over the main window, a click on an empty part of the page takes
    // the keys back from wherever they went, so Escape reaches it again
    setFocusPolicy(Qt::ClickFocus);

    auto *outer = new QVBoxLayout(this);
    outer->setSpacing(0);
    outer->setContentsMargins(0, 0, 0, 0);

    m_title = new TitleBar(this);
    m_title->setObjectName(QStringLiteral("widget"));
    outer->addWidget(m_title);

    m_titleWidget = new QWidget(this);
    m_titleWidget->setObjectName(QStringLiteral("titleWidget"));
    m_titleWidget->setFixedHeight(42);
    m_titleWidget->setAttribute(Qt::WA_StyledBackground, true);
    m_titleWidget->setStyleSheet(
            QStringLiteral("QWidget#titleWidget{background-image: url(:/images/head.png)};"));
    auto *strip = new QHBoxLayout(m_titleWidget);
    strip->setContentsMargins(0, 0, 10, 0);
    m_btnBack = new Button(m_titleWidget);
    m_btnBack->setObjectName(QStringLiteral("btnBack"));
    m_btnBack->setFixedSize(40, 40);
    m_btnBack->setImages(QStringLiteral(":images/retreat_exit.png"), QStringLiteral(":images/retreat_enter.png"),
                         QStringLiteral(":images/retreat_press.png"));
    auto *caption = new QLabel(tr("图库更新"), m_titleWidget);
    caption->setObjectName(QStringLiteral("label_12"));
    QFont captionFont = caption->font();
    captionFont.setFamily(QStringLiteral("微软雅黑"));
    caption->setFont(captionFont);
    caption->setStyleSheet(QStringLiteral("color: white;"));
    m_btnPsswrdSetting = stripButton(QStringLiteral("btnPsswrdSetting"), tr("修改密码"), m_titleWidget);
    m_btnRight = stripButton(QStringLiteral("btnRight"), tr("一键修复"), m_titleWidget);
    m_btnExport = stripButton(QStringLiteral("btnExport"), tr("导出数据"), m_titleWidget);
    m_btnImport = stripButton(QStringLiteral("btnImport"), tr("导入数据"), m_titleWidget);
    strip->addWidget(m_btnBack);
    strip->addWidget(caption);
    strip->addStretch();
    strip->addWidget(m_btnPsswrdSetting);
    strip->addWidget(m_btnRight);
    strip->addWidget(m_btnExport);
    strip->addWidget(m_btnImport);
    outer->addWidget(m_titleWidget);

    auto *panel = new QWidget(this);
    panel->setObjectName(QStringLiteral("widget_3"));
    panel->setAutoFillBackground(true);
    QPalette white = panel->palette();
    white.setColor(QPalette::Window, Qt::white);
    panel->setPalette(white);
    auto *body = new QVBoxLayout(panel);

    auto *buttonRow = new QHBoxLayout;
    buttonRow->addStretch();
    m_btnStart = bigButton(QStringLiteral("btnStart"), tr("开始下载"), panel);
    m_btnClear = bigButton(QStringLiteral("btnClear"), tr("删除已下载"), panel);
    buttonRow->addWidget(m_btnStart);
    buttonRow->addSpacing(150);
    buttonRow->addWidget(m_btnClear);
    buttonRow->addStretch();
    body->addLayout(buttonRow);

    auto *speedRow = new QHBoxLayout;
    speedRow->addStretch();
    speedRow->addWidget(new QLabel(tr("总速度："), panel));
    m_lblTotalSpeed = new QLabel(panel);
    m_lblTotalSpeed->setObjectName(QStringLiteral("lblTotalSpeed"));
    speedRow->addWidget(m_lblTotalSpeed);
    speedRow->addStretch();
    body->addLayout(speedRow);

    auto *grid = new QGridLayout;
    grid->setObjectName(QStringLiteral("gridLayout"));
    grid->setHorizontalSpacing(10);
    grid->setVerticalSpacing(10);
    auto *gridHolder = new QHBoxLayout;
    gridHolder->addStretch();
    gridHolder->addLayout(grid);
    gridHolder->addStretch();
    body->addLayout(gridHolder);
    body->addStretch();
    outer->addWidget(panel, 1);

    // rows: caption, bar
    struct Row { const char *caption; const char *name; QProgressBar **bar; QLabel **label; };
    // Holds the addresses of the member pointers, so the loop below both lays out a row and fills
    // its member. The order here is the order on the page. A label address is given just for the
    // two rows whose caption is hidden together with the bar.
    const Row rows[] = {
        {"准备：", "readyBar", &m_readyBar, nullptr},
        {"场景：", "roomBar", &m_roomBar, nullptr},
        {"产品：", "productBar", &m_productBar, nullptr},
        {"颜色：", "colorBar", &m_colorBar, nullptr},
        {"型材：", "bomBar", &m_bomBar, nullptr},
        {"共享相册：", "caseBar", &m_caseBar, nullptr},
        {"画册：", "albumBar", &m_albumBar, nullptr},
        {"收藏：", "collectBar", &m_collectBar, &m_lbCollect},
        {"音乐：", "musicBar", &m_musicBar, nullptr},
        {"视频：", "videoBar", &m_videoBar, nullptr},
        {"公司：", "companyBar", &m_companyBar, nullptr},
        {"虚拟展厅：", "tvBar", &m_tvBar, nullptr},
        {"格条：", "grid_bar", &m_gridBar, &m_gridLabel},
    };
    int index = 0;
    for (const Row &row : rows) {
        auto *label = new QLabel(tr(row.caption), panel);
        // as wide as its caption needs: a fixed width cut the longer ones
        label->setMinimumWidth(80);
        label->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Preferred);
        label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        auto *bar = new QProgressBar(panel);
        bar->setObjectName(QString::fromLatin1(row.name));
        bar->setRange(0, 100);
        bar->setValue(0);
        // the white percentage reads only on a dark enough fill
        QPalette fill = bar->palette();
        fill.setColor(QPalette::Highlight, QColor(0, 90, 180));
        bar->setPalette(fill);
        grid->addWidget(label, index, 0);
        grid->addWidget(bar, index, 1);
        *row.bar = bar;
        if (row.label)
            *row.label = label;
        ++index;
    }
    m_lbCollect->setObjectName(QStringLiteral("lbCollect"));
    m_gridLabel->setObjectName(QStringLiteral("grid_label"));
    m_roomBar->setMinimumWidth(500);
}

// The eleven section bars, without the ready bar and the grid bar. holdBarsForRepair() and
// putBackHeldBars() both build their lists from this order, so the held values find their way back
// by index.
QList<QProgressBar *> OffLineDlg::rateBars() const
{
    return {m_roomBar, m_productBar, m_colorBar, m_bomBar, m_caseBar, m_albumBar,
            m_collectBar, m_musicBar, m_videoBar, m_companyBar, m_tvBar};
}

// A value above 100 is dropped, not cut to 100: a section at 90 that is told 110 stays at 90.
void OffLineDlg::raiseBar(QProgressBar *bar, int value)
{
    // bars never move back, and nothing beyond their range is shown
    if (value >= bar->value() && value >= bar->minimum() && value <= bar->maximum())
        bar->setValue(value);
}

// Goes round raiseBar(), so this bar may move back. Its value also steers doRestart(), which
// starts a download only when it is exactly 100.
void OffLineDlg::setReady(int value) { m_readyBar->setValue(value); }
void OffLineDlg::setRoom(int value) { raiseBar(m_roomBar, value); }
void OffLineDlg::setProduct(int value) { raiseBar(m_productBar, value); }
void OffLineDlg::setBom(int value) { raiseBar(m_bomBar, value); }
void OffLineDlg::setColor(int value) { raiseBar(m_colorBar, value); }
void OffLineDlg::setCase(int value) { raiseBar(m_caseBar, value); }
void OffLineDlg::setCollect(int value) { raiseBar(m_collectBar, value); }
void OffLineDlg::setAlbum(int value) { raiseBar(m_albumBar, value); }
void OffLineDlg::setMusic(int value) { raiseBar(m_musicBar, value); }
void OffLineDlg::setVideo(int value) { raiseBar(m_videoBar, value); }
void OffLineDlg::setCompany(int value) { raiseBar(m_companyBar, value); }
void OffLineDlg::setTV(int value) { raiseBar(m_tvBar, value); }

// Sets the bars directly, so unlike the single setters it can also lower them; the ready bar is
// left alone.
void OffLineDlg::setAll(int value)
{
    for (QProgressBar *bar : rateBars())
        bar->setValue(value);
}

void OffLineDlg::setDownTaskValue(int value)
{
    for (QProgressBar *bar : {m_roomBar, m_productBar, m_colorBar, m_bomBar, m_caseBar, m_albumBar})
        bar->setValue(value);
}

// The order of the rates differs from rateBars(): here index 5 is the collect bar and index 9 the
// album, while rateBars() has the album at 5. It is the exact reverse of the arguments in
// saveProgressRates(), so the two must change together. A list with fewer than eleven entries is
// ignored whole, and extra entries are not read.
void OffLineDlg::setAllRate(QList<int> rates)
{
    if (rates.size() < 11)
        return;
    const QList<QProgressBar *> bars = {m_roomBar, m_productBar, m_colorBar, m_bomBar, m_caseBar,
                                        m_collectBar, m_musicBar, m_videoBar, m_companyBar,
                                        m_albumBar, m_tvBar};
    for (int i = 0; i < bars.size(); ++i)
        bars.at(i)->setValue(rates.at(i));
}

// Sets the number of rows that count as 100 percent for each kind and starts counting from zero.
// Some kinds add up two tables: 3 products with 5 details make a total of 8. The three flags are
// kept for markEmptySections(), which needs them only if the run fails.
void OffLineDlg::setDataCounts(const ReplySet &data)
{
    auto rows = [&data](const char *table) { return data.count(QString::fromLatin1(table)); };
    m_totals[Room] = rows("room");
    m_totals[Product] = rows("product") + rows("product_detail");
    m_totals[Colour] = rows("color_setting");
    m_totals[Material] = rows("bom");
    m_totals[Case] = rows("case") + rows("case_photo");
    m_totals[Company] = rows("company_photo");
    m_totals[Album] = rows("album");
    m_noData = data.isEmpty();
    // Also stands for the video bar, which has no flag of its own.
    m_noCompany = rows("company_photo") == 0;
    m_noTv = rows("tvnews") + rows("tvnewsphoto") + rows("tvphoto") == 0;
    zeroDoneCounters();
}

// Replaces the percentage text and leaves the value alone; clearBarTexts() brings the percentage
// back when the next run starts.
void OffLineDlg::markEmptySections()
{
    // a failed run: full bars of sections that had nothing to fetch claim
    // nothing done
    const QPair<QProgressBar *, bool> sections[] = {
        { m_readyBar, m_noData }, { m_videoBar, m_noCompany }, { m_companyBar, m_noCompany }, { m_tvBar, m_noTv },
    };
    for (const auto &section : sections) {
        if (section.second)
            section.first->setFormat(tr("无内容"));
    }
}

void OffLineDlg::clearBarTexts()
{
    m_readyBar->setFormat(QStringLiteral("%p%"));
    for (QProgressBar *bar : rateBars())
        bar->setFormat(QStringLiteral("%p%"));
}

void OffLineDlg::zeroDoneCounters()
{
    for (float &done : m_done)
        done = 0;
}

// Counts one finished task and moves the bar of its kind. The code is an index into the table
// below, so 0 is a product and 6 a company picture; other codes are ignored. With a total of 8,
// the second finished product gives 25 and the third 37, since the fraction is cut off.
void OffLineDlg::loadDone(int kind)
{
    // kind codes of the download tasks
    static const Kind kinds[] = {Product, Room, Material, Colour, Album, Case, Company};
    if (kind < 0 || kind >= int(sizeof kinds / sizeof kinds[0]))
        return;
    const Kind k = kinds[kind];
    m_done[k] += 1;
    // Avoids dividing by zero for a kind without rows. The task has been counted by then, but the
    // bar stays where it is.
    if (m_totals[k] <= 0)
        return;
    const int percent = int(m_done[k] * 100.0f / float(m_totals[k]));
    switch (k) {
    case Room: setRoom(percent); break;
    case Product: setProduct(percent); break;
    case Colour: setColor(percent); break;
    case Material: setBom(percent); break;
    case Case: setCase(percent); break;
    case Company: setCompany(percent); break;
    case Album: setAlbum(percent); break;
    case KindCount: break;
    }
}

void OffLineDlg::addSize(int bytes)
{
    m_kbCounter += bytes / 1024;
}

// Slides the window by one second: the newest count goes in, the oldest drops out, and the length
// stays at 20. With 400 and 600 KB in two of the seconds and nothing in the others, the label
// shows 1000 / 20 = 50 KB/s. The counter is zeroed so that the next tick holds its own second
// alone.
void OffLineDlg::checkSpeed()
{
    m_speedWindow.append(m_kbCounter);
    m_speedWindow.removeFirst();
    m_kbCounter = 0;
    int sum = 0;
    for (int kb : qAsConst(m_speedWindow))
        sum += kb;
    totalSpeed(sum / SpeedWindowTicks);
}

void OffLineDlg::totalSpeed(int value)
{
    m_lblTotalSpeed->setText(QString::number(value) + QStringLiteral("KB/s"));
}

// Prepares a new run: plain percentages, zero counters and a window of 20 zeros, which
// checkSpeed() relies on when it drops the oldest entry. The speed therefore builds up slowly; 200
// KB in the first second show as 10 KB/s. Starting the timer before the window is filled does no
// harm, because its tick has to wait for the event loop.
void OffLineDlg::startSpeedWindow()
{
    clearBarTexts();
    zeroDoneCounters();
    m_speedTimer->start(1000);
    m_speedWindow.clear();
    for (int i = 0; i < SpeedWindowTicks; ++i)
        m_speedWindow.append(0);
}

// The ready bar decides what the button does. At 100 the data is there and reStart() asks for the
// download; below that tryToUpdate() asks for an update first, except for a factory account, where
// the press does nothing. In that second case the button stays enabled.
void OffLineDlg::doRestart()
{
    if (m_readyBar->value() == 100) {
        // off while the run goes; a run that failed turns it on again
        m_btnStart->setEnabled(false);
        emit reStart();
        startSpeedWindow();
        return;
    }
    if (Fendal::VSetting().isFactory())
        return;
    emit tryToUpdate();
    startSpeedWindow();
}

void OffLineDlg::doModify()
{
    if (!m_btnRight->isEnabled())
        return;
    // the account's database goes: never without asking
    ConfirmDlg question(this);
    question.setTitle(tr("一键修复"));
    question.setText(tr("将删除本地数据库并重新写入图库数据，是否继续？"));
    if (question.exec() != QDialog::Accepted)
        return;
    // off until the repair has ended, well or not: a second press starts nothing
    m_btnRight->setEnabled(false);
    m_btnStart->setEnabled(false);
    // the last run's percentages are not this run's
    holdBarsForRepair();
    // From here the repair belongs to whoever handles the signal. It has to end in repairEnded(),
    // which turns both buttons on again, with repairWriting() called before it once the library is
    // really being rewritten.
    emit sRepair();
}

// Marks the point of no return in a repair. The held values are thrown away because they describe
// a library that is about to be replaced, and the zero rates are saved. If the repair fails after
// this, putBackHeldBars() finds nothing to restore and the bars stay as they are.
void OffLineDlg::repairWriting()
{
    m_heldValues.clear();
    m_heldFormats.clear();
    resetProgress();
}

// Ends the repair for both outcomes. The buttons and bars are settled before the warning opens,
// because that dialog blocks until it is closed. A failure with an empty reason restores the bars
// without a message.
void OffLineDlg::repairEnded(bool ok, const QString &reason)
{
    m_btnRight->setEnabled(true);
    m_btnStart->setEnabled(true);
    // A repair that never wrote left the library as it was: so are its bars
    // (the ready bar also decides what 开始下载 does).
    if (!ok)
        putBackHeldBars();
    m_heldValues.clear();
    m_heldFormats.clear();
    if (!ok && !reason.isEmpty())
        showWarning(tr("一键修复未完成：%1").arg(reason));
}

// Keeps the value and text of twelve bars, the ready bar first and then the eleven of rateBars(),
// and shows them at zero. The texts are read before clearBarTexts() overwrites them, so a "无内容"
// left by a failed download can come back too.
void OffLineDlg::holdBarsForRepair()
{
    m_heldValues.clear();
    m_heldFormats.clear();
    const QList<QProgressBar *> bars = QList<QProgressBar *>{m_readyBar} + rateBars();
    for (QProgressBar *bar : bars) {
        m_heldValues << bar->value();
        m_heldFormats << bar->format();
    }
    // shown only: the saved rates still describe the library on disk
    clearBarTexts();
    for (QProgressBar *bar : bars)
        bar->setValue(0);
}

void OffLineDlg::putBackHeldBars()
{
    const QList<QProgressBar *> bars = QList<QProgressBar *>{m_readyBar} + rateBars();
    // After repairWriting() the lists are empty, 0 against 12 bars, so nothing is put back. The
    // check also keeps the index loop within both lists.
    if (m_heldValues.size() != bars.size() || m_heldFormats.size() != bars.size())
        return;
    for (int i = 0; i < bars.size(); ++i) {
        bars.at(i)->setValue(m_heldValues.at(i));
        bars.at(i)->setFormat(m_heldFormats.at(i));
    }
}

// Removes the account's database file and the settings that describe its content, then has the
// library written again. The order matters: the file name is read and the database closed before
// the file is removed, since Windows does not delete a file that is still open.
void OffLineDlg::dropLibrary()
{
    WaitCursor wait;
    Fendal::VSetting settings;
    const QString fileName = settings.value(QStringLiteral("folder_name")).toString() + QStringLiteral(".db3");
    Fendal::VDataBase::getInstance()->closeDataBase();
    // the name comes from the account: the file must stay in the data folder
    QFile::remove(Fendal::VPaths::childPath(Fendal::VPaths::dataDir(), fileName));

    for (const char *key : {"library_version", "loginImage", "loginImageFileUrl"})
        settings.setValue(QString::fromLatin1(key), QString());
    settings.setValue(QStringLiteral("loginState"), 2);
    settings.setValue(QStringLiteral("mainState"), 2);
    // "libs" and "lib_right" stay: they name the account's libraries, which
    // the reload asks for; without them it would ask for none
    for (const char *key : {"loginLogo", "mainImage", "mainLogo", "micro", "logoInfo", "product"})
        settings.setValue(QString::fromLatin1(key), QString());
    // the session still reads its library: the main logic writes it again
    emit sModify();
    // Unlike the repair, this also saves the zero rates, so a restart does not show the progress
    // of the deleted library.
    resetProgress();
    wait.restore();
    m_btnStart->setEnabled(true);
}

// Goes further than dropLibrary(): the "vomix" folder below the data folder is deleted with all
// its content as well. Nothing is touched unless the question is accepted.
void OffLineDlg::clearData()
{
    ConfirmDlg question(this);
    question.setTitle(tr("确认清除"));
    question.setText(tr("清除后将无法恢复，是否清除？"));
    if (question.exec() != QDialog::Accepted)
        return;
    dropLibrary();
    resetProgress();
    WaitCursor wait;
    QDir(dataPath(QStringLiteral("/vomix"))).removeRecursively();
    Fendal::VSetting().setValue(QStringLiteral("library_version"), QString());
    wait.restore();
}

// Ends a run that left files missing. The start button, turned off by doRestart(), comes back
// before the warning blocks, and the user can try again from there.
void OffLineDlg::downloadFailed(int missing)
{
    m_btnStart->setEnabled(true);
    markEmptySections();
    showWarning(tr("有%1个文件未能下载（网络错误或请求超时），请检查网络后点击“开始下载”重试。").arg(missing));
}

void OffLineDlg::saveProgressRates()
{
    auto text = [](QProgressBar *bar) { return QString::number(bar->value()); };
    // All eleven arguments are strings, so the compiler does not notice two that are swapped. The
    // order is the reverse of the list in setAllRate(); the ready and grid bars are not saved.
    m_util->saveRates(text(m_tvBar), text(m_albumBar), text(m_companyBar), text(m_videoBar), text(m_musicBar),
                      text(m_collectBar), text(m_caseBar), text(m_bomBar), text(m_colorBar),
                      text(m_productBar), text(m_roomBar));
}

// Sets the bars back directly, as raiseBar() would refuse the lower value, and saves the zeros.
// holdBarsForRepair() clears the display in the same way but without saving.
void OffLineDlg::resetProgress()
{
    clearBarTexts();
    m_readyBar->setValue(0);
    for (QProgressBar *bar : rateBars())
        bar->setValue(0);
    saveProgressRates();
}

// Adds up the file sizes of the folder and its subfolders. A missing or empty folder gives 0,
// which packedPercent() accepts as a total.
quint64 OffLineDlg::folderSize(const QString &folder)
{
    quint64 total = 0;
    QDirIterator it(folder, QDir::Files | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        total += quint64(it.fileInfo().size());
    }
    return total;
}

void OffLineDlg::setPassword()
{
    auto *dialog = new ClientPasswordDlg(parentWidget());
    // The dialog is shown without blocking and this method returns at once, so the dialog has to
    // delete itself on closing.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    connect(dialog, &ClientPasswordDlg::sPassword, this, &OffLineDlg::updateNewPassword);
    dialog->show();
}

void OffLineDlg::updateNewPassword(QString password)
{
    // one change at a time: the button that opens the password dialog is
    // off until the answer
    if (!SendGuard::begin(m_btnPsswrdSetting))
        return;
    const QString uid = Fendal::VSetting().value(QStringLiteral("uid")).toString();
    SendGuard::endWith(m_btnPsswrdSetting, m_util->requestPasswordChange(uid, password));
}

// The answer "yes" means success; other text is shown to the user as it came.
void OffLineDlg::returnedNewPasswordCheck(QString text)
{
    showWarning(text == QLatin1String("yes") ? tr("修改密码成功！") : text);
}

// Blocks until the notice is closed while the event loop goes on. Callers therefore bring buttons,
// timers and members into their final state before they call it.
void OffLineDlg::showWarning(const QString &text)
{
    WarnDlg dialog(window());
    dialog.setTitle(tr("提示"));
    dialog.setText(text);
    // a notice: nothing to choose, so 确定 alone
    dialog.hideCancelButton();
    // centred in the window it would hide the captions of the bars beside
    // it; it finds its size and place as it shows, so follow both
    if (!dialog.isWindow())
        dialog.installEventFilter(this);
    dialog.exec();
}

bool OffLineDlg::eventFilter(QObject *watched, QEvent *event)
{
    if ((event->type() == QEvent::Move || event->type() == QEvent::Resize) && watched->isWidgetType())
        keepOffCaptions(static_cast<QWidget *>(watched));
    // The event is passed on, so the notice still handles its own move or resize.
    return QWidget::eventFilter(watched, event);
}

// Shifts the notice right until it starts where the bars start, or as far as the window allows.
// With bars at 300, a notice 400 wide at x 200 moves to 300 in a window 1000 wide; in one 600 wide
// it would stick out, so it stays at 200. A notice wider than the window goes to 0.
void OffLineDlg::keepOffCaptions(QWidget *notice)
{
    QWidget *room = notice->parentWidget();
    if (!room || notice->isWindow() || !isVisible())
        return;
    // the captions end where the bars begin
    const int captionsEnd = m_readyBar->mapTo(room, QPoint(0, 0)).x();
    int x = qMax(notice->x(), captionsEnd);
    if (x + notice->width() > room->width())
        x = qMax(0, room->width() - notice->width());
    // The move raises another Move event and leads back here through eventFilter(). The second
    // pass works out the same x, so this test ends the cycle.
    if (x != notice->x())
        notice->move(x, notice->y());
}

// ---- offline data package -------------------------------------------------

QString OffLineDlg::exportPackagePath()
{
    const QString name = Fendal::VSetting().value(QStringLiteral("nickname")).toString()
            + tr("的Vomix数据包(用移动端打开会持续一段时间，请耐心等待)") + QStringLiteral(".vmq");
    return Fendal::VPaths::childPath(dataPath(QStringLiteral("/temp")), name);
}

// 300 of 400 bytes give 75, and 400 of 400 give 99; exportFinish() sets the 100. An empty source
// folder or a run that has packed nothing yet gives 0, which also keeps the division away from a
// zero total.
int OffLineDlg::packedPercent(qint64 packedBytes, qint64 totalBytes)
{
    if (totalBytes <= 0 || packedBytes <= 0)
        return 0;
    // full only once the package is whole
    return int(qMin<qint64>(99, packedBytes * 100 / totalBytes));
}

// Estimates the length of an import as 20 ticks for each GiB, and the import timer ticks once a
// second: 2 GiB make 40 ticks. A package of 0.01 GiB works out as 0.2, cut to 0 and raised to 1,
// so importPercent() has a divisor.
int OffLineDlg::expectedImportTicks(qint64 packageBytes)
{
    const float gib = float(packageBytes / GiB);
    // a package under 1/20 GiB still climbs in one tick
    return qMax(1, int(gib * 20.0f));
}

// Spreads 0 to 98 over the expected ticks: tick 10 of 40 gives 24, tick 40 gives 98. The rest is
// left for importFinish(), since this is an estimate and not measured progress.
int OffLineDlg::importPercent(int tick, int expectedTicks)
{
    return expectedTicks > 0 ? tick * 98 / expectedTicks : 0;
}

// Runs one Zip object on its own thread, packing or unpacking against the temp picture folder.
// Callers check isPackageRunning() first, because the members hold a single run. The outcome comes
// in two steps: packageResult() stores it, and the end of the thread calls exportFinish() or
// importFinish(), which read it.
void OffLineDlg::startZip(const QString &archive, bool compress)
{
    // Starts as a failure, so a run that ends without reporting a result is not taken for a
    // success, nor does it inherit the last run's message.
    m_packageOk = false;
    m_packageMessage.clear();
    auto *thread = new QThread;
    auto *zip = new Zip(archive, PhotoManager::tempFolder());
    connect(thread, &QThread::started, zip, compress ? &Zip::doCompress : &Zip::doExtract);
    connect(zip, &Zip::sResult, this, &OffLineDlg::packageResult);
    connect(zip, &Zip::sFinish, thread, &QThread::quit);
    // an end queued before the run was ended at quit finds no run
    connect(thread, &QThread::finished, this, [this, thread = QPointer<QThread>(thread), compress] {
        if (!thread || thread != m_zipThread)
            return;
        if (compress)
            exportFinish();
        else
            importFinish();
    });
    // Moved before the thread starts, so that its started() signal runs the work there and not on
    // the page's thread.
    zip->moveToThread(thread);
    m_zipThread = thread;
    m_zip = zip;
    thread->start(QThread::InheritPriority);
}

// Just stores the result. Dialogs wait for the finish methods, when the worker is done.
void OffLineDlg::packageResult(bool ok, QString message)
{
    m_packageOk = ok;
    m_packageMessage = message;
}

// Ends the current run and forgets it. It is reached from the finish methods, at application quit
// and from the destructor, so it also runs when an earlier call has already set both pointers to
// null. The null m_zip makes doingExport() skip its update.
void OffLineDlg::releaseZip()
{
    ZipThread::end(m_zipThread, m_zip, this);
    m_zipThread = nullptr;
    m_zip = nullptr;
}

void OffLineDlg::doExport()
{
    // two runs at once would write one package or one cache from two threads
    if (isPackageRunning())
        return;
    m_progressPanel->show();
    m_progressPanel->setValue(0);
    m_progressPanel->setText(tr("正在导出..."));
    m_exportTimer->start(1000);

    // Measured once, before packing starts, as the total that doingExport() compares the packed
    // bytes with.
    m_exportBytes = qint64(folderSize(PhotoManager::tempFolder()));
    QDir().mkpath(dataPath(QStringLiteral("/temp")));
    // Kept in a member so that exportFinish() names the file really written, even if the nickname
    // setting has changed since.
    m_exportPackage = exportPackagePath();
    startZip(m_exportPackage, true);
}

void OffLineDlg::doingExport()
{
    // what the run has packed so far, not the file at the target path: that
    // is the last package until the new one is whole
    if (m_zip)
        m_progressPanel->setValue(packedPercent(m_zip->packedBytes(), m_exportBytes));
}

void OffLineDlg::exportFinish()
{
    // The run is released and its timer stopped before a dialog opens. Dialogs keep the event loop
    // going, and a timer still active would go on updating the panel behind them.
    releaseZip();
    m_exportTimer->stop();
    if (!m_packageOk) {
        m_progressPanel->close();
        showWarning(tr("导出数据失败：") + m_packageMessage);
        return;
    }
    m_progressPanel->setValue(100);
    m_progressPanel->close();
    // where no file manager opens the user still learns where the file is
    const QString written = QDir::toNativeSeparators(m_exportPackage);
    const bool opened = QDesktopServices::openUrl(QUrl::fromLocalFile(dataPath(QStringLiteral("/temp/"))));
    qDebug() << "export folder opened:" << opened;
    WarnDlg notice(window());
    notice.setTitle(tr("提示"));
    notice.setText(tr("数据已导出到：%1").arg(written));
    notice.hideIcon();
    notice.hideCancelButton();
    notice.exec();
}

void OffLineDlg::doImport()
{
    if (isPackageRunning())
        return;
    Fendal::VSetting settings;
    m_selectedPackage = FileChooser::openFile(this, tr("选择数据包"), StartFolder::Documents,
                                                     FileFilter::of(tr("格式"), {QStringLiteral("*.vmq")}));
    // An empty path means that the choice was cancelled; the last used path is not changed then.
    if (m_selectedPackage.isEmpty())
        return;
    settings.saveLastPath(m_selectedPackage);
    startImport(m_selectedPackage);
}

// Starts unpacking a package whose path is already known; doImport() ends here after the file
// choice. The check is repeated because time passes while the user is choosing.
void OffLineDlg::startImport(const QString &package)
{
    if (isPackageRunning())
        return;
    m_selectedPackage = package;
    m_progressPanel->show();
    m_progressPanel->setValue(0);
    m_progressPanel->setText(tr("正在导入..."));
    m_importTimer->start(1000);

    // A file that does not exist has size 0 and still gets one expected tick; reporting the
    // failure is left to the worker.
    const qint64 bytes = QFileInfo(m_selectedPackage).size();
    m_dataSize = float(bytes / GiB);
    m_importTick = 0;
    m_expectedImportTicks = expectedImportTicks(bytes);
    startZip(m_selectedPackage, false);
}

// Advances the estimate once a second and stops itself at the last tick. With 3 expected ticks the
// panel shows 0, 32, 65 and 98, then waits there for importFinish(), however long the unpacking
// still takes.
void OffLineDlg::doingImport()
{
    if (m_importTick == m_expectedImportTicks)
        m_importTimer->stop();
    m_progressPanel->setValue(importPercent(m_importTick, m_expectedImportTicks));
    ++m_importTick;
}

// Handles the end of the worker, which may come before or after the estimate has run out, so the
// timer is stopped here as well. On failure sImported() is not emitted and the bars keep their
// values.
void OffLineDlg::importFinish()
{
    releaseZip();
    m_importTimer->stop();
    if (!m_packageOk) {
        m_progressPanel->close();
        showWarning(tr("导入数据失败：") + m_packageMessage);
        return;
    }
    m_progressPanel->setValue(100);
    m_progressPanel->close();
    // The bars are not set full here: a package may have brought nothing
    // new. Whoever knows the library measures what is on disk now.
    emit sImported();
    // Opened after sImported(), so directly connected handlers have run before the notice blocks.
    WarnDlg notice(window());
    notice.setTitle(tr("提示"));
    notice.setText(tr("数据已导入：%1").arg(QDir::toNativeSeparators(m_selectedPackage)));
    notice.hideIcon();
    notice.hideCancelButton();
    notice.exec();
}
