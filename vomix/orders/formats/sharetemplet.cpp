/*
 * Shows one product library as a scrolling grid of tick boxes. setLibrary takes the library's map
 * and builds a box per catalogue, keeping the catalogue id in the box's whatsThis text;
 * checkedCatalogueIds later reads the ids back from there. Calling setLibrary again replaces the
 * boxes, so ticks made before are lost.
 */
#include "plaintext.h"
#include "sharetemplet.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>

ShareTemplet::ShareTemplet(QWidget *parent)
    : QWidget(parent)
    , m_lbName(new QLabel(QStringLiteral("TextLabel"), this))
    , m_cbSelectAll(new QCheckBox(QStringLiteral("全选"), this))
{
    setWindowTitle(QStringLiteral("Form"));
    resize(761, 200);
    setFixedHeight(200);
    m_lbName->setObjectName(QStringLiteral("lb_name"));
    m_cbSelectAll->setObjectName(QStringLiteral("cbSelectAll"));

    auto *top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("图库："), this));
    top->addWidget(m_lbName);
    top->addStretch();
    top->addWidget(m_cbSelectAll);

    auto *scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    // Tab goes from 全选 straight to the catalogues, each scrolled into view
    // as it gets the focus; the grid itself is no stop
    scroll->setFocusPolicy(Qt::NoFocus);
    auto *contents = new QWidget(scroll);
    auto *outer = new QGridLayout(contents);
    m_layout = new QGridLayout;
    m_layout->setObjectName(QStringLiteral("layout"));
    m_layout->setHorizontalSpacing(12);
    outer->addLayout(m_layout, 0, 0);
    // The empty second column and row take the spare space, so the boxes stay packed at the top
    // left.
    outer->setColumnStretch(1, 1);
    outer->setRowStretch(1, 1);
    scroll->setWidget(contents);

    auto *column = new QVBoxLayout(this);
    column->addLayout(top);
    column->addWidget(scroll);

    // clicked, unlike toggled, is not emitted by setChecked, so only a press on the box itself
    // changes the others.
    connect(m_cbSelectAll, &QCheckBox::clicked, this, &ShareTemplet::doSelectAll);
}

void ShareTemplet::setLibrary(const QVariantMap &library)
{
    for (QCheckBox *box : qAsConst(m_boxes)) {
        box->close();
        delete box;
    }
    m_boxes.clear();
    PlainText::show(m_lbName, library.value(QStringLiteral("lib_name")).toString());
    const QVariantList catalogues = library.value(QStringLiteral("catlog")).toList();
    for (int i = 0; i < catalogues.size(); ++i) {
        const QVariantMap catalogue = catalogues.at(i).toMap();
        auto *box = new QCheckBox(catalogue.value(QStringLiteral("name")).toString(), this);
        box->setWhatsThis(catalogue.value(QStringLiteral("cid")).toString());
        // Index 23 lands in row 2, column 3; adding the box here also moves it from this widget
        // into the scrolled contents.
        m_layout->addWidget(box, i / 10, i % 10);
        m_boxes << box;
    }
}

QStringList ShareTemplet::checkedCatalogueIds() const
{
    // Ids come in catalogue order, and the list is empty when no box is ticked.
    QStringList ids;
    for (const QCheckBox *box : m_boxes) {
        if (box->isChecked())
            ids << box->whatsThis();
    }
    return ids;
}

void ShareTemplet::doSelectAll(bool on)
{
    for (QCheckBox *box : qAsConst(m_boxes))
        box->setChecked(on);
}
