#include "vxratedialog.h"

#include "vxrateview.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QTextEdit>
#include <QVBoxLayout>

VXRateDialog::VXRateDialog(const QModelIndex &index, const VXComment &comment, QWidget *parent)
    : QDialog(parent)
    , m_index(index)
{
    resize(300, 239);
    setWindowTitle(tr("评价"));
    auto *layout = new QVBoxLayout(this);
    m_rateView = new VXRateView(this);
    m_rateView->setObjectName(QStringLiteral("rateView"));
    m_textEdit = new QTextEdit(this);
    m_textEdit->setObjectName(QStringLiteral("textEdit"));
    m_textEdit->setFixedHeight(80);
    auto *row = new QWidget(this);
    row->setObjectName(QStringLiteral("widget_3"));
    auto *rowLayout = new QHBoxLayout(row);
    auto *send = new QPushButton(tr("发布"), row);
    send->setObjectName(QStringLiteral("btn_comment"));
    auto *cancel = new QPushButton(tr("取消"), row);
    cancel->setObjectName(QStringLiteral("btn_cancel"));
    rowLayout->addStretch();
    rowLayout->addWidget(send);
    rowLayout->addWidget(cancel);
    layout->addWidget(m_rateView);
    layout->addWidget(m_textEdit);
    layout->addWidget(row);
    m_rateView->setScore(comment.score.toInt());
    m_textEdit->setPlainText(comment.text);
    connect(send, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

VXComment VXRateDialog::comment() const
{
    return VXComment(m_textEdit->toPlainText(), QString(), QString(), QString::number(m_rateView->score()));
}
