/*
 * Builds a frameless dialog with name and note fields above the detail pictures, and sends nothing
 * itself. The owner fills it through setName(), setNote() and setupDetailData(); 保存 emits
 * sUpdateInfo with the two texts, and the owner reports a failed save through updateFail(). Saving
 * does not close the dialog, so closing it after a success is up to the owner.
 */
#include "productinfodlg.h"

#include "button.h"
#include "productdetailview.h"
#include "titlebar.h"
#include "warndlg.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QVBoxLayout>

ProductInfoDlg::ProductInfoDlg(QWidget *parent)
    : QDialog(parent, Qt::FramelessWindowHint | Qt::WindowSystemMenuHint)
{
    setObjectName(QStringLiteral("ProductInfoDlg"));
    resize(600, 420);

    m_title = new TitleBar(this);
    m_title->setObjectName(QStringLiteral("title"));
    m_title->setTitle(tr("产品信息"));
    m_title->setDialogMode(1);
    m_title->hideHelpButton();
    m_title->hideMinButton();

    m_lnName = new QLineEdit(this);
    m_lnName->setObjectName(QStringLiteral("lnName"));
    m_lnNote = new QLineEdit(this);
    m_lnNote->setObjectName(QStringLiteral("lnNote"));
    auto *form = new QFormLayout;
    form->setContentsMargins(10, 10, 10, 5);
    form->addRow(tr("名称："), m_lnName);
    form->addRow(tr("备注："), m_lnNote);

    m_detailView = new ProductDetailView(this);
    m_detailView->setObjectName(QStringLiteral("detailView"));

    m_btnSave = new Button(this);
    m_btnSave->setObjectName(QStringLiteral("btnSave"));
    m_btnSave->applyDialogStyle(Button::ConfirmRole);
    m_btnSave->setText(tr("保存"));
    m_btnNo = new Button(this);
    m_btnNo->setObjectName(QStringLiteral("btnNo"));
    m_btnNo->applyDialogStyle(Button::CancelRole);
    m_btnNo->setText(tr("取消"));
    auto *buttonRow = new QHBoxLayout;
    buttonRow->setContentsMargins(10, 5, 10, 10);
    buttonRow->addStretch();
    buttonRow->addWidget(m_btnSave);
    buttonRow->addWidget(m_btnNo);

    auto *column = new QVBoxLayout(this);
    column->setSpacing(0);
    column->setContentsMargins(3, 0, 3, 3);
    column->addWidget(m_title);
    column->addLayout(form);
    // Only the picture view has a stretch factor, so it takes the extra height when the dialog
    // grows.
    column->addWidget(m_detailView, 1);
    column->addLayout(buttonRow);

    connect(m_btnSave, &Button::clicked, this, &ProductInfoDlg::updateInfo);
    connect(m_btnNo, &Button::clicked, this, &QWidget::close);
}

void ProductInfoDlg::setName(const QString &name)
{
    m_lnName->setText(name);
}

void ProductInfoDlg::setNote(const QString &note)
{
    m_lnNote->setText(note);
}

void ProductInfoDlg::setupDetailData(const QVariantList &list)
{
    m_detailView->setDetailList(list);
}

void ProductInfoDlg::updateInfo()
{
    // Both keys are sent whether or not the texts were changed, and the texts go as typed: an
    // emptied note arrives as "note" with an empty string.
    emit sUpdateInfo({ { QStringLiteral("name"), m_lnName->text() }, { QStringLiteral("note"), m_lnNote->text() } });
}

// Blocks until the message is dismissed and leaves the fields as they are, so the user can correct
// them and save again.
void ProductInfoDlg::updateFail(const QString &content)
{
    WarnDlg dialog(window());
    dialog.setTitle(tr("警告"));
    dialog.setText(tr("保存信息失败:") + content);
    dialog.hideCancelButton();
    dialog.exec();
}
