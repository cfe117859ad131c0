/*
 * Declares the colour panel, which joins a search box, a colour list and a show button and reports
 * to its owner through two signals. The default colour takes two steps: setDefaultColorId() only
 * stores the id, and doDefaultColorId() later passes it to the list as a click.
 */
#ifndef RIGHTWIDGET_H
#define RIGHTWIDGET_H

#include <QWidget>

class Button;
class ColorListView;
class QTabWidget;
class SearchBox;
struct ColorInfo;

// The right panel of a matching layout: the colours set for the chosen
// product, searchable, with one colour that is clicked by default.
class RightWidget : public QWidget
{
    Q_OBJECT

public:
    explicit RightWidget(QWidget *parent = nullptr);
    ~RightWidget() override;

    QTabWidget *tabs() const { return m_tabs; }
    ColorListView *colorView() const { return m_colorView; }
    SearchBox *searchBox() const { return m_search; }
    Button *showButton() const { return m_btnShow; }
    QWidget *listArea() const { return m_listArea; }
    // The panel's own switch state, kept by showColorWidget(); it can be true while a parent hides
    // the whole panel.
    bool isShown() const { return m_shown; }
    void setDefaultColorId(const QString &id) { m_defaultColorId = id; }
    QString defaultColorId() const { return m_defaultColorId; }

signals:
    void sColorClicked(ColorInfo *colour);
    void sShowColor(bool shown);

public slots:
    void loadColor(QString pid);
    void showColorWidget();
    void doColorSearch(QString text);
    void doDefaultColorId();

private:
    void setupUi();

    QTabWidget *m_tabs = nullptr;
    ColorListView *m_colorView = nullptr;
    SearchBox *m_search = nullptr;
    Button *m_btnShow = nullptr;
    QWidget *m_listArea = nullptr;
    QString m_defaultColorId;
    bool m_shown = false;
};

#endif // RIGHTWIDGET_H
