#ifndef EXCELEXPORTER_H
#define EXCELEXPORTER_H

#include <QByteArray>
#include <QString>

#include <memory>

class QPixmap;
class QTemporaryFile;

struct lxw_workbook;
struct lxw_worksheet;
struct lxw_format;

// Writes a one-sheet .xlsx workbook: centred text cells and pictures. Made on
// the stack: addWorkbook(), setCell()/addPicture(), then saveAndClose().
// Rows and columns count from 1, as spreadsheet programs show them.
//
// The workbook is built in the "excelTemp" folder of the data folder and only
// moved to its target once it is complete, so a failed export never leaves a
// half-written file behind.
class ExcelExporter
{
public:
    ExcelExporter();
    ~ExcelExporter();

    ExcelExporter(const ExcelExporter &) = delete;
    ExcelExporter &operator=(const ExcelExporter &) = delete;

    // True when no workbook can be written here (the staging folder cannot
    // be made or written); callers then export plain picture files instead.
    bool usesEtApplication() const { return m_usesEtApplication; }

    // Starts a new workbook with one sheet; any workbook started before and
    // not saved is dropped. Warns "Excel not found!" when none can be made.
    bool addWorkbook();
    // Text of the cell, centred horizontally.
    bool setCell(int row, int column, const QString &text);
    // Puts the picture with its top-left corner at the lower edge of `row`:
    // at the left edge of column A for column 1, otherwise at the right edge
    // of `column`. Width and height are in points, as the sheet measures them.
    void addPicture(int row, int column, const QPixmap &picture, int width, int height);
    // Writes the workbook to `path`, replacing any file there. The exporter
    // holds no workbook afterwards.
    void saveAndClose(const QString &path);

    // The folder the workbook is staged in.
    static QString tempFolder();

private:
    void discardWorkbook();

    bool m_usesEtApplication = false;
    lxw_workbook *m_workbook = nullptr;
    lxw_worksheet *m_worksheet = nullptr;
    lxw_format *m_centred = nullptr;
    std::unique_ptr<QTemporaryFile> m_stage;
    QByteArray m_tempDir; // kept alive: the writer holds on to the pointer
};

#endif // EXCELEXPORTER_H
