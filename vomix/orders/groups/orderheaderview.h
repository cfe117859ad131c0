#ifndef ORDERHEADERVIEW_H
#define ORDERHEADERVIEW_H

#include <QHeaderView>

// The header of the older order module's tables: its first section carries
// a check box that the screens use to check or uncheck every row. Presses
// go to the check box only, so no click selects or sorts.
class OrderHeaderView : public QHeaderView
{
    Q_OBJECT

public:
    static constexpr int checkSection = 0;

    OrderHeaderView(Qt::Orientation orientation, QWidget *parent = nullptr);

    bool isChecked() const { return m_checked; }
    // Lets a screen mirror its row boxes without hearing back from us.
    void setChecked(bool checked);

signals:
    void sectionCheckStateChanged(bool checked);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void paintSection(QPainter *painter, const QRect &rect, int logicalIndex) const override;

private:
    bool m_checked = false;
};

#endif // ORDERHEADERVIEW_H
