/*
 * Builds one fixed-size row for an upload: a shortened name, a progress bar and a cancel button
 * whose click goes out as sDelete. setData keeps the key and the full name for the getters, while
 * the label only shows the result of shortName.
 */
#include "uploaditem.h"

#include "button.h"
#include "plaintext.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>

UploadItem::UploadItem(QWidget *parent)
    : QWidget(parent)
    , m_lbName(new QLabel(this))
    , m_progressBar(new QProgressBar(this))
    , m_btnDelete(new Button(this))
{
    setFixedSize(380, 30);
    auto *layout = new QHBoxLayout(this);
    layout->setSpacing(10);
    layout->setContentsMargins(6, 0, 6, 0);

    m_lbName->setObjectName(QStringLiteral("lbName"));
    m_lbName->setFixedWidth(60);
    m_lbName->setAlignment(Qt::AlignCenter);
    m_progressBar->setObjectName(QStringLiteral("progressBar"));
    m_progressBar->setFixedWidth(250);
    m_progressBar->setValue(0);
    m_progressBar->setAlignment(Qt::AlignCenter);
    m_btnDelete->setObjectName(QStringLiteral("btnDelete"));
    m_btnDelete->setFixedWidth(40);
    m_btnDelete->setText(tr("取消"));
    m_btnDelete->setTextColors(QStringLiteral("#0F7EB8"), QStringLiteral("gray"), QStringLiteral("#0F7EB8"));
    m_btnDelete->setUnderline();

    layout->addWidget(m_lbName);
    layout->addWidget(m_progressBar);
    layout->addWidget(m_btnDelete);
    connect(m_btnDelete, &Button::clicked, this, &UploadItem::doDelete);
}

// Lengths are bytes in the local 8-bit encoding, not characters. "abcdef" has 6 bytes and becomes
// "abcd..."; "abcde" has 5 and stays whole.
QString UploadItem::shortName(const QString &name)
{
    if (name.toLocal8Bit().size() <= 5)
        return name;
    // cut on whole characters so a wide character is never split in two
    QString head;
    for (const QChar ch : name) {
        if ((head + ch).toLocal8Bit().size() > 4)
            break;
        head += ch;
    }
    return head + QStringLiteral("...");
}

void UploadItem::setData(const QString &key, const QString &name)
{
    m_key = key;
    m_name = name;
    m_lbName->setToolTip(PlainText::toolTip(name));
    PlainText::show(m_lbName, shortName(name));
}

// The first report disables the cancel button, and nothing here enables it again. A zero total
// leaves the bar as it is and avoids a division by zero; 512 of 2048 gives 25.
void UploadItem::setProgress(qint64 done, qint64 total)
{
    m_btnDelete->setEnabled(false);
    if (total != 0)
        m_progressBar->setValue(int(done * 100 / total));
}

void UploadItem::doDelete()
{
    emit sDelete();
}
