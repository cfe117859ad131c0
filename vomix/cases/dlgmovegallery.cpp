/*
 * Lists folders in a combo box and emits the chosen one's id on confirm. Each entry keeps its id
 * as item data beside the visible name, so confirming needs no copy of the list and equal names
 * stay distinct. Cancel and close emit nothing.
 */
#include "dlgmovegallery.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>

namespace {
CaseOverlayDialog::Look moveLook()
{
    CaseOverlayDialog::Look look;
    look.className = QStringLiteral("DlgMoveGallery");
    look.captionName = QStringLiteral("newFoldTitle");
    look.closeRule = QStringLiteral("background-image: url(:/images/product_close.png);"
                                    "background-repeat:no-repeat;background-position:center;");
    look.confirmText = DlgMoveGallery::tr("确 定");
    look.cancelText = DlgMoveGallery::tr("取 消");
    return look;
}
} // namespace

DlgMoveGallery::DlgMoveGallery(QWidget *parent)
    : CaseOverlayDialog(parent, moveLook())
{
    setTitle(tr("移动图片"));
    m_box = new QComboBox(this);
    m_box->setFixedSize(170, 40);
    m_box->setStyleSheet(QStringLiteral("border:1px solid rgb(221, 221, 221);border-radius:5px;"));
    fieldRow()->addStretch();
    fieldRow()->addWidget(makeCaption(QStringLiteral("newFoldTitle"), tr("文件夹名")));
    fieldRow()->addSpacing(10);
    fieldRow()->addWidget(m_box);
    fieldRow()->addStretch();
}

void DlgMoveGallery::setCaseCatelogList(const QVariantList &folders)
{
    // Clearing first makes a second call replace the folders rather than add to them.
    m_box->clear();
    for (const QVariant &entry : folders) {
        const QVariantMap folder = entry.toMap();
        m_box->addItem(folder.value(QStringLiteral("name")).toString(),
                       folder.value(QStringLiteral("id")).toInt());
    }
}

void DlgMoveGallery::onConfirmClicked()
{
    // With no entry selected, as after an empty list, currentData() is an invalid variant and the
    // signal carries 0.
    emit caseCatelogClicked(m_box->currentData(Qt::UserRole).toInt());
    close();
}
