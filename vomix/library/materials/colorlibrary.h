#ifndef COLORLIBRARY_H
#define COLORLIBRARY_H

#include <QList>
#include <QWidget>

class Catelog;
class ColorView;
class QHBoxLayout;
class QPushButton;
class SearchBox;

// The frame of the colour-card library: the "color" catalogue column, the
// search box, a row of the colour labels and the colour cards, with the
// dealer's prices, the labels and the catalogue names read from the local
// tables for the cards to use.
class ColorLibrary : public QWidget
{
    Q_OBJECT

public:
    explicit ColorLibrary(QWidget *parent = nullptr);

    Catelog *catalogue() const { return m_catelog; }
    SearchBox *searchBox() const { return m_search; }
    ColorView *view() const { return m_view; }
    QList<QPushButton *> labelButtons() const { return m_labelButtons; }

public slots:
    // Reads the prices, labels and catalogue names again and shows the
    // catalogue column.
    void reload();

private:
    void fillLabelRow();

    Catelog *m_catelog = nullptr;
    SearchBox *m_search = nullptr;
    QWidget *m_labelRow = nullptr;
    QHBoxLayout *m_labelLayout = nullptr;
    QList<QPushButton *> m_labelButtons;
    QWidget *m_frame = nullptr;
    ColorView *m_view = nullptr;
};

#endif // COLORLIBRARY_H
