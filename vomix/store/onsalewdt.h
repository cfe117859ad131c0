#ifndef ONSALEWDT_H
#define ONSALEWDT_H

#include <QWidget>

class OnSaleView;
class QLabel;

// The page of goods on sale: the list and its count.
class OnSaleWdt : public QWidget
{
    Q_OBJECT

public:
    explicit OnSaleWdt(QWidget *parent = nullptr);

    OnSaleView *view() const { return m_view; }
    QLabel *countLabel() const { return m_count; }

public slots:
    void changeCount(int number);
    void loadDataDone(bool flag);

private:
    OnSaleView *m_view = nullptr;
    QLabel *m_count = nullptr;
};

#endif // ONSALEWDT_H
