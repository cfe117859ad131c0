/*
 * Lets the user choose a library and then one of its catalogues, and emits the id of that
 * catalogue. The libraries are asked for in the constructor and arrive later in loadLibraryDone();
 * the catalogues are fetched with a direct call whenever a library is picked. Each list fills a
 * box with names and a map from id to name, and the map is searched by name to get back from the
 * choice to the id.
 */
#include "localcatelogdlg.h"

#include "vcommand.h"
#include "vjson.h"
#include "vnetwork.h"
#include "vreply.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QMessageBox>
#include <QNetworkReply>
#include <QPushButton>
#include <QVBoxLayout>

using Fendal::VCommand;
using Fendal::VNetwork;

LocalCatelogDlg::LocalCatelogDlg(int kind, QWidget *parent)
    : ModalDialog(parent)
    , m_kind(kind)
{
    setWindowTitle(tr("选择目录"));
    m_libraryBox = new QComboBox(this);
    m_libraryBox->setObjectName(QStringLiteral("cbxLibrary"));
    m_catalogueBox = new QComboBox(this);
    m_catalogueBox->setObjectName(QStringLiteral("cbxCatelog"));
    auto *save = new QPushButton(tr("保存"), this);
    save->setObjectName(QStringLiteral("btnSave"));
    auto *cancel = new QPushButton(tr("取消"), this);
    cancel->setObjectName(QStringLiteral("btnCancel"));

    auto *form = new QFormLayout;
    form->addRow(tr("库："), m_libraryBox);
    form->addRow(tr("目录："), m_catalogueBox);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(save);
    buttons->addWidget(cancel);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(buttons);

    // activated() fires only when the user picks an entry, so filling the box in code sends no
    // request. The catalogue box stays empty until a library is picked, even though the first one
    // already shows.
    connect(m_libraryBox, qOverload<const QString &>(&QComboBox::activated), this,
            &LocalCatelogDlg::doChange);
    connect(save, &QPushButton::clicked, this, &LocalCatelogDlg::doSave);
    connect(cancel, &QPushButton::clicked, this, &QDialog::close);

    // Stays on beyond the constructor: loadLibraryDone() restores the cursor, or the branch below
    // does when there is no request.
    m_waitCursor.start();
    QNetworkReply *reply = nullptr;
    if (VNetwork *net = VNetwork::getInstance(QStringLiteral("defalut")))
        reply = net->getData(QStringLiteral("&cmd=load_library&open=0&names="));
    if (reply)
        Fendal::VReply::onFinished(reply, this, &LocalCatelogDlg::loadLibraryDone);
    else
        m_waitCursor.restore(); // no reply will come
}

// `m_kind` selects the command, so 1 asks for local product catalogues. Any other value than 0, 1
// or 2 gives an empty string, at which doChange() stops before asking the server.
QString LocalCatelogDlg::catalogueCommand(const QString &libraryId) const
{
    const char *name = nullptr;
    switch (m_kind) {
    case 0: name = "load_room_catelog"; break;
    case 1: name = "load_local_product_catelog"; break;
    case 2: name = "load_bom_catelog"; break;
    default: return QString();
    }
    return VCommand(QLatin1String(name)).add(QStringLiteral("lid"), libraryId);
}

void LocalCatelogDlg::loadLibraryDone(QNetworkReply *reply)
{
    bool ok = false;
    const QVariant list = parse(QString::fromUtf8(reply->readAll()), ok);
    if (ok && list.isValid()) {
        m_libraryBox->clear();
        for (const QVariant &entry : list.toList()) {
            const QVariantMap library = entry.toMap();
            const QString name = library.value(QStringLiteral("name")).toString();
            m_libraries.insert(library.value(QStringLiteral("id")).toString(), name);
            m_libraryBox->addItem(name);
        }
    }
    // Outside the check above, so a reply that cannot be parsed also ends the wait cursor.
    m_waitCursor.restore();
}

void LocalCatelogDlg::doChange(const QString &name)
{
    const QString command = catalogueCommand(m_libraries.key(name));
    if (command.isEmpty())
        return;
    WaitCursor wait;
    QString text;
    // runCmd() hands back the reply text itself, so the wait cursor spans just this call.
    if (VNetwork *net = VNetwork::getInstance(QStringLiteral("defalut")))
        text = net->runCmd(command);
    wait.restore();

    bool ok = false;
    const QVariant list = parse(text, ok);
    if (!ok || !list.isValid())
        return;
    // Map and box are emptied together: ids left from the library picked before could otherwise
    // answer for a name in the new list.
    m_catalogues.clear();
    m_catalogueBox->clear();
    for (const QVariant &entry : list.toList()) {
        const QVariantMap catalogue = entry.toMap();
        const QString catalogueName = catalogue.value(QStringLiteral("name")).toString();
        m_catalogues.insert(catalogue.value(QStringLiteral("id")).toString(), catalogueName);
        m_catalogueBox->addItem(catalogueName);
    }
}

void LocalCatelogDlg::doSave()
{
    const QString name = m_catalogueBox->currentText();
    // Empty as long as no catalogue has been loaded; the dialog then stays open for another try.
    if (name.isEmpty()) {
        QMessageBox::warning(this, tr("提示"), tr("请选择完整目录！"));
        return;
    }
    // Listeners get the id, not the name shown, and get it before the dialog closes.
    emit sSave(m_catalogues.key(name));
    close();
}
