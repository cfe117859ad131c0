/*
 * Shows grouped options in a frameless tree that fills the dialog, swaps the whole model when new
 * lines arrive and passes on clicks on options.
 */
#include "treedialog.h"

#include "lineedittreemodel.h"

#include <QHeaderView>
#include <QVBoxLayout>

TreeDialog::TreeDialog(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
    , m_model(new LineEditTreemodel(QString()))
{
    // The tree is a member, so it is destroyed before the QDialog base deletes its children and is
    // not deleted twice.
    m_tree.setParent(this);
    m_tree.setModel(m_model);
    m_tree.setStyleSheet(QStringLiteral("font-size:11pt;"));
    m_tree.show();
    m_tree.header()->hide();
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(&m_tree);
    connect(&m_tree, &QTreeView::clicked, this, &TreeDialog::createClicked);
}

TreeDialog::~TreeDialog()
{
    // the view lets go of the model before the model goes
    m_tree.setModel(nullptr);
    delete m_model;
}

void TreeDialog::setItems(const QStringList &lines)
{
    auto *model = new LineEditTreemodel(QString());
    model->setupModelData(lines);
    // The view changes over before the old model is deleted, so it does not point at a freed one.
    m_tree.setModel(model);
    delete m_model;
    m_model = model;
}

void TreeDialog::createClicked(const QModelIndex &index)
{
    // an item without children is an option
    if (m_model->index(0, 0, index).data().toString().isEmpty()) {
        emit TreeClicked(index);
        return;
    }
    m_tree.setExpanded(index, !m_tree.isExpanded(index));
}
