/*
 * Declares a line edit that takes its value from typing, from a filtered pop-up or from a tree
 * window. The owner loads it with addItem or setTreeItems, names the mode with setKind and listens
 * to sFinished for a choice.
 */
#ifndef ORDERATTRCOMBOBOX_H
#define ORDERATTRCOMBOBOX_H

#include <QLineEdit>
#include <QModelIndex>
#include <QStringList>

class ComboxView;
class TreeDialog;

// The option input of an order attribute: a line edit whose pop-up lists
// the options that contain the typed text, or, for grouped options, a tree
// dialog under the box.
class OrderAttrComboBox : public QLineEdit
{
    Q_OBJECT

public:
    explicit OrderAttrComboBox(QWidget *parent = nullptr);
    ~OrderAttrComboBox() override;

    void addItem(const QString &text, const QString &price);
    void setTreeItems(const QStringList &lines);
    // Hides the non-virtual function of QLineEdit; a call through a QLineEdit pointer reaches the
    // base one instead.
    void setCompleter(ComboxView *completer);

    ComboxView *completer() const { return m_completer; }
    TreeDialog *treeDialog() const { return m_treeDialog; }
    QString kind() const { return m_kind; }
    void setKind(const QString &kind) { m_kind = kind; }
    QStringList treeItems() const { return m_treeItems; }

signals:
    void sFocused();
    void clicked();
    // Follows a choice from the list or the tree, not plain typing.
    void sFinished();

public slots:
    void insertCompletion(const QString &text);
    void insertSelected(const QModelIndex &index);
    void doEditFinish();
    void doEditChanged();
    void getInsertSelected(const QModelIndex &index);
    void showPopupAll();
    void showPopupFilter();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    bool isTree() const;
    void showFiltered(const QString &text);

    // Anything but "TreeView", the empty default included, means the pop-up list.
    QString m_kind;
    // True from a press in pop-up mode until its release.
    bool m_pressed = false;
    QString m_styleText;
    ComboxView *m_completer = nullptr;
    TreeDialog *m_treeDialog;
    QStringList m_treeItems;
};

#endif // ORDERATTRCOMBOBOX_H
