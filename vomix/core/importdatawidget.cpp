/*
 * Runs a Zip extraction on a worker thread while a one-second timer moves the progress bar by
 * estimate, not by real progress. importPackage starts both; packageResult stores the outcome, and
 * the thread's end leads to importFinish, which clears the run, reports and closes. m_zipThread
 * marks a run in progress, so each way of ending one goes through endRun.
 */
#include "importdatawidget.h"

#include "button.h"
#include "offlinedlg.h"
#include "photomanager.h"
#include "titlebar.h"
#include "warndlg.h"
#include "zip.h"
#include "zipthread.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QThread>
#include <QTimer>
#include <QVBoxLayout>

ImportDataWidget::ImportDataWidget(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("ImportDataWidget"));
    setFixedSize(380, 167);
    setModal(true);
    setAutoFillBackground(true);
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 10);
    m_title = new TitleBar(this);
    m_title->setObjectName(QStringLiteral("title"));
    layout->addWidget(m_title);

    m_label = new QLabel(tr("正在导入数据..."), this);
    m_label->setObjectName(QStringLiteral("label_3"));
    auto *middle = new QVBoxLayout;
    middle->setContentsMargins(20, 10, 20, 0);
    middle->addWidget(m_label);
    m_progressBar = new QProgressBar(this);
    m_progressBar->setObjectName(QStringLiteral("progressBar"));
    m_progressBar->setRange(0, 100);
    m_progressBar->setValue(0);
    middle->addWidget(m_progressBar);
    layout->addLayout(middle);
    layout->addStretch();

    m_btnCancel = new Button(this);
    m_btnCancel->setObjectName(QStringLiteral("btnCancel"));
    QFont f = m_btnCancel->font();
    f.setFamily(QStringLiteral("微软雅黑"));
    f.setPointSize(11);
    m_btnCancel->setFont(f);
    m_btnCancel->setTextColor(QStringLiteral("white"));
    m_btnCancel->setFixedSize(69, 29);
    m_btnCancel->setImages(QStringLiteral(":/images/yes_button.png"), QStringLiteral(":/images/yes_button_press.png"),
                           QStringLiteral(":/images/yes_button_press.png"));
    m_btnCancel->setText(tr("取消"));
    auto *row = new QHBoxLayout;
    row->addStretch();
    row->addWidget(m_btnCancel);
    row->addSpacing(10);
    layout->addLayout(row);

    m_title->setDialogMode(1);
    m_title->setTitle(tr("数据导入"));
    m_title->hideHelpButton();
    m_title->hideMinButton();

    m_timer = new QTimer(this);
    connect(m_timer, &QTimer::timeout, this, &ImportDataWidget::doingImport);
    // the extraction itself goes on to its end
    connect(m_btnCancel, &Button::clicked, this, &ImportDataWidget::close);
    // nothing of an extraction may run on past the application object
    connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, this, [this] {
        m_timer->stop();
        endRun();
    });
}

ImportDataWidget::~ImportDataWidget()
{
    // Covers a window destroyed in mid-extraction; after a finished import the pointers are
    // already null.
    endRun();
}

// May be called repeatedly: later calls pass null pointers to ZipThread::end. Clearing both
// members is what makes isRunning() false again.
void ImportDataWidget::endRun()
{
    ZipThread::end(m_zipThread, m_zip, this);
    m_zipThread = nullptr;
    m_zip = nullptr;
}

void ImportDataWidget::importPackage(QString path)
{
    if (isRunning())
        return;
    m_path = path;
    // Starts as failed, so a run that ends without sending sResult is reported as a failure with
    // an empty message.
    m_ok = false;
    m_message.clear();
    m_expectedTicks = OffLineDlg::expectedImportTicks(QFileInfo(path).size());
    m_tick = 0;

    auto *thread = new QThread;
    // Has no parent because Qt refuses to move an object with a parent to another thread.
    auto *zip = new Zip(path, PhotoManager::tempFolder());
    connect(thread, &QThread::started, zip, &Zip::doExtract);
    connect(zip, &Zip::sResult, this, &ImportDataWidget::packageResult);
    // Signals from the worker are queued to this thread in the order sent, so a result sent before
    // sFinish is stored before importFinish reads it.
    connect(zip, &Zip::sFinish, thread, &QThread::quit);
    // an end queued before the run was ended at quit finds no run
    connect(thread, &QThread::finished, this, [this, thread = QPointer<QThread>(thread)] {
        if (thread && thread == m_zipThread)
            importFinish();
    });
    zip->moveToThread(thread);
    m_zipThread = thread;
    m_zip = zip;
    thread->start(QThread::InheritPriority);

    m_progressBar->setValue(0);
    // Even a very short extraction is handled only once control returns to the event loop, so the
    // timer is already running when importFinish stops it.
    m_timer->start(1000);
}

// With 3 expected ticks it runs for m_tick 0, 1, 2 and 3 and stops the timer on that fourth call.
// The bar then rests until importFinish, however long the extraction still takes.
void ImportDataWidget::doingImport()
{
    if (m_tick == m_expectedTicks)
        m_timer->stop();
    m_progressBar->setValue(OffLineDlg::importPercent(m_tick, m_expectedTicks));
    ++m_tick;
}

void ImportDataWidget::packageResult(bool ok, QString message)
{
    m_ok = ok;
    m_message = message;
}

void ImportDataWidget::importFinish()
{
    // Ended first so that isRunning() is false for listeners of sImportDone. The timer stops
    // before the warning because exec() runs an event loop in which ticks would go on moving the
    // bar.
    endRun();
    m_timer->stop();
    if (m_ok) {
        m_progressBar->setValue(100);
    } else {
        m_label->setText(tr("导入数据失败"));
        WarnDlg warning(window());
        warning.setTitle(tr("提示"));
        warning.setText(tr("导入数据失败：") + m_message);
        warning.exec();
    }
    // After a failure this waits until the warning is dismissed.
    emit sImportDone(m_ok);
    close();
}
