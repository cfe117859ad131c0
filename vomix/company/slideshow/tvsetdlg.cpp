/*
 * Ties together the item list, the loader and the buttons that set up the slideshow of a brand.
 * loadData() empties the list and asks the loader, whose answer comes back as text through a
 * signal to loadDataDone(), which fills the list. The buttons mostly pass on to the view, while
 * this class keeps the button groups in step with the view's delete mode and holds the modified
 * flag.
 */
#include "tvsetdlg.h"

#include "backonescape.h"
#include "button.h"
#include "sendguard.h"
#include "tvsetdlgutil.h"
#include "tvsetmodel.h"
#include "tvsetview.h"
#include "vjson.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

TVSetDlg::TVSetDlg(QWidget *parent)
    : QWidget(parent)
    , m_view(new TVSetView(this))
    , m_util(new TVSetDlgUtil(this))
{
    setWindowTitle(tr("轮播设置"));

    // The normal and the delete group share one place in the bar, and just one of them is shown at
    // a time.
    m_normalGroup = new QWidget(this);
    auto *normal = new QHBoxLayout(m_normalGroup);
    normal->setContentsMargins(0, 0, 0, 0);
    Button *add = makeButton(QStringLiteral("btnAdd"), tr("添加"), m_normalGroup);
    Button *remove = makeButton(QStringLiteral("btnDelete"), tr("删除"), m_normalGroup);
    normal->addWidget(add);
    normal->addWidget(remove);

    m_deleteGroup = new QWidget(this);
    auto *deleting = new QHBoxLayout(m_deleteGroup);
    deleting->setContentsMargins(0, 0, 0, 0);
    m_btnConfirmDelete = makeButton(QStringLiteral("btnConfirmDelete"), tr("确认删除"), m_deleteGroup);
    Button *cancel = makeButton(QStringLiteral("btnCancelDelete"), tr("取消"), m_deleteGroup);
    deleting->addWidget(m_btnConfirmDelete);
    deleting->addWidget(cancel);
    m_deleteGroup->hide();

    // where new items come from
    m_addPanel = new QWidget(this);
    m_addPanel->setObjectName(QStringLiteral("addPanel"));
    m_addPanel->setAutoFillBackground(true);
    auto *panel = new QHBoxLayout(m_addPanel);
    Button *local = makeButton(QStringLiteral("btnLocal"), tr("本地添加"), m_addPanel);
    Button *album = makeButton(QStringLiteral("btnAlbum"), tr("画册绑定"), m_addPanel);
    Button *close = makeButton(QStringLiteral("btnCloseUpload"), tr("关闭"), m_addPanel);
    panel->addWidget(local);
    panel->addWidget(album);
    panel->addWidget(close);
    m_addPanel->hide();

    auto *bar = new QHBoxLayout;
    bar->addStretch();
    bar->addWidget(m_normalGroup);
    bar->addWidget(m_deleteGroup);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(bar);
    layout->addWidget(m_addPanel);
    layout->addWidget(m_view, 1);

    connect(add, &Button::clicked, this, &TVSetDlg::doAdd);
    connect(remove, &Button::clicked, this, &TVSetDlg::doDelete);
    connect(m_btnConfirmDelete, &Button::clicked, this, &TVSetDlg::doConfirmDelete);
    connect(cancel, &Button::clicked, this, &TVSetDlg::DoCancelDelete);
    // The sources act directly on the view; the panel stays open after a choice until it is
    // closed.
    connect(local, &Button::clicked, m_view, &TVSetView::addItem);
    connect(album, &Button::clicked, m_view, &TVSetView::addPhotoFromAblum);
    connect(close, &Button::clicked, this, &TVSetDlg::closeUpload);
    // the panel of sources takes the keys as it opens: Escape closes it
    BackOnEscape::install(m_addPanel, [this] { closeUpload(); });
    connect(m_util, &TVSetDlgUtil::sLoadDataDone, this, &TVSetDlg::loadDataDone);
    connect(m_view, &TVSetView::sDoModify, this, &TVSetDlg::setIsModified);
    // the album picker bound new pictures on the server
    connect(m_view, &TVSetView::sUpdate, this, &TVSetDlg::loadData);
}

Button *TVSetDlg::makeButton(const QString &name, const QString &text, QWidget *parent)
{
    auto *button = new Button(parent);
    // The name identifies the button to style sheets and to findChild(); the parent owns the
    // button.
    button->setObjectName(name);
    button->setText(text);
    button->setMinimumSize(80, 30);
    button->showFrame();
    return button;
}

TVSetModel *TVSetDlg::model() const
{
    return m_view->itemModel();
}

void TVSetDlg::loadData(const QString &brand)
{
    if (!brand.isEmpty())
        m_brand = brand;
    // Cleared before the request, so the items of the former brand are gone while the answer is
    // awaited, and stay gone if it cannot be read.
    m_view->clearItems();
    m_view->setBrand(brand);
    m_util->loadData(brand);
}

void TVSetDlg::loadDataDone(const QString &text)
{
    bool ok = false;
    const QVariant parsed = ::parse(text, ok);
    const QVariant rows = parsed.toMap().value(QStringLiteral("tv_photo"));
    // The rows are taken only if the text parsed to a map whose tv_photo is a list. Anything else
    // leaves the list empty, as toMap() on another type gives an empty map.
    if (ok && parsed.type() == QVariant::Map && rows.type() == QVariant::List)
        m_view->loadItems(rows.toList());
    // Set for a readable and an unreadable answer alike, and before the signal, so a receiver can
    // call clearIsModified() and have it last.
    m_modified = true;
    emit sloadDataDone();
}

void TVSetDlg::doDelete()
{
    // The buttons and the view's mode change together here and back in DoCancelDelete(); changing
    // one alone would show buttons that do not fit the list.
    m_normalGroup->hide();
    m_deleteGroup->show();
    m_view->setDeleteMode(true);
}

void TVSetDlg::DoCancelDelete()
{
    m_normalGroup->show();
    m_deleteGroup->hide();
    m_view->setDeleteMode(false);
}

void TVSetDlg::doConfirmDelete()
{
    // the question and the messages let clicks in: one walk at a time
    SendGuard::Scope guard(m_btnConfirmDelete);
    if (!guard)
        return;
    m_view->confirmDelete();
    // Returns to the normal buttons once confirmDelete() is through, whatever it did. The guard
    // still holds at this point and is released as the method ends.
    DoCancelDelete();
}

void TVSetDlg::doAdd()
{
    m_addPanel->show();
    m_addPanel->raise();
}

void TVSetDlg::closeUpload()
{
    // Closing a child widget only hides it, so doAdd() can show the same panel again.
    m_addPanel->close();
}

void TVSetDlg::setIsModified()
{
    m_modified = true;
}
