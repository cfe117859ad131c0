#ifndef EXCELEXPORTER_H
#define EXCELEXPORTER_H

#include <QString>

#include <memory>

class QPixmap;
class QTemporaryFile;
class SheetJob;

// Writes a one-sheet .xlsx workbook: centred text cells and pictures. Made on
// the stack: addWorkbook(), setCell()/addPicture(), then saveAndClose().
// Rows and columns count from 1, as spreadsheet programs show them.
//
// The workbook is built in the "excelTemp" folder of the data folder and only
// moved to its target once it is complete, so a failed export never leaves a
// half-written file behind. The file itself is written by the sheetwriter
// program beside ours (see sheetwriter/CMakeLists.txt for why a process of
// its own); cells and pictures are collected here until saveAndClose().
class ExcelExporter
{
public:
    ExcelExporter();
    ~ExcelExporter();

    ExcelExporter(const ExcelExporter &) = delete;
    ExcelExporter &operator=(const ExcelExporter &) = delete;

    // True when no workbook can be written here (no sheetwriter program, or
    // the staging folder cannot be made or written); callers then export
    // plain picture files instead.
    bool usesEtApplication() const { return m_usesEtApplication; }

    // Starts a new workbook with one sheet; any workbook started before and
    // not saved is dropped. Warns "Excel not found!" when none can be made.
    bool addWorkbook();
    // Text of the cell, centred horizontally; false outside the sheet or
    // for more than 32767 characters.
    bool setCell(int row, int column, const QString &text);
    // Puts the picture with its top-left corner at the lower edge of `row`:
    // at the left edge of column A for column 1, otherwise at the right edge
    // of `column`. Width and height are in points, as the sheet measures them.
    void addPicture(int row, int column, const QPixmap &picture, int width, int height);
    // Writes the workbook to `path`, replacing any file there; false (and a
    // warning) when it was not written, among others when the writer has
    // not ended within writerTimeLimit(), which stops it. The wait is quiet
    // (Fendal::VWait). The exporter holds no workbook afterwards.
    bool saveAndClose(const QString &path);

    // How long the writer may take, in milliseconds (two minutes).
    static void setWriterTimeLimit(int msecs);
    static int writerTimeLimit();

    // The folder the workbook is staged in.
    static QString tempFolder();
    // The program that writes the workbook.
    static QString writerProgram();

private:
    void discardWorkbook();

    bool m_usesEtApplication = false;
    std::unique_ptr<SheetJob> m_job;
    std::unique_ptr<QTemporaryFile> m_stage;
};

#endif // EXCELEXPORTER_H
