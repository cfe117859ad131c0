#ifndef ORDERPLACEFORMATINFODIALOG_H
#define ORDERPLACEFORMATINFODIALOG_H

#include <QList>
#include <QMap>
#include <QVariantList>
#include <QVariantMap>
#include <QWidget>

class QLabel;
class QPushButton;
class QTextEdit;

// The further formats of one format title for one composer line: an option
// list or a text input per format, and a free box for whatever rules no
// format takes. "保存" hands the selection back and closes.
class OrderPlaceFormatInfoDialog : public QWidget
{
    Q_OBJECT

public:
    OrderPlaceFormatInfoDialog(QWidget *parent, int titleId, QString titleName);

    // Shows the rules; with fillByName the inputs named in them take their
    // values, in any case the rest goes into the free box.
    void setRules(QString rules, bool fillByName);
    QString rules() const { return m_rules; }
    void setLineData(QVariantMap lineData) { m_lineData = lineData; }
    QVariantMap lineData() const { return m_lineData; }
    void setDetailValues(QVariantMap values);
    void setRow(int row) { m_row = row; }
    int row() const { return m_row; }
    int titleId() const { return m_titleId; }
    QString titleName() const { return m_titleName; }

    QList<QWidget *> inputs() const { return m_inputs; }
    QWidget *inputById(const QString &id) const { return m_inputsById.value(id); }
    QWidget *inputByName(const QString &name) const { return m_inputsByName.value(name); }
    QVariantList formats() const { return m_formats; }
    QLabel *content() const { return m_content; }
    QTextEdit *extraBox() const { return m_extra; }
    QPushButton *saveButton() const { return m_save; }
    QPushButton *cancelButton() const { return m_cancel; }
    QPushButton *closeButton() const { return m_close; }

signals:
    void saveData(int row, int titleId, QString titleName, QVariantMap values, QString newRule);

public slots:
    void onSaveClicked(bool checked);

private:
    void buildContent();
    static void showValue(QWidget *input, const QString &value);

    QPushButton *m_close = nullptr;
    QPushButton *m_save = nullptr;
    QPushButton *m_cancel = nullptr;
    QLabel *m_content = nullptr;
    QTextEdit *m_extra = nullptr;
    int m_row = -1;
    int m_titleId = 0;
    QString m_titleName;
    QString m_rules;
    QVariantMap m_lineData;
    QList<QWidget *> m_inputs;
    QMap<QString, QWidget *> m_inputsById;
    QMap<QString, QWidget *> m_inputsByName;
    QVariantList m_formats;
};

#endif // ORDERPLACEFORMATINFODIALOG_H
