/*
 * Puts the catalogue tree, the name search, the label row and the material list into one window
 * and reads the tables the list depends on. The constructor builds and connects the parts but
 * reads nothing from the database; that waits for reload(), which hands prices, labels and
 * catalogue names to the list and then refreshes the tree. A click in the tree arrives at
 * openCatalogue(), which gives one id to both the logic and the list, so that added pictures land
 * in the catalogue on screen.
 */
#include "materiallibrarywindow.h"

#include "catelog.h"
#include "colorview.h"
#include "labelselect.h"
#include "materiallogic.h"
#include "materialview.h"
#include "money.h"
#include "vdatabase.h"
#include "vsetting.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QMap>
#include <QSqlQuery>
#include <QVBoxLayout>
#include <QVariantList>
#include <QVariantMap>

using Fendal::VDataBase;
using Fendal::VSetting;

namespace {

// The dealer's own material prices in cents; none for a factory user.
QMap<QString, qint64> clientMaterialPrices()
{
    QMap<QString, qint64> prices;
    const VSetting settings;
    if (settings.isFactory())
        return prices;
    QSqlQuery query = VDataBase::getInstance()->getQuery();
    query.prepare(QStringLiteral("SELECT bid, price FROM client_bom_price WHERE client_id = ?"));
    query.addBindValue(settings.value(QStringLiteral("client_id")).toString());
    // A failed query gives the same empty map as a dealer who has set no prices.
    if (query.exec()) {
        while (query.next())
            prices.insert(query.value(0).toString(), ColorView::ownPriceOf(query.value(1)));
    }
    return prices;
}

QVariantList materialLabels()
{
    QVariantList labels;
    QSqlQuery query = VDataBase::getInstance()->getQuery();
    if (query.exec(QStringLiteral("SELECT id, name FROM label WHERE type = 4 ORDER BY id"))) {
        while (query.next())
            labels.append(QVariantMap{{QStringLiteral("id"), query.value(0).toString()},
                                      {QStringLiteral("name"), query.value(1).toString()}});
    }
    return labels;
}

// Maps name to id because the list's move menu shows the key and looks up the value. Two
// catalogues of one name share an entry, the later by priority winning, and iteration runs by
// name.
QMap<QString, QString> materialCatalogueNames()
{
    QMap<QString, QString> names;
    QSqlQuery query = VDataBase::getInstance()->getQuery();
    if (query.exec(QStringLiteral("SELECT id, name FROM bom_catelog ORDER BY priority"))) {
        while (query.next())
            names.insert(query.value(1).toString(), query.value(0).toString());
    }
    return names;
}

} // namespace

MaterialLibraryWindow::MaterialLibraryWindow(QWidget *parent)
    : QWidget(parent)
{
    setWindowTitle(tr("材质库"));
    m_catalogue = new Catelog(this);
    m_catalogue->setType(QStringLiteral("bom"));
    // the library's own screen is where its categories are edited
    m_catalogue->setEditMenuEnabled(true);
    m_catalogue->setFixedWidth(160);
    m_search = new QLineEdit(this);
    m_search->setObjectName(QStringLiteral("materialSearch"));
    m_search->setPlaceholderText(tr("搜索"));
    m_labels = new LabelSelect(this);
    auto *body = new QWidget(this);
    m_view = new MaterialView(body);
    m_logic = new MaterialLogic(this);
    m_logic->setWidget(this);
    m_logic->setView(m_view);

    auto *bodyLayout = new QVBoxLayout(body);
    bodyLayout->setContentsMargins(0, 0, 0, 0);
    bodyLayout->addWidget(m_search);
    bodyLayout->addWidget(m_view);
    auto *layout = new QHBoxLayout(this);
    layout->addWidget(m_catalogue);
    layout->addWidget(body, 1);
    layout->addWidget(m_labels);

    connect(m_catalogue, &Catelog::clicked, this, &MaterialLibraryWindow::openCatalogue);
    // The search waits for Return because each run reads the materials again and rebuilds the
    // cards; clearing the box in openCatalogue() therefore starts no search.
    connect(m_search, &QLineEdit::returnPressed, this, [this] { m_view->filter(m_search->text()); });
    connect(m_labels, &LabelSelect::sByStyle, m_view, &MaterialView::searchByStyle);
    connect(m_view, &MaterialView::sAddFiles, m_logic, &MaterialLogic::addCompu);
    connect(m_view, &MaterialView::sAddFamily, m_logic, &MaterialLogic::addsCompu);
}

void MaterialLibraryWindow::reload()
{
    m_view->setClientPrices(clientMaterialPrices());
    const QVariantList labels = materialLabels();
    m_view->setLabels(labels);
    m_labels->setLabels(labels);
    m_view->setCatalogueMap(materialCatalogueNames());
    // Comes last: the refresh leads to a load, and the list works the client prices into a card's
    // price text while building the card.
    m_catalogue->refresh();
}

void MaterialLibraryWindow::openCatalogue(const QString &cid)
{
    m_search->clear();
    m_logic->setCatalogueId(cid);
    m_view->loadData(cid);
}
