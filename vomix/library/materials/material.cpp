/*
 * Builds the picker dialog and routes signals between its catalogue widgets, search box, thumbnail
 * view and buttons. The constructor creates and connects everything; the setters then adapt the
 * dialog to a kind, a library and a selection mode. A catalogue click makes the view load that
 * catalogue, and Enter in the search box makes it search. The confirm button reads the choice back
 * from the view and sends it out through signals before closing. setType has to come before
 * setLibrary, because setLibrary reads the stored kind.
 */
#include "material.h"

#include "addview.h"
#include "button.h"
#include "catelog.h"
#include "catelogmodel.h"
#include "materialresources.h"
#include "searchbox.h"
#include "titlebar.h"
#include "vxcatelogview.h"

#include <QCheckBox>
#include <QDebug>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QScreen>
#include <QSpacerItem>
#include <QVBoxLayout>

namespace {

void styleButton(Button *button, const QSize &size, const QString &normal, const QString &hover,
                 const QString &pressed, const QString &text)
{
    button->setFixedSize(size);
    button->setImages(normal, hover, pressed);
    button->setText(text);
}

} // namespace

Material::Material(QWidget *parent)
    : QDialog(parent)
{
    // Runs before the style sheet and the buttons below refer to pictures by their resource paths.
    MaterialResources::ensureLoaded();
    // This replaces the whole flag set. Without the system frame, the TitleBar widget created next
    // has to supply the caption.
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint);

    m_title = new TitleBar(this);
    m_title->setObjectName(QStringLiteral("title"));
    m_title->setMinimumWidth(600);
    m_title->setFixedHeight(25);

    m_leftWidget = new Catelog(this);
    m_leftWidget->setObjectName(QStringLiteral("leftWidget"));
    m_leftWidget->setFixedWidth(150);
    m_treeView = new VXCatelogView(this);
    m_treeView->setObjectName(QStringLiteral("treeView"));
    m_treeView->setFixedWidth(200);

    m_searchBox = new SearchBox(this);
    m_searchBox->setObjectName(QStringLiteral("searchBox"));
    m_ckbAll = new QCheckBox(tr("全选"), this);
    m_ckbAll->setObjectName(QStringLiteral("m_ckbAll"));
    m_ckbAll->setFixedSize(50, 20);
    m_ckbAll->setStyleSheet(QStringLiteral("font: 75 9pt \"微软雅黑\";\ncolor: rgb(197, 197, 197);"));
    auto *bar = new QHBoxLayout;
    bar->setSpacing(0);
    // The expanding spacer takes the spare width, so the search box and the check box stay at the
    // right edge, 10 pixels from the end.
    bar->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    bar->addWidget(m_searchBox);
    bar->addWidget(m_ckbAll);
    bar->addItem(new QSpacerItem(10, 20, QSizePolicy::Fixed, QSizePolicy::Minimum));
    m_view = new AddView(this);
    m_view->setObjectName(QStringLiteral("m_view"));
    m_view->setStyleSheet(QStringLiteral("background-color: rgb(194, 194, 194);"));
    auto *column = new QVBoxLayout;
    column->addLayout(bar);
    column->addWidget(m_view);

    auto *row = new QHBoxLayout;
    row->setSpacing(5);
    row->addWidget(m_leftWidget);
    row->addWidget(m_treeView);
    row->addLayout(column);

    m_lbBottom = new QWidget(this);
    m_lbBottom->setObjectName(QStringLiteral("m_lbBottom"));
    m_lbBottom->setFixedHeight(30);
    m_lbBottom->setAttribute(Qt::WA_StyledBackground);
    m_lbBottom->setStyleSheet(QStringLiteral("background-image: url(:/images/article waist.png);"));
    m_btnMaterial = new Button(m_lbBottom);
    m_btnMaterial->setObjectName(QStringLiteral("btnMaterial"));
    m_btnYes = new Button(m_lbBottom);
    m_btnYes->setObjectName(QStringLiteral("btnYes"));
    m_btnNo = new Button(m_lbBottom);
    m_btnNo->setObjectName(QStringLiteral("btnNo"));
    auto *bottom = new QHBoxLayout(m_lbBottom);
    bottom->setSpacing(5);
    bottom->setContentsMargins(5, 0, 5, 0);
    bottom->addWidget(m_btnMaterial);
    bottom->addItem(new QSpacerItem(554, 27, QSizePolicy::Expanding, QSizePolicy::Minimum));
    bottom->addWidget(m_btnYes);
    bottom->addWidget(m_btnNo);

    auto *outer = new QVBoxLayout(this);
    outer->setSpacing(0);
    outer->setContentsMargins(3, 0, 3, 3);
    outer->addWidget(m_title);
    outer->addLayout(row);
    outer->addWidget(m_lbBottom);

    resize(600, 400);
    setMinimumSize(600, 400);
    // Centres the dialog on the free desktop area and needs the size set just above, since rect()
    // is read here. With an area of 1920 by 1040 at the origin the centres are (959, 519) and
    // (299, 199), so the dialog moves to (660, 320). Without a screen the position is left alone.
    if (QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());

    m_title->setTitle(tr("添加图片"));
    styleButton(m_btnMaterial, QSize(80, 29), QStringLiteral(":images/yes_exit.png"),
                QStringLiteral(":images/yes_enter.png"), QStringLiteral(":images/yes_press.png"), tr("管理素材"));
    m_btnMaterial->setTextColor(QStringLiteral("white"));
    styleButton(m_btnYes, QSize(69, 29), QStringLiteral(":images/yes_button.png"),
                QStringLiteral(":images/yes_button_press.png"), QStringLiteral(":images/yes_button_press.png"),
                tr("确定"));
    m_btnYes->setTextColor(QStringLiteral("white"));
    styleButton(m_btnNo, QSize(69, 29), QStringLiteral(":images/cancel.png"), QStringLiteral(":images/cancel_press.png"),
                QStringLiteral(":images/cancel_press.png"), tr("取消"));

    // The tree starts out visible and already loading, while the category column is hidden.
    // setLibrary still fills that hidden column.
    m_treeView->show();
    m_treeView->catelogModel()->loadProductCatelog();
    m_leftWidget->hide();

    connect(m_searchBox, &SearchBox::searchEnterPressed, this, &Material::doSearch);
    // This signal goes straight to the view's filter, whereas Enter passes through doSearch, which
    // drops empty text first.
    connect(m_searchBox, &SearchBox::sSearchText, m_view, &AddView::filter);
    connect(m_ckbAll, &QCheckBox::stateChanged, m_view, &AddView::setAllSelected);
    connect(m_btnYes, &Button::clicked, this, &Material::yesClick);
    connect(m_btnNo, &Button::clicked, this, &QWidget::close);
    connect(m_btnMaterial, &Button::clicked, this, &Material::enterMaterial);
    connect(m_leftWidget, &Catelog::clicked, this, &Material::catelogClicked);
    connect(m_treeView, &VXCatelogView::sCatelogClicked, this, &Material::onCatelogClicked);

    m_title->setDialogMode(1);
    m_title->hideHelpButton();
    m_title->hideMinButton();
}

// For colours and products the manage button is hidden, and nothing in this class shows it again.
void Material::setType(const QString &kind)
{
    m_kind = kind;
    m_view->setType(kind);
    if (kind == QLatin1String("color") || kind == QLatin1String("product"))
        m_btnMaterial->hide();
}

// The kind and the library id are handed over before refresh, so that the column reloads with both
// in place. Clearing the view removes the thumbnails of the previous library.
void Material::setLibrary(const QString &lid)
{
    m_leftWidget->setType(m_kind);
    m_leftWidget->setLibraryId(lid);
    m_leftWidget->refresh();
    m_view->clearItems();
}

void Material::setIds(const QString &ids)
{
    m_view->setIds(ids);
}

void Material::setSingleSelection(bool single)
{
    // Ticking everything contradicts a single choice, so that box goes, together with the manage
    // button.
    if (single) {
        m_ckbAll->hide();
        m_btnMaterial->hide();
    }
    m_view->setSingleSelection(single);
}

void Material::clearSelection()
{
    m_view->clearSelection();
}

void Material::catelogClicked(QString cid)
{
    m_view->loadData(cid);
    // Unticking a ticked box also calls AddView::setAllSelected through the constructor's
    // connection. Qt emits nothing if the box was already clear.
    m_ckbAll->setChecked(false);
}

// The sort type is only logged. The search text is cleared first, so the box does not show a term
// that has nothing to do with the new catalogue.
void Material::onCatelogClicked(QString cid, QString sortType)
{
    qDebug() << "onCatelogClicked cid = " << cid << " sortType = " << sortType;
    m_searchBox->clear();
    m_view->loadData(cid);
}

void Material::doSearch()
{
    const QString key = m_searchBox->text();
    if (!key.isEmpty())
        m_view->doSearch(key);
}

// Both forms of sAdd go out, so a receiver should connect to just one or it handles the choice
// twice. The signals are sent whatever the selection holds, and receivers must cope with an empty
// one. Closing comes last, after directly connected receivers have run.
void Material::yesClick()
{
    emit sAdd(m_view->selectedIds());
    const QVariantMap records = m_view->selectedRecords();
    emit sAdd(m_view->selectedIds(), records);
    emit sAddProduct(m_view->selectedProduct());
    close();
}

void Material::enterMaterial()
{
    emit sShowDlg();
    close();
}
