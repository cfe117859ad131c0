/*
 * Runs the dialog in which a product group is put together. The tiles stand both in m_list and in
 * the layout row, and changes keep the two in the same order, numbered from 1. Adding a product
 * and clicking a tile's picture lead to one shared picker, whose answer reaches setProWithId;
 * m_replacing decides whether it fills an existing tile or makes a new one. Confirming hands the
 * ids to m_util, whose answer comes back to saveDone.
 */
#include "setgroupdlg.h"

#include "button.h"
#include "material.h"
#include "setgroupdlgutil.h"
#include "singlesetwdt.h"
#include "titlebar.h"
#include "vjson.h"
#include "warndlg.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

SetGroupDlg::SetGroupDlg(QWidget *parent)
    : QDialog(parent, Qt::FramelessWindowHint | Qt::WindowSystemMenuHint)
    , m_util(new SetGroupDlgUtil(this))
{
    setObjectName(QStringLiteral("SetGroupDlg"));
    setMinimumSize(600, 300);

    m_title = new TitleBar(this);
    m_title->setObjectName(QStringLiteral("title"));
    m_title->setTitle(tr("产品成组"));
    m_title->setDialogMode(1);
    m_title->hideHelpButton();
    m_title->hideMinButton();

    auto *nameLabel = new QLabel(tr("名称："), this);
    m_lnName = new QLineEdit(this);
    m_lnName->setObjectName(QStringLiteral("lnName"));
    auto *nameRow = new QHBoxLayout;
    nameRow->setContentsMargins(10, 5, 10, 5);
    nameRow->addWidget(nameLabel);
    nameRow->addWidget(m_lnName);

    m_tileRow = new QHBoxLayout;
    m_tileRow->setContentsMargins(10, 0, 10, 0);
    // The stretch has to stay the last item of the row: it pushes the tiles to the left, and tiles
    // are inserted by their list index in front of it.
    m_tileRow->addStretch();

    auto dialogButton = [this](const QString &name, const QString &caption, Button::DialogRole role) {
        auto *button = new Button(this);
        button->setObjectName(name);
        button->applyDialogStyle(role);
        button->setText(caption);
        return button;
    };
    m_btnAdd = dialogButton(QStringLiteral("btnAdd"), tr("添加"), Button::ConfirmRole);
    m_btnClear = dialogButton(QStringLiteral("btnClear"), tr("清空"), Button::CancelRole);
    m_btnYes = dialogButton(QStringLiteral("btnYes"), tr("确定"), Button::ConfirmRole);
    m_btnNo = dialogButton(QStringLiteral("btnNo"), tr("取消"), Button::CancelRole);
    auto *buttonRow = new QHBoxLayout;
    buttonRow->setContentsMargins(10, 5, 10, 10);
    buttonRow->addWidget(m_btnAdd);
    buttonRow->addWidget(m_btnClear);
    buttonRow->addStretch();
    buttonRow->addWidget(m_btnYes);
    buttonRow->addWidget(m_btnNo);

    auto *column = new QVBoxLayout(this);
    column->setSpacing(0);
    column->setContentsMargins(3, 0, 3, 3);
    column->addWidget(m_title);
    column->addLayout(nameRow);
    column->addLayout(m_tileRow, 1);
    column->addLayout(buttonRow);

    connect(m_btnAdd, &Button::clicked, this, &SetGroupDlg::addImage);
    connect(m_btnClear, &Button::clicked, this, &SetGroupDlg::doClear);
    connect(m_btnYes, &Button::clicked, this, &SetGroupDlg::doConfirm);
    connect(m_btnNo, &Button::clicked, this, &QWidget::close);
    connect(m_util, &SetGroupDlgUtil::sSaveDone, this, &SetGroupDlg::saveDone);
}

void SetGroupDlg::setStartProduct(const QString &id)
{
    m_startId = id;
}

void SetGroupDlg::setLibraryId(const QString &lid)
{
    m_libraryId = lid;
}

QString SetGroupDlg::groupName() const
{
    return m_lnName->text();
}

// m_replacing may still hold a tile from a picker that was closed without a choice; left set, the
// next added product would overwrite that tile.
void SetGroupDlg::addImage()
{
    m_replacing.clear();
    openPicker();
}

void SetGroupDlg::changeImage(SingleSetWdt *tile)
{
    m_replacing = tile;
    openPicker();
}

// The picker is made at first use and kept, so its signal is connected once; connecting at each
// opening would run setProWithId several times for one choice. Selection and library are set again
// before each run.
void SetGroupDlg::openPicker()
{
    if (!m_picker) {
        m_picker = new Material(this);
        connect(m_picker, qOverload<QString>(&Material::sAdd), this, &SetGroupDlg::setProWithId);
        m_picker->setSingleSelection(true);
        m_picker->setType(QStringLiteral("product"));
    }
    m_picker->clearSelection();
    m_picker->setLibrary(m_libraryId);
    m_picker->exec();
}

void SetGroupDlg::setProWithId(const QString &id)
{
    // the picker confirms an empty choice as an empty id: no tile for it
    if (id.isEmpty())
        return;
    if (m_replacing) {
        m_replacing->setProduct(id);
        m_replacing.clear();
        return;
    }
    auto *tile = new SingleSetWdt(this);
    connect(tile, &SingleSetWdt::sChangePic, this, [this, tile] { changeImage(tile); });
    connect(tile, &SingleSetWdt::sWap, this, [this, tile] { doSwap(tile); });
    m_list.append(tile);
    // The tile is already in the list, so size() - 1 is its own index: a third tile goes in at 2,
    // behind the first two and before the stretch.
    m_tileRow->insertWidget(m_list.size() - 1, tile);
    tile->setProduct(id);
    // tiles are numbered by their place from the start
    tile->setNumber(m_list.size());
    showSwapButtons();
}

void SetGroupDlg::showSwapButtons()
{
    // The last tile has no right neighbour to swap with: of three tiles the first two show the
    // button, a single tile shows none.
    for (int i = 0; i < m_list.size(); ++i)
        m_list.at(i)->setSwapVisible(i + 1 < m_list.size());
}

// With tiles A B C and a swap asked by A, i is 0: A gets number 2 and B number 1, the list becomes
// B A C, and A is taken out of the row and put back at 1, behind B. The last tile, or one not in
// the list, changes nothing.
void SetGroupDlg::doSwap(SingleSetWdt *tile)
{
    const int i = m_list.indexOf(tile);
    if (i < 0 || i + 1 >= m_list.size())
        return;
    SingleSetWdt *right = m_list.at(i + 1);
    tile->setNumber(i + 2);
    right->setNumber(i + 1);
    m_list.swapItemsAt(i, i + 1);
    m_tileRow->removeWidget(tile);
    m_tileRow->insertWidget(i + 1, tile);
    showSwapButtons();
}

void SetGroupDlg::removeTiles()
{
    m_replacing.clear();
    for (SingleSetWdt *tile : qAsConst(m_list)) {
        m_tileRow->removeWidget(tile);
        delete tile;
    }
    m_list.clear();
}

void SetGroupDlg::doClear()
{
    m_lnName->clear();
    removeTiles();
    setProWithId(m_startId);
}

// Empty pieces are dropped by the split, so ",12,15," gives two tiles, 12 and 15, in that order.
// Content that yields no group falls back to the start product and leaves the name field as it
// was.
void SetGroupDlg::loadDone(const QString &content)
{
    bool ok = false;
    const QVariantMap group = parse(content, ok).toMap();
    removeTiles();
    if (group.isEmpty()) {
        setProWithId(m_startId);
        return;
    }
    m_lnName->setText(group.value(QStringLiteral("group_name")).toString());
    const QStringList ids = group.value(QStringLiteral("pids")).toString().split(QLatin1Char(','), Qt::SkipEmptyParts);
    for (const QString &id : ids)
        setProWithId(id);
}

void SetGroupDlg::doConfirm()
{
    // closed before the send: the button cannot be pressed twice
    close();
    QStringList ids;
    for (SingleSetWdt *tile : qAsConst(m_list))
        ids << tile->id();
    // The dialog is already closed here, so a group without tiles ends with nothing sent.
    if (ids.isEmpty())
        return;
    m_util->saveRelate(ids, m_lnName->text());
}

void SetGroupDlg::saveDone(const QString &content)
{
    if (content == QLatin1String("yes"))
        return;
    WarnDlg dialog(window());
    dialog.setTitle(tr("警告"));
    dialog.setText(tr("保存产品信息失败:") + content);
    dialog.hideCancelButton();
    dialog.exec();
}
