#ifndef SCANORDERFORMATTABLE_H
#define SCANORDERFORMATTABLE_H

#include <QTableWidget>
#include <QVariantList>

class ScanOrderFormatTableUtil;

// The order format of scanned orders: one row per attribute with its label,
// its automatic value and a blue cell that carries the whole entry for
// setting the attribute's drop-down items.
class ScanOrderFormatTable : public QTableWidget
{
    Q_OBJECT

public:
    enum { ColumnCount = 3 };

    explicit ScanOrderFormatTable(QWidget *parent = nullptr);

    void setFormats(const QVariantList &formats);
    void setDefaultRows();
    QVariantList formats() const { return m_formats; }
    ScanOrderFormatTableUtil *util() const { return m_util; }

public slots:
    void loadDataDone(const QString &text);

private:
    void removeRows();

    ScanOrderFormatTableUtil *m_util = nullptr;
    QVariantList m_formats;
};

#endif // SCANORDERFORMATTABLE_H
