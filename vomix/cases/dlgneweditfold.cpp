/*
 * Edits one folder name, keeps the folder's id beside it and emits both on confirm. Id, name and
 * status are set independently; the status changes nothing but the title, which stays blank until
 * setStatus() is called.
 */
#include "dlgneweditfold.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>

namespace {
CaseOverlayDialog::Look foldLook()
{
    CaseOverlayDialog::Look look;
    look.className = QStringLiteral("DlgNewEditFold");
    look.captionName = QStringLiteral("newFoldTitle");
    look.closeRule = QStringLiteral("background-image: url(:/images/product_close.png);"
                                    "background-repeat:no-repeat;background-position:center;");
    look.confirmText = DlgNewEditFold::tr("确 定");
    look.cancelText = DlgNewEditFold::tr("取 消");
    return look;
}
} // namespace

DlgNewEditFold::DlgNewEditFold(QWidget *parent)
    : CaseOverlayDialog(parent, foldLook())
{
    m_edit = new QLineEdit(this);
    m_edit->setFixedSize(170, 40);
    m_edit->setStyleSheet(QStringLiteral("border:1px solid rgb(221, 221, 221);border-radius:5px;"));
    fieldRow()->addStretch();
    fieldRow()->addWidget(makeCaption(QStringLiteral("newFoldTitle"), tr("文件夹名")));
    fieldRow()->addSpacing(10);
    fieldRow()->addWidget(m_edit);
    fieldRow()->addStretch();
    // showEvent() then focuses the name field and selects its text, so typing replaces the old
    // name.
    setFirstField(m_edit);
}

void DlgNewEditFold::setFoldName(const QString &name)
{
    m_edit->setText(name);
}

QString DlgNewEditFold::foldName() const
{
    return m_edit->text().trimmed();
}

void DlgNewEditFold::setStatus(DlgNewEditFold::Status status)
{
    setTitle(status == NewFold ? tr("新建文件夹") : tr("编辑文件夹"));
}

void DlgNewEditFold::onConfirmClicked()
{
    // The signal carries the text exactly as typed, which may be empty or have blanks around it;
    // foldName() gives the trimmed form.
    emit sendFoldIdAndName(m_id, m_edit->text());
    close();
}
