#ifndef TREEDIALOG_H
#define TREEDIALOG_H

#include <QDialog>
#include <QTreeView>

class LineEditTreemodel;

// The pop-up tree of grouped options under an option box. Only a click on
// an option is reported; a click on a heading opens or closes it.
class TreeDialog : public QDialog
{
    Q_OBJECT

public:
    explicit TreeDialog(QWidget *parent = nullptr);
    ~TreeDialog() override;

    void setItems(const QStringList &lines);
    QTreeView *treeView() { return &m_tree; }
    LineEditTreemodel *model() const { return m_model; }

signals:
    void TreeClicked(const QModelIndex &index);

private slots:
    void createClicked(const QModelIndex &index);

private:
    QTreeView m_tree;
    LineEditTreemodel *m_model = nullptr;
};

#endif // TREEDIALOG_H
