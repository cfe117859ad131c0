#ifndef OPTIONWIDGETINTABLEVIEW_H
#define OPTIONWIDGETINTABLEVIEW_H

#include <QModelIndex>
#include <QVariantMap>
#include <QWidget>

class OptionTableView;
class QStandardItemModel;

// The pop-up list of one attribute's options with their pictures; a double
// click picks one, reports it with the id given to setOptions and hides the
// pop-up. Missing pictures are fetched into the picture cache on the
// calling thread, each wait bounded by the command time-out.
class OptionWidgetInTableView : public QWidget
{
    Q_OBJECT

public:
    OptionWidgetInTableView(const int &width, QWidget *parent = nullptr);

    // Option name -> picture address; the rows follow the names' order.
    void setOptions(const int &id, const QVariantMap &options);

    OptionTableView *table() const { return m_table; }
    QStandardItemModel *model() const { return m_model; }
    // Option name -> local picture file, as last filled.
    QVariantMap options() const { return m_options; }

public slots:
    void RowDoubleClicked(const QModelIndex &index);
    void RowClicked(const QModelIndex &index);

signals:
    void OptionItemSelected(const int &ID, const QString &text, const QString &img);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    OptionTableView *m_table = nullptr;
    QStandardItemModel *m_model = nullptr;
    QVariantMap m_options;
    int m_id = 0;
    int m_width = 0;
};

#endif // OPTIONWIDGETINTABLEVIEW_H
