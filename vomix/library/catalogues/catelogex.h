#ifndef CATELOGEX_H
#define CATELOGEX_H

#include <QList>
#include <QMap>
#include <QString>
#include <QWidget>

class CatelogExCell;
class QSpacerItem;
class QVBoxLayout;
class WaitDlg;

// The fixed-width catalogue column of the library page: a stack of cells,
// libraries with their catalogues in library mode (0) or the room
// catalogues alone in flat mode (1). A click on a catalogue emits its id
// and sort type; "expanding" shows or hides the cells below.
class CatelogEx : public QWidget
{
    Q_OBJECT

public:
    // One catalogue row on its way to a cell.
    struct Record
    {
        int id = 0;
        int priority = 0;
        int parentId = 0;
        int sortType = 0;
        QString name;
    };

    explicit CatelogEx(QWidget *parent = nullptr);
    ~CatelogEx() override;

    void loadProductCatelog();
    void loadRoomCatelog();

    QMap<QString, QString> catelogNames() const { return m_names; }
    QString catelogJson() const { return m_json; }
    QList<CatelogExCell *> cells() const { return m_cells; }
    CatelogExCell *currentCell() const { return m_current; }
    CatelogExCell *findCell(int id) const;

    // Creation order: every catalogue directly after its parent, whatever
    // the order of the rows; rows whose parent is missing, and rows caught
    // in a loop of parent links, are left out.
    static QList<Record> orderRecords(const QList<Record> &records);

    int mode = 0;

signals:
    void sCatelogClicked(QString id, QString sortType);

public slots:
    void cellClicked();
    void cellClickedWithState(bool state);

protected:
    void mousePressEvent(QMouseEvent *event) override;

private:
    void clearCells();
    void createCell(int id, int parentId, const QString &name, int sortType);
    void buildCells(const QList<Record> &records);
    CatelogExCell *parentCell(const CatelogExCell *cell) const;
    bool inBranchOf(const CatelogExCell *r, const CatelogExCell *c) const;
    // r is listed directly under c: a catalogue under its library, a
    // sub-catalogue under its catalogue
    bool childOf(const CatelogExCell *r, const CatelogExCell *c) const;
    // Sets each cell's open or closed arrow from whether its children show.
    void showBranchMarks();
    void setBranchState(CatelogExCell *cell, bool state);
    void selectCell(CatelogExCell *cell);
    void highlightCell(CatelogExCell *cell);
    void selectCellWithState(CatelogExCell *cell, bool state);
    void applyLibraryModeVisibility(CatelogExCell *cell);

    QList<CatelogExCell *> m_cells;
    WaitDlg *m_wait = nullptr;
    QVBoxLayout *m_cellLayout = nullptr;
    QSpacerItem *m_spacer = nullptr;
    CatelogExCell *m_current = nullptr;
    QMap<QString, QString> m_names;
    QString m_json;
    int m_currentLibrary = -1;
};

#endif // CATELOGEX_H
