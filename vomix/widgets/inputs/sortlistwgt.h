#ifndef SORTLISTWGT_H
#define SORTLISTWGT_H

#include <QColor>
#include <QFrame>

class Button;
class QVBoxLayout;

// Pop-up speech bubble offering four sort orders for a product list. It
// only reports the choice; the list sorts itself.
class SortListWgt : public QFrame
{
    Q_OBJECT

public:
    explicit SortListWgt(QWidget *parent = nullptr);
    ~SortListWgt() override;

    Button *nameButton() const { return m_name; }
    Button *viewButton() const { return m_view; }
    Button *priceButton() const { return m_price; }
    Button *buyButton() const { return m_buy; }

signals:
    void sLoadByPrice();
    void sLoadByView();
    void sLoadByBuy();
    void sLoadByName();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    Button *makeButton(const QString &caption);

    QVBoxLayout *m_layout = nullptr;
    Button *m_name = nullptr;
    Button *m_view = nullptr;
    Button *m_price = nullptr;
    Button *m_buy = nullptr;
    int m_arrowWidth = 12;
    int m_arrowHeight = 6;
    int m_arrowPos = 70;
    QColor m_fill = Qt::white;
    int m_radius = 5;
    QColor m_shadow = QColor(0, 0, 0, 100);
    int m_shadowWidth = 4;
};

#endif // SORTLISTWGT_H
