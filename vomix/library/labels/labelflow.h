#ifndef LABELFLOW_H
#define LABELFLOW_H

#include <QList>

class Button;
class QHBoxLayout;
class QLabel;
class QSpacerItem;
class QString;
class QVBoxLayout;

// Lays label buttons out in rows of at most RowLimit pixels inside a label
// widget: a column of rows, each closed by a stretching spacer. The label's
// own text (a hint) shows only while no button is there.
class LabelFlow
{
public:
    static const int RowLimit = 388;
    static const int ButtonHeight = 25;

    explicit LabelFlow(QLabel *area);
    ~LabelFlow();

    LabelFlow(const LabelFlow &) = delete;
    LabelFlow &operator=(const LabelFlow &) = delete;

    // 12 pixels a byte of the name in GBK: 24 a Chinese character.
    static int buttonWidth(const QString &name);

    // Appends `button` after the last one, counting `counted` pixels for it.
    void add(Button *button, int counted);
    // Takes `button` out (it is not deleted); a row left empty goes too.
    void remove(Button *button);
    // Takes every row out; the buttons stay with their owner.
    void clear();

    bool hasColumn() const { return m_column != nullptr; }
    int rowCount() const { return m_rows.size(); }
    int rowWidth() const { return m_rowWidth; }
    // Row of `button`, -1 when it is not placed.
    int rowOf(Button *button) const;

private:
    QLabel *m_area;
    QVBoxLayout *m_column = nullptr;
    QList<QHBoxLayout *> m_rows;
    QSpacerItem *m_rowSpacer = nullptr;
    QSpacerItem *m_columnSpacer = nullptr;
    int m_rowWidth = 0;
    bool m_freshRow = false;
};

#endif // LABELFLOW_H
