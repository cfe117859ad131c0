/*
 * Edits one picture name, keeps the picture's id beside it and emits both on confirm; cancel and
 * close emit nothing. The id and the name are set separately before that, and the id stays 0 until
 * setImgId() is called.
 */
#include "dlgneweditimg.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>

namespace {
CaseOverlayDialog::Look imageLook()
{
    CaseOverlayDialog::Look look;
    look.className = QStringLiteral("DLgNewEditImg");
    look.captionName = QStringLiteral("newImgName");
    look.closeRule = QStringLiteral("background-image: url(:/images/product_close.png);"
                                    "background-repeat:no-repeat;background-position:center;");
    look.confirmText = DLgNewEditImg::tr("确 定");
    look.cancelText = DLgNewEditImg::tr("取 消");
    return look;
}
} // namespace

DLgNewEditImg::DLgNewEditImg(QWidget *parent)
    : CaseOverlayDialog(parent, imageLook())
{
    m_edit = new QLineEdit(this);
    m_edit->setFixedSize(170, 40);
    m_edit->setStyleSheet(QStringLiteral("border:1px solid rgb(221, 221, 221);border-radius:5px;"));
    fieldRow()->addStretch();
    // The object name repeats the Look's captionName, which is what gives this label the caption
    // style.
    fieldRow()->addWidget(makeCaption(QStringLiteral("newImgName"), tr("图片名称")));
    fieldRow()->addSpacing(10);
    fieldRow()->addWidget(m_edit);
    fieldRow()->addStretch();
    setFirstField(m_edit);
}

void DLgNewEditImg::setImgName(const QString &name)
{
    m_edit->setText(name);
}

QString DLgNewEditImg::ImgName() const
{
    return m_edit->text().trimmed();
}

void DLgNewEditImg::setStatus(DLgNewEditImg::Status status)
{
    // The title is the same for any status, but it is set only here, so it stays blank until this
    // is called.
    Q_UNUSED(status)
    setTitle(tr("编辑图片名称"));
}

void DLgNewEditImg::onConfirmClicked()
{
    // Sends the text as typed, blanks included, unlike ImgName(), which trims it.
    emit sendImgIdAndName(m_id, m_edit->text());
    close();
}
