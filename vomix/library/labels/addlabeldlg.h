#ifndef ADDLABELDLG_H
#define ADDLABELDLG_H

#include "modaldialog.h"

#include <QHash>
#include <QStringList>
#include <QVariantList>

#include <memory>

class AddLabelDlgUtil;
class Button;
class LabelFlow;
class QLabel;
class QLineEdit;
class TitleBar;
class WaitCursor;

// The style labels of a library kind and of the chosen items: the upper
// area shows the labels bound to the items (a delete mark unbinds one), the
// lower area every label of the kind (a click binds it), and the line edit
// adds a label to the kind and binds it at once. The opener sets the kind
// once, then for each use clears, fills the lower area and sets the items.
class AddLabelDlg : public ModalDialog
{
    Q_OBJECT

public:
    explicit AddLabelDlg(QWidget *parent = nullptr);
    ~AddLabelDlg() override;

    void setType(const QString &type);
    QString type() const { return m_type; }
    void fillLabels(const QVariantList &labels, bool upper);
    void setIds(const QStringList &ids);
    void clearLabels();

    QList<Button *> upperButtons() const { return m_upperButtons; }
    QList<Button *> lowerButtons() const { return m_lowerButtons; }
    QStringList boundNames() const { return m_boundNames; }
    QVariantList itemLabels() const { return m_itemLabels; }
    LabelFlow *upperFlow() const { return m_upperFlow.get(); }
    LabelFlow *lowerFlow() const { return m_lowerFlow.get(); }

signals:
    // A label was bound to (taken from) the items `ids` it was asked for.
    void sAddOne(QString name, QStringList ids);
    void sDeleteOne(QString name, QStringList ids);
    void sNewOne(QString name, QString id);

public slots:
    void loadAllDone(QString content);
    void loadDone(QString content);
    void addDone(QString labelId, QString content);
    void deleteDone(QString labelId, QString content);
    void addAllDone(QString name, QString content);
    void doAdd();
    void doDelete();
    void addAll();

protected:
    void showEvent(QShowEvent *event) override;

private:
    // What a bind or an unbind asked for, kept by its label's id until the
    // answer: the buttons may have been rebuilt by then.
    struct Relate
    {
        QString name;
        QStringList ids;
    };

    // The upper button of a label: the bound one, or the one waiting for
    // its bind's answer.
    Button *upperButton(const QString &labelId, bool pending) const;
    Button *lowerButton(const QString &labelId) const;
    void setupUi();
    Button *makeButton(const QString &name, const QString &id, QWidget *parent) const;
    static void setPlainLook(Button *button);
    static void setBoundLook(Button *button);

    TitleBar *m_title = nullptr;
    QLabel *m_lbTop = nullptr;
    QLabel *m_lbBottom = nullptr;
    QLineEdit *m_lnAdd = nullptr;
    Button *m_btnAdd = nullptr;
    QList<Button *> m_upperButtons;
    QList<Button *> m_lowerButtons;
    std::unique_ptr<LabelFlow> m_upperFlow;
    std::unique_ptr<LabelFlow> m_lowerFlow;
    QHash<QString, Relate> m_binding;
    QHash<QString, Relate> m_unbinding;
    AddLabelDlgUtil *m_util = nullptr;
    QVariantList m_itemLabels;
    QStringList m_boundNames;
    QStringList m_allNames;
    QString m_type;
    QStringList m_ids;
    std::unique_ptr<WaitCursor> m_wait;
};

#endif // ADDLABELDLG_H
