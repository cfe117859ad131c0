#ifndef LABELMANAGE_H
#define LABELMANAGE_H

#include <QStringList>
#include <QVariantList>
#include <QWidget>

#include <memory>

class Button;
class LabelFlow;
class LabelManageUtil;
class QLabel;
class QLineEdit;

// The labels of one library kind as buttons with delete marks: a name typed
// in adds a label, a mark deletes one on the server, a click chooses one for
// the owner and closes the window.
class LabelManage : public QWidget
{
    Q_OBJECT

public:
    // `labels` as records with "id" and "name", e.g. PublicFunc::labelsOfType.
    explicit LabelManage(const QString &type, const QVariantList &labels = QVariantList(),
                         QWidget *parent = nullptr);
    ~LabelManage() override;

    QString type() const { return m_type; }
    QList<Button *> buttons() const { return m_buttons; }
    QVariantList labels() const { return m_labels; }
    QStringList names() const { return m_names; }
    LabelFlow *flow() const { return m_flow.get(); }

signals:
    void sNewOne(QString name, QString id);
    void sRemoveOne(QString name);
    void sLabelClick(QString name, QString id);

public slots:
    void loadDone(QString content);
    void doAdd();
    void addDone(QString name, QString content);
    void doDelete();
    void deleteDone(QString id, QString content);
    void doClick();

private:
    void rebuild(const QVariantList &labels);
    Button *makeButton(const QString &name, const QString &id);

    QLineEdit *m_lnAdd = nullptr;
    Button *m_btnAdd = nullptr;
    QLabel *m_area = nullptr;
    QList<Button *> m_buttons;
    std::unique_ptr<LabelFlow> m_flow;
    LabelManageUtil *m_util = nullptr;
    QVariantList m_labels;
    QStringList m_names;
    QString m_type;
};

#endif // LABELMANAGE_H
