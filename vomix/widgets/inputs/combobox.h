#ifndef COMBOBOX_H
#define COMBOBOX_H

#include <QComboBox>
#include <QStringList>

class QAction;

// The name box of a picture area: five fixed names, then the names the user
// added, which are kept in the setting "areaDefaultName" in item order. A
// user name can be deleted from its right-click menu; the fixed names
// cannot, so the stored list always holds exactly the user's names.
class comboBox : public QComboBox
{
    Q_OBJECT

public:
    explicit comboBox(QWidget *parent = nullptr);

    static QStringList fixedNames();
    static int fixedCount() { return 5; }
    static QStringList savedNames();

    // The user names (items after the fixed ones), in item order.
    QStringList itemTexts();
    // Appends a user name and stores the list; false for the empty text,
    // the prompt and a name already listed.
    bool addDefaultName(const QString &name);

public slots:
    void doConfirm();

protected:
    void contextMenuEvent(QContextMenuEvent *event) override;

private:
    void storeNames();

    QStringList m_defaultNames;
    QAction *m_deleteAction = nullptr;
};

#endif // COMBOBOX_H
