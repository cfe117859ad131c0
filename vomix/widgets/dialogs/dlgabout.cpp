#include "dlgabout.h"

#include "editionconfig.h"
#include "vcommand.h"
#include "vnetwork.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

DlgAbout::DlgAbout(QWidget *parent)
    : ModalDialog(parent)
{
    setObjectName(QStringLiteral("DlgAbout"));
    resize(400, 210);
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
    auto *column = new QVBoxLayout(this);
    column->addWidget(m_lbTitle);
    column->addWidget(m_lblVersion);
    column->addLayout(buttonRow);
    connect(m_btnOK, &QPushButton::clicked, this, &QDialog::accept);

    const EditionConfig *edition = EditionConfig::instance();
    const QString command = Fendal::VCommand(QStringLiteral("get_vomix_version_info"))
            .add(QStringLiteral("version"), edition->version());
    const QString reply = Fendal::VNetwork::getInstance(QStringLiteral("app-dolmu"))->runCmd(command);
    // The server writes line breaks as the two characters "\n".
    m_lblVersion->setText(reply.split(QStringLiteral("\\n")).join(QLatin1Char('\n')));
    m_lbTitle->setText(edition->name() + QLatin1Char(':') + edition->version());
}
