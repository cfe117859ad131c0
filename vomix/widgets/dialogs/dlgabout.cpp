#include "dlgabout.h"

#include "editionconfig.h"
#include "titlebar.h"
#include "vcommand.h"
#include "vnetwork.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

DlgAbout::DlgAbout(QWidget *parent)
    : ModalDialog(parent)
{
    setObjectName(QStringLiteral("DlgAbout"));
    resize(400, 210);

    // where the system draws no frame round it, a caption bar, a white face
    // and a drawn edge set it off from the light pages it lies over
    setAutoFillBackground(true);
    QPalette face = palette();
    face.setColor(QPalette::Window, Qt::white);
    face.setColor(QPalette::WindowText, Qt::black);
    setPalette(face);
    m_caption = new TitleBar(this);
    m_caption->setObjectName(QStringLiteral("title"));
    m_caption->setDialogMode(1);
    m_caption->hideHelpButton();
    m_caption->hideMinButton();
    m_caption->setTitle(tr("关于"));
    // the caption bar clears the window title it takes over
    setWindowTitle(tr("关于"));

    m_lbTitle = new QLabel(this);
    m_lbTitle->setObjectName(QStringLiteral("lbTitle"));
    m_lblVersion = new QLabel(QStringLiteral("TextLabel"), this);
    m_lblVersion->setObjectName(QStringLiteral("lblVersion"));
    m_lblVersion->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
    m_btnOK = new QPushButton(tr("确定"), this);
    m_btnOK->setObjectName(QStringLiteral("btnOK"));

    auto *buttonRow = new QHBoxLayout;
    buttonRow->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    buttonRow->addWidget(m_btnOK);
    auto *body = new QVBoxLayout;
    body->setContentsMargins(9, 9, 9, 9);
    body->addWidget(m_lbTitle);
    body->addWidget(m_lblVersion);
    body->addLayout(buttonRow);
    // the edge is one pixel, the caption bar runs from it to it
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(1, 1, 1, 1);
    column->setSpacing(0);
    column->addWidget(m_caption);
    column->addLayout(body);
    connect(m_btnOK, &QPushButton::clicked, this, &QDialog::accept);

    const EditionConfig *edition = EditionConfig::instance();
    const QString command = Fendal::VCommand(QStringLiteral("get_vomix_version_info"))
            .add(QStringLiteral("version"), edition->version());
    const QString reply = Fendal::VNetwork::getInstance(QStringLiteral("app-dolmu"))->runCmd(command);
    // The server writes line breaks as the two characters "\n".
    m_lblVersion->setText(reply.split(QStringLiteral("\\n")).join(QLatin1Char('\n')));
    m_lbTitle->setText(edition->name() + QLatin1Char(':') + edition->version());
}

void DlgAbout::paintEvent(QPaintEvent *event)
{
    ModalDialog::paintEvent(event);
    QPainter painter(this);
    painter.setPen(QColor(0x76, 0x76, 0x76));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
}
