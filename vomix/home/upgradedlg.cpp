#include "upgradedlg.h"

#include "button.h"
#include "downloadnewversion.h"
#include "httpfile.h"
#include "titlebar.h"
#include "vpaths.h"
#include "vsetting.h"
#include "warndlg.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QProcess>
#include <QProgressBar>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>

#include <climits>

namespace {

bool isSecure(const QString &url)
{
    return QUrl(url, QUrl::TolerantMode).scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) == 0;
}

Button *dialogButton(const QString &name, const QString &caption, const QString &normal, const QString &pressed,
                     QWidget *parent)
{
    auto *button = new Button(parent);
    button->setObjectName(name);
    button->setFixedSize(69, 29);
    button->setImages(normal, pressed, pressed);
    button->setText(caption);
    return button;
}

} // namespace

UpgradeDlg::UpgradeDlg(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("UpgradeDlg"));
    auto *outer = new QVBoxLayout(this);
    outer->setSpacing(0);
    outer->setContentsMargins(3, 0, 3, 10);

    m_title = new TitleBar(this);
    m_title->setObjectName(QStringLiteral("title"));
    m_title->setFixedSize(400, 25);
    outer->addWidget(m_title);

    auto *inner = new QVBoxLayout;
    inner->setContentsMargins(5, 0, 0, 0);
    m_lbVersion = new QLabel(this);
    m_lbVersion->setObjectName(QStringLiteral("lbVersion"));
    m_lbVersion->setFixedSize(380, 30);
    m_lbVersion->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    inner->addWidget(m_lbVersion);
    m_lbSeperator = new QLabel(this);
    m_lbSeperator->setObjectName(QStringLiteral("lbSeperator"));
    m_lbSeperator->setFixedSize(380, 30);
    m_lbSeperator->setTextFormat(Qt::RichText);
    m_lbSeperator->setText(tr("<span style=\"font-size:14pt; color:#000000;\">更新内容:</span>"));
    inner->addWidget(m_lbSeperator);
    m_lbContent = new QTextBrowser(this);
    m_lbContent->setObjectName(QStringLiteral("lbContent"));
    m_lbContent->setStyleSheet(QStringLiteral("border:no border;"));
    inner->addWidget(m_lbContent);

    m_content = new QWidget(this);
    m_content->setObjectName(QStringLiteral("content"));
    m_content->setFixedHeight(50);
    auto *progress = new QVBoxLayout(m_content);
    progress->setSpacing(0);
    progress->setContentsMargins(10, 0, 10, 0);
    m_progressBar = new QProgressBar(m_content);
    m_progressBar->setObjectName(QStringLiteral("progressBar"));
    m_progressBar->setFixedHeight(20);
    m_progressBar->setStyleSheet(QStringLiteral("border: 2px solid grey;border-radius: 8px;"));
    m_progressBar->setValue(0);
    m_progressBar->setTextVisible(false);
    progress->addWidget(m_progressBar);
    m_label = new QLabel(tr("正在升级，请稍后......"), m_content);
    m_label->setObjectName(QStringLiteral("label"));
    m_label->setStyleSheet(QStringLiteral("color: rgb(172, 172, 172);"));
    progress->addWidget(m_label);
    m_content->hide();
    inner->addWidget(m_content);

    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(6);
    buttons->setContentsMargins(0, 0, 5, 0);
    buttons->addStretch();
    m_btnUpgrade = dialogButton(QStringLiteral("btnUpgrade"), tr("升级"), QStringLiteral(":/images/yes_button.png"),
                                QStringLiteral(":/images/yes_button_press.png"), this);
    m_btnUpgrade->setTextColor(QStringLiteral("white"));
    m_btnCancel = dialogButton(QStringLiteral("btnCancel"), tr("取消"), QStringLiteral(":/images/cancel.png"),
                               QStringLiteral(":/images/cancel_press.png"), this);
    buttons->addWidget(m_btnUpgrade);
    buttons->addWidget(m_btnCancel);
    inner->addLayout(buttons);
    outer->addLayout(inner);

    // a window of its own even when given a parent
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint | Qt::WindowCloseButtonHint);
    setFixedSize(400, 300);
    setWindowModality(Qt::ApplicationModal);
    m_title->setDialogMode(1);
    m_title->setTitle(tr("升级提示"));
    m_title->hideMinButton();
    m_title->hideHelpButton();
    setWindowTitle(QStringLiteral("Vomix"));

    connect(m_btnUpgrade, &Button::clicked, this, &UpgradeDlg::doUpgrade);
    connect(m_btnCancel, &Button::clicked, this, &UpgradeDlg::close);
}

void UpgradeDlg::setVersion(QString version)
{
    m_version = version;
    m_lbVersion->setText(tr(" 软件版本：") + version);
}

void UpgradeDlg::setNotes(QString notes)
{
    m_lbContent->setText(notes);
}

QString UpgradeDlg::installerFileName(const QString &version)
{
    // the same name as the background download of a new version
    return DownLoadNewVersion(version).installerName();
}

QString UpgradeDlg::installerUrl(const QString &version)
{
    QString url = DownLoadNewVersion(version).installerUrl();
    // the installer is run, so it never comes over plain HTTP by default;
    // a host set on purpose is taken as it is (and refused when plain)
    if (!Fendal::VSetting().value(QStringLiteral("oss_picture_host")).isValid()
        && url.startsWith(QLatin1String("http://")))
        url.replace(0, int(qstrlen("http://")), QStringLiteral("https://"));
    return url;
}

QString UpgradeDlg::upgradeFolder()
{
    return Fendal::VPaths::dataDir() + QStringLiteral("/upgrade");
}

void UpgradeDlg::doUpgrade()
{
    // Return pressed again during the download: one download per file
    if (m_downloading)
        return;
    m_downloading = true;
    m_content->show();
    m_btnUpgrade->hide();

    const QString url = installerUrl(m_version);
    if (!isSecure(url)) {
        m_downloading = false;
        qWarning() << "upgrade: the installer would come over plain HTTP:" << url;
        cannotVerify();
        return;
    }

    m_announcedSize = -1;
    HttpFile file(false);
    // An installer takes longer than a command: the bar shows how it goes,
    // and half an hour ends a server that only trickles.
    file.setWaitLimit(30 * 60 * 1000);
    connect(&file, &HttpFile::sDownloadProcess, this, &UpgradeDlg::updateProgress);
    const QString folder = upgradeFolder();
    QDir().mkpath(folder);
    const QString target = Fendal::VPaths::childPath(folder, installerFileName(m_version));
    const QString written = file.downloadToFile(url, target, QString());
    m_downloading = false;

    // Only a whole installer is started: the download reports success only
    // when every byte the server announced arrived, and the file on disk
    // must still be that size.
    const QFileInfo info(target);
    if (written.isEmpty() || !info.isFile() || info.size() <= 0 || info.size() != file.getFileSize()) {
        qWarning() << "upgrade: installer download failed or incomplete:" << url;
        QFile::remove(target);
        if (file.lastError() == QNetworkReply::SslHandshakeFailedError)
            cannotVerify(); // the server is not who it says it is
        else
            downloadFailed();
        return;
    }
    // Downloaded code is run only when it is known where it came from: over
    // HTTPS (a transfer whose certificate does not check out fails above,
    // and no redirect leads from HTTPS to plain HTTP) and exactly as large
    // as the server said.
    if (!isSecure(file.effectiveUrl()) || m_announcedSize <= 0 || info.size() != m_announcedSize) {
        qWarning() << "upgrade: the installer cannot be verified:" << file.effectiveUrl()
                   << "size" << info.size() << "announced" << m_announcedSize;
        QFile::remove(target);
        cannotVerify();
        return;
    }

    QFile::setPermissions(target, QFile::permissions(target) | QFile::ExeOwner | QFile::ExeUser);
    // no elevation verb here: the installer is started as a program of its own
    if (!QProcess::startDetached(target, QStringList())) {
        qWarning() << "upgrade: the installer could not be started:" << target;
        WarnDlg warning(window());
        warning.setTitle(tr("提示"));
        warning.setText(tr("无法启动安装程序：") + target);
        warning.exec();
        done(QDialog::Rejected);
        return;
    }
    accept();
}

void UpgradeDlg::downloadFailed()
{
    m_content->hide();
    m_btnUpgrade->show();
    WarnDlg warning(window());
    warning.setTitle(tr("提示"));
    warning.setText(tr("升级文件下载失败，请稍后重试！"));
    warning.exec();
    done(QDialog::Rejected);
}

void UpgradeDlg::cannotVerify()
{
    m_content->hide();
    m_btnUpgrade->show();
    WarnDlg warning(window());
    warning.setTitle(tr("提示"));
    warning.setText(tr("升级文件无法校验"));
    warning.exec();
    done(QDialog::Rejected);
}

void UpgradeDlg::updateProgress(qlonglong received, qlonglong total, HttpFile *file)
{
    Q_UNUSED(file)
    m_announcedSize = total;
    // no size from the server: an empty range shows a busy bar
    if (total <= 0) {
        m_progressBar->setRange(0, 0);
        return;
    }
    // installers beyond the int range are shown in KiB steps
    while (total > INT_MAX) {
        total /= 1024;
        received /= 1024;
    }
    m_progressBar->setMaximum(int(total));
    m_progressBar->setValue(int(qMin(received, total)));
}

void UpgradeDlg::doMainWindowClose()
{
    done(QDialog::Rejected);
}

void UpgradeDlg::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Escape:
        close();
        break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        doUpgrade();
        break;
    default:
        // other keys do nothing here and go no further
        break;
    }
}
