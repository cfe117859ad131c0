#ifndef BOMLABELEXSELBOMS_H
#define BOMLABELEXSELBOMS_H

#include <QDialog>
#include <QList>
#include <QVariantList>

class QListWidget;
class QListWidgetItem;

// Picks materials among those handed to the extended group editor, in the
// order they are clicked.
class bomLabelExSelBoms : public QDialog
{
    Q_OBJECT

public:
    explicit bomLabelExSelBoms(QWidget *parent = nullptr);

    void setMaterials(const QVariantList &materials);
    QListWidget *listWidget() const { return m_list; }

    // The picks the opener asks for; 0 takes any number.
    int expectedCount = 0;

signals:
    void sBids(QString bids);

public slots:
    void doConfirm();

private:
    void selectionChanged();

    QListWidget *m_list = nullptr;
    QList<QListWidgetItem *> m_picked;
};

#endif // BOMLABELEXSELBOMS_H
