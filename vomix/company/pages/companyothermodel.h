#ifndef COMPANYOTHERMODEL_H
#define COMPANYOTHERMODEL_H

#include <QString>
#include <QVariantMap>
#include <QWidget>

class Button;
class QGridLayout;
class QHBoxLayout;
class QLineEdit;

// One extra line of a company's contact data: a free name and its value,
// with a delete button. The introduction page switches its rows between
// reading and editing with its contact section.
class CompanyOtherModel : public QWidget
{
    Q_OBJECT

public:
    explicit CompanyOtherModel(QWidget *parent = nullptr);

    QString name() const;
    QString value() const;
    void setData(const QVariantMap &entry);
    void setNameValue(const QString &name, const QString &value);
    // The caption of the page's section button: "编辑" while the section
    // reads, anything else while it is edited.
    void setMode(const QString &text);
    QString mode() const { return m_mode; }

    QLineEdit *nameEdit() const { return lnName; }
    QLineEdit *valueEdit() const { return lnValue; }
    Button *deleteButton() const { return btnDel; }

signals:
    void sDelete();

private:
    QGridLayout *gridLayout = nullptr;
    QHBoxLayout *horizontalLayout = nullptr;
    QLineEdit *lnName = nullptr;
    QLineEdit *lnValue = nullptr;
    Button *btnDel = nullptr;
    QString m_mode;
};

#endif // COMPANYOTHERMODEL_H
