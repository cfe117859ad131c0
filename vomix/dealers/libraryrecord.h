#ifndef LIBRARYRECORD_H
#define LIBRARYRECORD_H

#include <QVariantList>
#include <QVariantMap>
#include <QWidget>

class LibraryRecordUtil;
class QTableWidget;
class SearchBox;
class TitleBar;

// The library service's deletion records: what was deleted, from which
// address and machine, why and when. The search filters the last load.
class LibraryRecord : public QWidget
{
    Q_OBJECT

public:
    explicit LibraryRecord(QWidget *parent = nullptr);
    ~LibraryRecord() override;

    void loadRecords();
    void fitColumns();
    void addRecordRow(const QVariantMap &record);

    // The text column 1 shows for a type code.
    static QString typeText(const QString &type);

    QTableWidget *table() const { return m_table; }

public slots:
    void loadDataDone(const QString &text);
    void doSearch();

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    LibraryRecordUtil *m_util = nullptr;
    TitleBar *m_title = nullptr;
    SearchBox *m_search = nullptr;
    QTableWidget *m_table = nullptr;
    QVariantList m_records;
};

#endif // LIBRARYRECORD_H
