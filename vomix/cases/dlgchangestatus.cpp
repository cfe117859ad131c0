/*
 * Offers a choice of two entries, index 0 for public and 1 for private, and reports it on confirm
 * through two signals, one with the stored case id and one without. Cancel and close send neither.
 * The id sent is the one setCaseId() stored last, or 0 if it was not called.
 */
#include "dlgchangestatus.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>

namespace {
CaseOverlayDialog::Look statusLook()
{
    CaseOverlayDialog::Look look;
    look.className = QStringLiteral("DlgChangeStatus");
    look.captionName = QStringLiteral("newFoldTitle");
    look.closeRule = QStringLiteral("background-image: url(:/images/order_close.png);");
    look.confirmText = DlgChangeStatus::tr("确定");
    look.cancelText = DlgChangeStatus::tr("取消");
    // Against the 1 above and to the left, these place the panel a fifth down the free height and
    // a third across the free width.
    look.belowStretch = 4;
    look.rightStretch = 2;
    return look;
}
} // namespace

DlgChangeStatus::DlgChangeStatus(QWidget *parent)
    : CaseOverlayDialog(parent, statusLook())
{
    setTitle(tr("更改图片状态"));
    m_box = new QComboBox(this);
    m_box->setFixedHeight(40);
    m_box->setStyleSheet(QStringLiteral("border:1px solid rgb(221, 221, 221);border-radius:5px;"));
    m_box->addItem(tr("公开"));
    m_box->addItem(tr("私有"));
    fieldRow()->addWidget(makeCaption(QStringLiteral("newFoldTitle"), tr("图片状态")), 1);
    fieldRow()->addSpacing(20);
    fieldRow()->addWidget(m_box, 2);
}

void DlgChangeStatus::setStatus(DlgChangeStatus::Status status)
{
    m_box->setCurrentIndex(status == Public ? 0 : 1);
}

int DlgChangeStatus::getStatus() const
{
    return m_box->currentIndex();
}

void DlgChangeStatus::onConfirmClicked()
{
    const int isHide = m_box->currentIndex() == 0 ? 0 : 1;
    emit sendCaseIdAndHide(m_id, isHide);
    emit sendCaseHide(isHide);
    close();
}
