#ifndef ORDERCOMMONHEADERVIEW_H
#define ORDERCOMMONHEADERVIEW_H

#include <QHeaderView>
#include <QStringList>

// The header of the order tables: one section may carry a check box that
// checks or unchecks all rows on a click (the keys reach it through a check
// box the page lays over it), others may draw their header item's icon.
class OrderCommonHeaderView : public QHeaderView
{
    Q_OBJECT

public:
    OrderCommonHeaderView(Qt::Orientation orientation, QWidget *parent = nullptr);

public slots:
    void setCheckBoxIndex(int index);
    int checkBoxIndex();
    // Repaints on a change; never emits checked().
    void setChecked(bool checked);
    bool isChecked();
    void setIconTextIndex(QStringList index);
    QStringList iconTextIndex();
    // Kept for the pages to read back; neither applied nor painted.
    void setStyleSheet(QString styleSheet);
    QString styleSheet();

signals:
    void checked(bool checked);

protected:
    void paintSection(QPainter *painter, const QRect &rect, int logicalIndex) const override;
    void mousePressEvent(QMouseEvent *event) override;

private slots:
    void onSectionClicked(int logicalIndex);

private:
    int m_checkBoxIndex = -1;
    bool m_checked = false;
    QString m_styleSheet;
    QStringList m_iconSections;
};

#endif // ORDERCOMMONHEADERVIEW_H
