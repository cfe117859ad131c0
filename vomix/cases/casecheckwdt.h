/*
 * Declares the page that shows one owner's cases and keeps their list, title key and buffer key
 * for whoever opened it. The constructor sets the widget pointers, which Qt's parent tree owns,
 * except for m_view, which stays null until setViewKind(). What the user asks for leaves as
 * signals, and data comes in through the setters and slots.
 */
#ifndef CASECHECKWDT_H
#define CASECHECKWDT_H

#include <QVariantList>
#include <QVariantMap>
#include <QWidget>

class Button;
class CaseLoadView;
class QLabel;
class QVBoxLayout;
class SearchBox;
class TitleBar;

// All the cases of one owner over the whole screen: the account's own
// ("我的晒单") in the factory grid, or one group of other accounts' in the
// client grid, with a search over them and their number.
class CaseCheckWdt : public QWidget
{
    Q_OBJECT

public:
    explicit CaseCheckWdt(QWidget *parent = nullptr);
    ~CaseCheckWdt() override;

    // Read when setViewKind() makes the grid, so a later change does not reach that grid.
    void setFactory(bool isFactory) { m_isFactory = isFactory; }
    void setViewKind(bool clientView);
    void setHide(bool hide);
    void setTitleKey(const QString &key);
    QString titleKey() const { return m_titleKey; }
    void clear();
    // The page only stores this key and returns it.
    void setBufferKey(const QString &key) { m_bufferKey = key; }
    QString bufferKey() const { return m_bufferKey; }
    // The list from the last setData(), with the changes made by replaceCurrent() and
    // removeCase().
    QVariantList list() const { return m_list; }
    void replaceCurrent(const QVariantMap &map);
    void removeCase(const QVariantMap &map);

    // Null before setViewKind().
    CaseLoadView *view() const { return m_view; }
    SearchBox *searchBox() const { return m_lineEdit; }
    QLabel *nameLabel() const { return m_lbName; }
    QLabel *numberLabel() const { return m_lbNumber; }
    Button *addButton() const { return m_btnAdd; }
    Button *backButton() const { return m_btnBack; }
    Button *selectButton() const { return m_btnSelect; }
    QWidget *popup() const { return m_popup; }

signals:
    void sAdd();
    void sEdit(QVariantMap map);
    void sShowFull(QVariantMap map, QVariantList list);

public slots:
    void setData(const QVariantList &cases);
    void updateData(const QVariantMap &map);
    void showSelect();
    void loadPublic();
    void loadPrivate();
    void showSort();

private:
    void buildForm();
    void buildPopup();

    QVBoxLayout *m_layout = nullptr;
    TitleBar *m_titleBar = nullptr;
    Button *m_btnBack = nullptr;
    QLabel *m_lbName = nullptr;
    SearchBox *m_lineEdit = nullptr;
    QLabel *m_lbNumber = nullptr;
    Button *m_btnSelect = nullptr;
    Button *m_btnSort = nullptr;
    Button *m_btnAdd = nullptr;
    QWidget *m_popup = nullptr;
    CaseLoadView *m_view = nullptr;

    QString m_titleKey;
    QVariantList m_list;
    QString m_bufferKey;
    bool m_isFactory = false;
    // Held so that a grid made later gets the same setting.
    bool m_hide = false;
};

#endif // CASECHECKWDT_H
