#ifndef ORDERPROGRESSWIDGET_H
#define ORDERPROGRESSWIDGET_H

#include <QStringList>
#include <QVariantList>
#include <QWidget>

class QLabel;
class QTableWidget;
class TitleBar;

// How far a dealer's order group has come through the factory: seven steps,
// the reached ones green, and the history of the group below.
class OrderProgressWidget : public QWidget
{
    Q_OBJECT

public:
    explicit OrderProgressWidget(QWidget *parent = nullptr);

    void setProgress(int step, const QVariantList &history, const QStringList &deliveryTexts);

    // The history text of each step, in step order.
    static QStringList historyTexts();

private:
    TitleBar *m_title;
    QLabel *m_points[7];
    QLabel *m_arrows[7]; // m_arrows[0] unused: no arrow before the first step
    QTableWidget *m_table;
};

#endif // ORDERPROGRESSWIDGET_H
