/*
 * Lays out the colour-card screen and connects its parts: a click in the catalogue column loads
 * that catalogue into the card list, the search box filters the list by text, and a row of buttons
 * narrows it by label. reload() reads the dealer's own prices and the catalogue names from the
 * local database and gives them to the list before it loads the column, because the prices are
 * needed while cards are being built.
 */
#include "colorlibrary.h"

#include "catelog.h"
#include "colorview.h"
#include "money.h"
#include "publicfunc.h"
#include "searchbox.h"
#include "vdatabase.h"
#include "vsetting.h"

#include <QHBoxLayout>
#include <QMap>
#include <QPushButton>
#include <QSqlQuery>
#include <QVBoxLayout>

using Fendal::VDataBase;
using Fendal::VSetting;

ColorLibrary::ColorLibrary(QWidget *parent)
    : QWidget(parent)
{
    auto *layout = new QHBoxLayout(this);
    m_catelog = new Catelog(this);
    m_catelog->setType(QStringLiteral("color"));
    m_catelog->setLocalMode(true);
    layout->addWidget(m_catelog);

    auto *right = new QVBoxLayout;
    m_search = new SearchBox(this);
    right->addWidget(m_search);
    m_labelRow = new QWidget(this);
    m_labelLayout = new QHBoxLayout(m_labelRow);
    m_labelLayout->setContentsMargins(0, 0, 0, 0);
    right->addWidget(m_labelRow);
    // the cards sit two levels below this frame, which centres their dialogs
    m_frame = new QWidget(this);
    auto *frameLayout = new QVBoxLayout(m_frame);
    frameLayout->setContentsMargins(0, 0, 0, 0);
    m_view = new ColorView(m_frame, m_frame);
    frameLayout->addWidget(m_view);
    right->addWidget(m_frame, 1);
    layout->addLayout(right, 1);

    connect(m_catelog, &Catelog::clicked, m_view, &ColorView::loadData);
    // ColorView reads this setting back to find the work folder of a picture under editing, so it
    // has to follow each click in the column.
    connect(m_catelog, &Catelog::clickedText, this,
            [](const QString &caption) { VSetting().setValue(QStringLiteral("color_catelog_name"), caption); });
    connect(m_search, &SearchBox::sSearchText, m_view, &ColorView::filter);
    // a label made in the label dialog joins the list and the row at once
    connect(m_view, &ColorView::sNewOne, this, [this] {
        m_view->setLabelList(PublicFunc::labelsOfType(QStringLiteral("2")));
        fillLabelRow();
    });
    reload();
}

void ColorLibrary::reload()
{
    QSqlDatabase db = VDataBase::getInstance()->getDataBase();
    QMap<QString, qint64> prices; // cents
    QSqlQuery query(db);
    query.prepare(QStringLiteral("SELECT cid, price FROM client_color_price WHERE client_id = ?"));
    query.addBindValue(VSetting().value(QStringLiteral("client_id")).toString());
    // If the query fails the map stays empty, and a card without an entry counts as price 0, which
    // means no own price.
    if (query.exec()) {
        while (query.next())
            prices.insert(query.value(0).toString(), ColorView::ownPriceOf(query.value(1)));
    }
    m_view->setClientPrices(prices);

    // The name is the key because the "move to" menu shows names and looks the id up from the text
    // of the chosen entry.
    QMap<QString, QString> catalogues;
    QSqlQuery names(db);
    if (names.exec(QStringLiteral("SELECT id, name FROM color_catelog"))) {
        while (names.next())
            catalogues.insert(names.value(1).toString(), names.value(0).toString());
    }
    m_view->setCatalogueMap(catalogues);
    m_view->setLabelList(PublicFunc::labelsOfType(QStringLiteral("2")));
    fillLabelRow();
    m_catelog->loadLocal();
}

void ColorLibrary::fillLabelRow()
{
    // This frees only the layout's items, including the closing stretch; the buttons are widgets
    // of m_labelRow and are deleted separately below.
    while (QLayoutItem *item = m_labelLayout->takeAt(0))
        delete item;
    qDeleteAll(m_labelButtons);
    m_labelButtons.clear();
    QStringList names{tr("全部")};
    for (const QVariant &label : PublicFunc::labelsOfType(QStringLiteral("2")))
        names.append(label.toMap().value(QStringLiteral("name")).toString());
    // With the stored labels A and B the row has three buttons: position 0 shows every card,
    // positions 1 and 2 search for A and B.
    for (int i = 0; i < names.size(); ++i) {
        auto *button = new QPushButton(names.at(i), m_labelRow);
        // "all" searches for the empty label, which every card holds
        const QString label = i == 0 ? QString() : names.at(i);
        connect(button, &QPushButton::clicked, m_view, [this, label] { m_view->searchByStyle(label); });
        m_labelLayout->addWidget(button);
        m_labelButtons.append(button);
    }
    m_labelLayout->addStretch();
}
