/*
 * Lets the user tick kinds of content and sends their codes as one import request. doSave()
 * gathers the codes, stores them in the settings and hands them to the util object, whose
 * sSaveDone signal brings the server's answer to saveDone(). There the window either closes or
 * shows the error and stays open for another try.
 */
#include "myworksimportdlg.h"

#include "myworksimportdlgutil.h"
#include "sendguard.h"
#include "warndlg.h"

#include "vsetting.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

MyWorksImportDlg::MyWorksImportDlg(QWidget *parent)
    : QDialog(parent)
    , m_util(new MyWorksImportDlgUtil(this))
{
    setWindowTitle(tr("导入作品"));
    auto *layout = new QVBoxLayout(this);
    // The order matters: a caption's position plus one is the code sent to the server, so a new
    // kind belongs at the end.
    const QStringList captions = {tr("产品"), tr("场景"), tr("素材"), tr("色卡"), tr("案例")};
    for (int i = 0; i < captions.size(); ++i) {
        auto *box = new QCheckBox(captions.at(i), this);
        box->setObjectName(QStringLiteral("checkBox_%1").arg(i + 1));
        layout->addWidget(box);
        m_boxes.append(box);
    }
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    m_btnSave = new QPushButton(tr("保存"), this);
    m_btnSave->setObjectName(QStringLiteral("btnSave"));
    m_btnCancel = new QPushButton(tr("取消"), this);
    m_btnCancel->setObjectName(QStringLiteral("btnCancel"));
    buttons->addWidget(m_btnSave);
    buttons->addWidget(m_btnCancel);
    layout->addLayout(buttons);

    // the list of earlier saves goes on from what was stored
    m_codes = Fendal::VSetting().value(QStringLiteral("import_library_list")).toStringList();
    // Without this, blank items read from the setting would be written back with the next save.
    m_codes.removeAll(QString());

    connect(m_btnSave, &QPushButton::clicked, this, &MyWorksImportDlg::doSave);
    connect(m_btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_util, &MyWorksImportDlgUtil::sSaveDone, this, &MyWorksImportDlg::saveDone);
}

void MyWorksImportDlg::doSave()
{
    // one import at a time: the button is off until the answer
    if (!SendGuard::begin(m_btnSave))
        return;
    QStringList chosen;
    for (int i = 0; i < m_boxes.size(); ++i) {
        if (m_boxes.at(i)->isChecked()) {
            // With the first and third boxes ticked, i is 0 and 2, the codes are "1" and "3", and
            // the request carries "1,3". m_codes also keeps the codes of earlier saves, while
            // chosen holds just this one's.
            const QString code = QString::number(i + 1);
            chosen.append(code);
            m_codes.append(code);
        }
    }
    Fendal::VSetting().setValue(QStringLiteral("import_library_list"), m_codes);
    SendGuard::endWith(m_btnSave, m_util->doSave(chosen.join(QLatin1Char(','))));
}

void MyWorksImportDlg::saveDone(const QString &reply)
{
    // Only the exact text "yes" counts as success; anything else is shown to the user as the
    // error.
    if (reply == QLatin1String("yes")) {
        emit sFresh();
        close();
        return;
    }
    WarnDlg dialog(window());
    dialog.setTitle(tr("提示"));
    dialog.hideCancelButton();
    dialog.setText(tr("保存出错：") + reply);
    dialog.exec();
}
