#ifndef SHARETEMPLET_H
#define SHARETEMPLET_H

#include <QList>
#include <QStringList>
#include <QVariantMap>
#include <QWidget>

class QCheckBox;
class QGridLayout;
class QLabel;

// One product library in the share dialog: its name and a box per
// catalogue, ten to a row.
class ShareTemplet : public QWidget
{
    Q_OBJECT

public:
    explicit ShareTemplet(QWidget *parent = nullptr);

    void setLibrary(const QVariantMap &library);
    QStringList checkedCatalogueIds() const;

    QList<QCheckBox *> boxes() const { return m_boxes; }
    QCheckBox *selectAllBox() const { return m_cbSelectAll; }
    QGridLayout *boxLayout() const { return m_layout; }

public slots:
    void doSelectAll(bool on);

private:
    QLabel *m_lbName;
    QCheckBox *m_cbSelectAll;
    QGridLayout *m_layout;
    QList<QCheckBox *> m_boxes;
};

#endif // SHARETEMPLET_H
