#ifndef MATERIALLIBRARYWINDOW_H
#define MATERIALLIBRARYWINDOW_H

#include <QWidget>

class Catelog;
class LabelSelect;
class MaterialLogic;
class MaterialView;
class QLineEdit;

// The material library's window: the catalogue tree, the name search, the
// label row and the list, with what the list reads and never fills itself
// (the dealer's client prices, the material labels, the catalogue names).
class MaterialLibraryWindow : public QWidget
{
    Q_OBJECT

public:
    explicit MaterialLibraryWindow(QWidget *parent = nullptr);

    MaterialView *view() const { return m_view; }
    MaterialLogic *logic() const { return m_logic; }
    Catelog *catalogue() const { return m_catalogue; }
    LabelSelect *labelRow() const { return m_labels; }
    QLineEdit *searchBox() const { return m_search; }

    // Reads the catalogues, labels and prices again and opens the first
    // catalogue.
    void reload();

private:
    void openCatalogue(const QString &cid);

    Catelog *m_catalogue = nullptr;
    LabelSelect *m_labels = nullptr;
    QLineEdit *m_search = nullptr;
    MaterialView *m_view = nullptr;
    MaterialLogic *m_logic = nullptr;
};

#endif // MATERIALLIBRARYWINDOW_H
