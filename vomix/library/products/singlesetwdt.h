#ifndef SINGLESETWDT_H
#define SINGLESETWDT_H

#include <QString>
#include <QWidget>

class Button;
class QLabel;

// One picture tile of a product group: the product's thumbnail, its place
// in the group and the button that swaps it with its right neighbour.
class SingleSetWdt : public QWidget
{
    Q_OBJECT

public:
    explicit SingleSetWdt(QWidget *parent = nullptr);

    void setProduct(const QString &id);
    QString id() const { return m_id; }
    void setNumber(int number);
    int number() const { return m_number; }
    void setSwapVisible(bool visible);
    bool isSwapVisible() const;
    QString numberText() const;

signals:
    void sChangePic();
    void sWap();

private:
    Button *m_btnImage = nullptr;
    Button *m_btnSwap = nullptr;
    QLabel *m_lbName = nullptr;
    int m_number = 0;
    QString m_id;
};

#endif // SINGLESETWDT_H
