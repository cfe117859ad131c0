/*
 * Builds the dialog in which the user describes a crash and mails that text with the attachments
 * when the dialog object is destroyed. The constructor completes the mail settings, and
 * sendCrashEmail() does the sending. It may be called before destruction; the destructor's own
 * call then only gets the kept result.
 */
#include "vomixcrashrpt.h"

#include "crashfilter.h"
#include "crashmailer.h"

#include <QDebug>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpacerItem>
#include <QTextEdit>
#include <QVBoxLayout>

VomixCrashRPT::VomixCrashRPT(const QString &programDir, QWidget *parent)
    : QDialog(parent)
    , m_mail(CrashMailSettings::fromSettings())
    , m_programDir(programDir)
{
    setObjectName(QStringLiteral("VomixCrashRPT"));
    setWindowTitle(QStringLiteral("Form"));
    resize(528, 325);

    auto *verticalLayout = new QVBoxLayout(this);
    verticalLayout->setObjectName(QStringLiteral("verticalLayout"));
    const QString labelStyle = QString::fromUtf8("font: 14pt \"幼圆\"; padding-left: 10px;");

    m_label = new QLabel(tr("很抱歉，您的Vomix崩溃了"), this);
    m_label->setObjectName(QStringLiteral("label"));
    m_label->setAlignment(Qt::AlignCenter);
    m_label->setStyleSheet(labelStyle);
    verticalLayout->addWidget(m_label);

    m_label2 = new QLabel(tr("麻烦您给我们的技术人员提供一些信息来完善我们的软件"), this);
    m_label2->setObjectName(QStringLiteral("label_2"));
    m_label2->setAlignment(Qt::AlignCenter);
    m_label2->setStyleSheet(labelStyle);
    verticalLayout->addWidget(m_label2);

    m_textEdit = new QTextEdit(this);
    m_textEdit->setObjectName(QStringLiteral("textEdit"));
    m_textEdit->setStyleSheet(QStringLiteral(
            "padding: 10px; background-color: white; border: 1px solid gray;"));
    m_textEdit->setAcceptRichText(true);
    QFont documentFont(QStringLiteral("SimSun"));
    documentFont.setPointSize(9);
    m_textEdit->document()->setDefaultFont(documentFont);
    m_textEdit->setPlaceholderText(tr("请将你的描述写在这里，谢谢！"));
    verticalLayout->addWidget(m_textEdit);

    auto *horizontalLayout = new QHBoxLayout;
    horizontalLayout->setObjectName(QStringLiteral("horizontalLayout"));
    horizontalLayout->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    m_btnExit = new QPushButton(tr("确定"), this);
    m_btnExit->setObjectName(QStringLiteral("btnExit"));
    m_btnExit->setMinimumHeight(30);
    horizontalLayout->addWidget(m_btnExit);
    verticalLayout->addLayout(horizontalLayout);

    // Closing only hides the dialog here; the mail goes out later, when its owner destroys it.
    connect(m_btnExit, &QPushButton::clicked, this, &QDialog::close);

    // The attachment list is completed once, here, so mailSettings() shows it in full before
    // anything is sent.
    m_mail.attachments << CrashFilter::dumpPath(m_programDir)
                       << m_programDir + QStringLiteral("/vomix.pdb");
    m_mail.attachments << CrashFilter::crashLogFiles(m_programDir);
}

VomixCrashRPT::~VomixCrashRPT()
{
    // The child widgets are deleted only after this body has run, so the text field can still be
    // read here.
    sendCrashEmail();
}

bool VomixCrashRPT::sendCrashEmail()
{
    if (m_sent)
        return m_sendResult;
    // Set before sending, so a failed attempt also counts as the one attempt: later calls return
    // false without mailing again.
    m_sent = true;
    CrashMailer mailer(m_mail);
    m_sendResult = mailer.send(m_textEdit->toHtml());
    if (!m_sendResult)
        qWarning().noquote() << "crash report not sent:" << mailer.errorString();
    return m_sendResult;
}
