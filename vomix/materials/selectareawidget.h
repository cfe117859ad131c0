#ifndef SELECTAREAWIDGET_H
#define SELECTAREAWIDGET_H

#include <QList>
#include <QStringList>
#include <QVariantMap>
#include <QWidget>

class Button;
class QCheckBox;
class QGridLayout;
class QLineEdit;
class TitleBar;

// Names a new product and ticks the areas that take changeable materials.
// It only checks the name; the opener reads the result on sDoSave().
class SelectAreaWidget : public QWidget
{
    Q_OBJECT

public:
    explicit SelectAreaWidget(QWidget *parent = nullptr);
    ~SelectAreaWidget() override;

    void setAreas(const QStringList &areas, const QString &name);
    QString productName() const;
    QVariantMap areaStates() const;

signals:
    void sDoSave();

private slots:
    void doSave();

private:
    void clearAreas();

    TitleBar *m_title = nullptr;
    QLineEdit *m_letName = nullptr;
    QGridLayout *m_layout = nullptr;
    Button *m_btnSave = nullptr;
    Button *m_btnClose = nullptr;
    QList<QCheckBox *> m_areas;
};

#endif // SELECTAREAWIDGET_H
