#ifndef LAYER_H
#define LAYER_H

#include <QDialog>
#include <QStringList>

class QListWidget;
class QListWidgetItem;

// Reorders the layers of a picture composition; one of them is the
// product layer. The new order goes out with the product layer's index.
class Layer : public QDialog
{
    Q_OBJECT

public:
    explicit Layer(QWidget *parent = nullptr);

    void setLayers(const QStringList &names);
    QListWidget *listWidget() const { return m_list; }

signals:
    void sNewSort(const QStringList &names, int productIndex);
    void sItemName(const QString &name);
    void sShowAllItems();

public slots:
    void doConfirm();
    void itemName(QListWidgetItem *current, QListWidgetItem *previous);

private:
    QListWidget *m_list = nullptr;
};

#endif // LAYER_H
