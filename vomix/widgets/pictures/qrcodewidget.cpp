#include "qrcodewidget.h"

#include "excelexporter.h"
#include "folderopener.h"
#include "viewresources.h"
#include "vpaths.h"
#include "waitcursor.h"

#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QSpacerItem>
#include <QUrl>
#include <QVBoxLayout>

#include <qrencode.h>

namespace {

// An empty name stays empty so the export lands right in its folder; any
// other is kept from leaving the folder it is put in.
QString cleanName(const QString &name)
{
    return name.isEmpty() ? QString() : Fendal::VPaths::safeFileName(name);
}

} // namespace

QRCodeWidget::QRCodeWidget(QWidget *parent)
    : QWidget(parent)
{
    ViewResources::ensureLoaded();

    setObjectName(QStringLiteral("QRCodeWidget"));
    setWindowTitle(QStringLiteral("Form"));
    resize(500, 377);
    setAutoFillBackground(false);
    setFocusPolicy(Qt::StrongFocus);

    // The picture's panel lies in the middle of the whole veil, as large as
    // the picture with a margin round it (less where the veil is smaller,
    // then it scrolls). The way back sits in a band at the panel's top, with
    // a band as high below the picture, so the picture stays in the middle
    // and the arrow never lies on the page's own way back under the veil.
    auto *verticalLayout = new QVBoxLayout(this);
    verticalLayout->setObjectName(QStringLiteral("verticalLayout"));
    verticalLayout->setSpacing(0);
    verticalLayout->setContentsMargins(PanelMargin, PanelMargin, PanelMargin, PanelMargin);
    verticalLayout->addStretch(1);
    auto *horizontalLayout = new QHBoxLayout;
    horizontalLayout->setObjectName(QStringLiteral("horizontalLayout"));
    horizontalLayout->setSpacing(0);
    horizontalLayout->addStretch(1);
    m_card = new QWidget(this);
    m_card->setObjectName(QStringLiteral("wdgCard"));
    horizontalLayout->addWidget(m_card);
    horizontalLayout->addStretch(1);
    verticalLayout->addLayout(horizontalLayout);
    verticalLayout->addStretch(1);

    auto *cardLayout = new QVBoxLayout(m_card);
    cardLayout->setSpacing(0);
    cardLayout->setContentsMargins(BandInset, BandInset, BandInset, BandInset);
    auto *pushButton = new QPushButton(m_card);
    pushButton->setObjectName(QStringLiteral("pushButton"));
    pushButton->setFixedSize(BackSide, BackSide);
    pushButton->setStyleSheet(QStringLiteral("border:0px;color:white;\nborder-image: url(:/images/left_exit.png);"));
    pushButton->setToolTip(tr("返回"));
    cardLayout->addWidget(pushButton, 0, Qt::AlignLeft | Qt::AlignTop);
    m_panel = new QScrollArea(m_card);
    m_panel->setObjectName(QStringLiteral("saPhoto"));
    m_panel->setFrameShape(QFrame::NoFrame);
    m_panel->setWidgetResizable(true);
    cardLayout->addWidget(m_panel, 1);
    cardLayout->addSpacing(BackSide);

    m_picture = new QLabel;
    m_picture->setObjectName(QStringLiteral("lblPicture"));
    m_picture->setAlignment(Qt::AlignCenter);
    m_panel->setWidget(m_picture);

    connect(pushButton, &QPushButton::clicked, this, &QWidget::close);
    setStyleSheet(QStringLiteral("background:transparent;"));
}

void QRCodeWidget::showImage(const QImage &picture, const QList<QImage> &pictures, const QStringList &names,
                             const QString &fileName)
{
    m_fileName = fileName;
    m_pictures = pictures;
    m_names = names;
    m_picture->setPixmap(QPixmap::fromImage(picture));
    m_panelSize = picture.size() + QSize(2 * PictureMargin, 2 * PictureMargin);
    fitPanel();

    // over a page it lies in the page's middle; alone, in the desktop's
    const QSize around = parentWidget() ? parentWidget()->size() : QGuiApplication::primaryScreen()->virtualSize();
    move((around.width() - width()) / 2, (around.height() - height()) / 2);
}

void QRCodeWidget::fitPanel()
{
    if (m_panelSize.isEmpty())
        return;
    const QSize bands(2 * BandInset, 2 * (BandInset + BackSide));
    const QSize card = (m_panelSize + bands).boundedTo(size() - QSize(2 * PanelMargin, 2 * PanelMargin));
    m_card->setFixedSize(card.expandedTo(bands + QSize(1, 1)));
}

void QRCodeWidget::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    fitPanel();
}

void QRCodeWidget::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // takes the keys, so Escape leaves it
    setFocus(Qt::OtherFocusReason);
}

void QRCodeWidget::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape) {
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}

QImage QRCodeWidget::framedCodePicture(const QImage &code)
{
    QImage framed(300, 300, QImage::Format_ARGB32);
    framed.fill(Qt::white);
    QPainter painter(&framed);
    painter.drawImage(10, 10, code);
    return framed;
}

QImage QRCodeWidget::codePicture(const QString &text, int side)
{
    const QByteArray data = text.toUtf8();
    QRcode *code = QRcode_encodeString(data.constData(), 0, QR_ECLEVEL_Q, QR_MODE_8, 1);
    if (!code)
        return QImage();

    QImage picture(side, side, QImage::Format_ARGB32);
    picture.fill(Qt::white);
    QPainter painter(&picture);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::black);
    const int modules = qMax(1, code->width);
    const qreal cell = qreal(side) / modules;
    for (int row = 0; row < code->width; ++row) {
        for (int column = 0; column < code->width; ++column) {
            if (code->data[row * code->width + column] & 1)
                painter.drawRect(QRectF(column * cell, row * cell, cell, cell));
        }
    }
    painter.end();
    QRcode_free(code);
    return picture;
}

QString QRCodeWidget::exportFolder()
{
    return Fendal::VPaths::dataDir() + QStringLiteral("/photo/qrcode/");
}

void QRCodeWidget::setFolderOpener(const FolderOpener &opener)
{
    ::FolderOpener::setOpener(opener);
}

void QRCodeWidget::doSave()
{
    const QString folder = exportFolder();
    QDir().mkpath(folder);
    const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("yy-MM-dd-hh-mm-ss"));
    const QString name = cleanName(m_fileName);
    const QString workbook = folder + name + QLatin1Char('_') + stamp + QStringLiteral(".xlsx");

    QFile::remove(workbook);
    WaitCursor wait;

    ExcelExporter exporter;
    if (!exporter.usesEtApplication()) {
        exporter.addWorkbook();
        for (int i = 0; i < m_pictures.size(); ++i) {
            const int row = 1 + 17 * i;
            exporter.addPicture(row, 1, QPixmap::fromImage(m_pictures.at(i)), 200, 200);
            exporter.setCell(row + 1, 5, m_names.value(i));
        }
        exporter.saveAndClose(workbook);
        wait.restore();
        showInFileManager(workbook);
    } else {
        const QString pictureFolder = folder + name + QLatin1Char('/');
        QDir().mkpath(pictureFolder);
        QString last;
        for (int i = 0; i < m_pictures.size(); ++i) {
            last = Fendal::VPaths::childPath(pictureFolder, m_names.value(i) + QStringLiteral(".jpg"));
            m_pictures.at(i).save(last);
        }
        wait.restore();
        if (!last.isEmpty())
            showInFileManager(last);
    }
    close();
}

void QRCodeWidget::showInFileManager(const QString &path)
{
    ::FolderOpener::showInFileManager(path);
}

void QRCodeWidget::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setPen(QPen(QColor(65, 65, 65), 0));
    painter.drawRect(rect());
    painter.setBrush(QColor(0, 0, 0, 200));
    painter.drawRect(rect());
    // the panel's own grey under the picture and the way back: the panel
    // and what it holds are see-through, whatever style sheet the page gives
    // the veil
    if (m_card && m_card->isVisible() && !m_picture->pixmap(Qt::ReturnByValue).isNull()) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(PanelColour));
        painter.drawRect(m_card->geometry());
    }
}
