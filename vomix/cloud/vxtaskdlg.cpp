/*
 * Builds a frameless window in the lower right of the primary screen and passes upload events on
 * to the list inside it. A task is known by its uuid: addTask() makes the row, and later states
 * and progress find it by that uuid. So a task has to be added before its signals arrive, or they
 * change nothing.
 */
#include "vxtaskdlg.h"

#include "objectstoreclient.h"
#include "titlebar.h"
#include "vxuploadview.h"

#include <QFileInfo>
#include <QFrame>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QScreen>
#include <QVBoxLayout>

namespace {

QLabel *caption(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    QFont f(QStringLiteral("微软雅黑"), 10);
    f.setBold(true);
    label->setFont(f);
    label->setAlignment(Qt::AlignCenter);
    return label;
}

// A thin sunken rule; the shape decides whether it parts the two captions or the header from the
// list.
QFrame *line(QFrame::Shape shape, QWidget *parent)
{
    auto *frame = new QFrame(parent);
    frame->setFrameShape(shape);
    frame->setFrameShadow(QFrame::Sunken);
    return frame;
}

} // namespace

VXTaskDlg::VXTaskDlg(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("VXTaskDlg"));
    setWindowTitle(tr("上传"));
    resize(427, 302);
    setWindowFlags(windowFlags() | Qt::WindowStaysOnTopHint);
    setWindowFlags(windowFlags() | Qt::FramelessWindowHint);
    if (QScreen *screen = QGuiApplication::primaryScreen()) {
        const QRect available = screen->availableGeometry();
        // Leaves 30 pixels free below the window. On an available area of 1920 by 1040 it goes to
        // 1493, 708. The resize above has to come first, since the place is worked out from the
        // window's size.
        move(available.width() - width(), available.height() - height() - 30);
    }

    // the caption's own close mark, as on every window of the program; it
    // only hides the window, which keeps listing the run's tasks
    m_title = new TitleBar(this);
    m_title->setTitle(tr("上传"));
    m_title->setDialogMode(1);
    // the caption's mode names the window after the account; this one is the uploads'
    setWindowTitle(tr("上传"));
    m_title->hideMinButton();
    m_title->hideHelpButton();

    auto *top = new QHBoxLayout;
    top->setContentsMargins(0, 0, 0, 0);
    top->setSpacing(0);
    top->addWidget(m_title, 1);

    auto *frame = new QFrame(this);
    frame->setObjectName(QStringLiteral("taskFrame"));
    // The selector names this one frame, so the border is not passed on to the widgets inside it.
    frame->setStyleSheet(QStringLiteral("#taskFrame { border: 2px solid rgb(49, 47, 48); }"));
    auto *body = new QWidget(frame);
    body->setObjectName(QStringLiteral("taskBody"));
    body->setStyleSheet(QStringLiteral("#taskBody { border-image: url(:/images/timg.jpg); }"));
    auto *frameLayout = new QVBoxLayout(frame);
    frameLayout->setContentsMargins(2, 2, 2, 2);
    frameLayout->addWidget(body);

    auto *header = new QHBoxLayout;
    // The captions share the width 2 to 1, as VXUploadViewDelegate::paint() splits each row, so
    // they stand over their columns.
    header->addWidget(caption(tr("任务"), body), 2);
    header->addWidget(line(QFrame::VLine, body));
    header->addWidget(caption(tr("状态"), body), 1);

    m_view = new VXUploadView(body);
    m_view->setObjectName(QStringLiteral("uploadView"));
    m_view->setStyleSheet(QStringLiteral("background: transparent; border: none;"));
    m_view->setFrameShape(QFrame::NoFrame);

    auto *bodyLayout = new QVBoxLayout(body);
    bodyLayout->setContentsMargins(0, 0, 0, 0);
    bodyLayout->setSpacing(0);
    bodyLayout->addLayout(header);
    bodyLayout->addWidget(line(QFrame::HLine, body));
    bodyLayout->addWidget(m_view, 1);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addLayout(top);
    layout->addWidget(frame, 1);
}

void VXTaskDlg::addTask(const QString &localPath, const QString &uuid)
{
    // A new row starts as not failed and at 0 percent, which the delegate words as waiting. Only
    // the file name is shown, so two files of the same name from different folders look alike but
    // keep rows of their own.
    m_view->addRow(QFileInfo(localPath).fileName(), uuid, QString(), 0, true);
}

void VXTaskDlg::updateState(const QString &uuid, const ObjectStoreStatus &status)
{
    m_view->setState(uuid, status);
}

void VXTaskDlg::updateProgress(qlonglong finished, qlonglong total, const QString &uuid)
{
    m_view->setProgress(finished, total, uuid);
}
