#ifndef DISTRIBUTORNOLOGINWGT_H
#define DISTRIBUTORNOLOGINWGT_H

#include <QVariant>
#include <QWidget>

class CustomListView;
class QPushButton;

// The older panel of dealers who have not signed in: a close button over
// the list.
class DistributorNoLoginWgt : public QWidget
{
    Q_OBJECT

public:
    explicit DistributorNoLoginWgt(QWidget *parent = nullptr);

    CustomListView *listView() const { return m_view; }
    QPushButton *closeButton() const { return m_btnClose; }

signals:
    void closeClicked(bool checked);

public slots:
    void loadData(QVariantList dataList);

private:
    CustomListView *m_view = nullptr;
    QPushButton *m_btnClose = nullptr;
};

#endif // DISTRIBUTORNOLOGINWGT_H
