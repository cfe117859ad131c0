#ifndef SHOPCLASSLINEEDIT_H
#define SHOPCLASSLINEEDIT_H

#include <QLineEdit>
#include <QList>
#include <QMap>
#include <QVariant>

class QAction;
class QMenu;

// A goods class or style field: shows the chosen class's name, keeps its id
// and offers the classes of one kind in a menu under the field.
class ShopClassLineEdit : public QLineEdit
{
    Q_OBJECT

public:
    explicit ShopClassLineEdit(QWidget *parent = nullptr);
    ~ShopClassLineEdit() override;

    void addItem(const QString &id, const QString &name);
    // A JSON list of {"id", "name"}; entries are only ever added.
    void setItems(const QString &list);
    void setType(const QString &kind);
    void setId(const QString &id);
    QString id() const { return m_id; }
    QMenu *menu() const { return m_menu; }

protected slots:
    void clickedAction();

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    QString m_id;
    QMap<QString, QVariant> m_names;
    QList<QAction *> m_actions;
    QMenu *m_menu = nullptr;
};

#endif // SHOPCLASSLINEEDIT_H
