#include "excelexporter.h"

#include "usernotice.h"

#include "vpaths.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLibrary>
#include <QPixmap>
#include <QTemporaryFile>

#include <xlsxwriter.h>

namespace {

// libxlsxwriter writes its zip through libminizip, and QuaZip exports
// functions of the same names that take a QIODevice instead of a file name.
// Linked into one program, whichever comes first in the global symbol order
// serves both, and the workbook writer crashes. Loading the writer with deep
// binding makes it use its own minizip whatever else the program links.
struct XlsxWriter
{
    decltype(&workbook_new_opt) workbookNew = nullptr;
    decltype(&workbook_add_worksheet) addWorksheet = nullptr;
    decltype(&workbook_add_format) addFormat = nullptr;
    decltype(&format_set_align) setAlign = nullptr;
    decltype(&worksheet_write_string) writeString = nullptr;
    decltype(&worksheet_insert_image_buffer_opt) insertImage = nullptr;
    decltype(&workbook_close) close = nullptr;
    decltype(&lxw_strerror) errorText = nullptr;
    bool loaded = false;
};

template<typename Function>
bool resolve(QLibrary &library, const char *name, Function &function)
{
    function = reinterpret_cast<Function>(library.resolve(name));
    return function != nullptr;
}

XlsxWriter loadXlsxWriter()
{
    XlsxWriter api;
    QLibrary library(QStringLiteral("xlsxwriter"), QStringLiteral(LXW_SOVERSION));
    library.setLoadHints(QLibrary::DeepBindHint);
    if (!library.load()) {
        qWarning("ExcelExporter: %s", qPrintable(library.errorString()));
        return api;
    }
    api.loaded = resolve(library, "workbook_new_opt", api.workbookNew)
            && resolve(library, "workbook_add_worksheet", api.addWorksheet)
            && resolve(library, "workbook_add_format", api.addFormat)
            && resolve(library, "format_set_align", api.setAlign)
            && resolve(library, "worksheet_write_string", api.writeString)
            && resolve(library, "worksheet_insert_image_buffer_opt", api.insertImage)
            && resolve(library, "workbook_close", api.close)
            && resolve(library, "lxw_strerror", api.errorText);
    return api; // the library stays loaded for the rest of the run
}

const XlsxWriter &xlsx()
{
    static const XlsxWriter api = loadXlsxWriter();
    return api;
}

// Sheet measures are points; pictures are placed in pixels at 96 per inch.
constexpr double PixelsPerPoint = 96.0 / 72.0;
// 96 dots per inch, so the writer takes one picture pixel for one sheet pixel.
constexpr int DotsPerMeter96 = 3780;

} // namespace

QString ExcelExporter::tempFolder()
{
    return Fendal::VPaths::dataDir() + QStringLiteral("/excelTemp");
}

ExcelExporter::ExcelExporter()
{
    // With no spreadsheet program to drive, the "main program" is the
    // workbook writer: it works when it loads and its staging folder can be
    // written.
    const QString folder = tempFolder();
    QDir().mkpath(folder);
    const QFileInfo info(folder);
    m_usesEtApplication = !xlsx().loaded || !(info.isDir() && info.isWritable());
}

ExcelExporter::~ExcelExporter()
{
    discardWorkbook();
}

void ExcelExporter::discardWorkbook()
{
    if (m_workbook) {
        // Closing is the writer's only way to free a workbook; what it
        // writes goes to the staging file, which is removed with it.
        xlsx().close(m_workbook);
        m_workbook = nullptr;
    }
    m_worksheet = nullptr;
    m_centred = nullptr;
    m_stage.reset();
}

bool ExcelExporter::addWorkbook()
{
    discardWorkbook();

    const QString folder = tempFolder();
    QDir().mkpath(folder);
    auto stage = std::make_unique<QTemporaryFile>(folder + QStringLiteral("/workbook-XXXXXX.xlsx"));
    if (m_usesEtApplication || !stage->open()) {
        UserNotice::show(UserNotice::PlainMessageBox, QString(), QStringLiteral("Excel not found!"));
        return false;
    }
    stage->close();

    m_tempDir = QFile::encodeName(folder);
    lxw_workbook_options options = {};
    options.tmpdir = m_tempDir.data();
    m_workbook = xlsx().workbookNew(QFile::encodeName(stage->fileName()).constData(), &options);
    if (!m_workbook)
        return false;
    m_stage = std::move(stage);
    m_worksheet = xlsx().addWorksheet(m_workbook, nullptr);
    m_centred = xlsx().addFormat(m_workbook);
    if (m_centred)
        xlsx().setAlign(m_centred, LXW_ALIGN_CENTER);
    return m_worksheet != nullptr;
}

bool ExcelExporter::setCell(int row, int column, const QString &text)
{
    if (!m_worksheet || row < 1 || column < 1 || column > LXW_COL_MAX || row > int(LXW_ROW_MAX))
        return false;
    const QByteArray utf8 = text.toUtf8();
    return xlsx().writeString(m_worksheet, lxw_row_t(row - 1), lxw_col_t(column - 1),
                                  utf8.constData(), m_centred)
            == LXW_NO_ERROR;
}

void ExcelExporter::addPicture(int row, int column, const QPixmap &picture, int width, int height)
{
    if (!m_worksheet || picture.isNull() || width <= 0 || height <= 0 || row < 0 || column < 1
        || row >= int(LXW_ROW_MAX) || column >= LXW_COL_MAX)
        return;

    QImage image = picture.toImage();
    image.setDotsPerMeterX(DotsPerMeter96);
    image.setDotsPerMeterY(DotsPerMeter96);
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    if (!image.save(&buffer, "jpg"))
        return;

    // The top-left corner sits on the lower edge of `row`, which is the top
    // edge of the next row; horizontally on the left edge of A for column 1,
    // else on the right edge of `column`.
    const lxw_row_t anchorRow = lxw_row_t(row);
    const lxw_col_t anchorColumn = column == 1 ? 0 : lxw_col_t(column);

    lxw_image_options options = {};
    options.x_scale = width * PixelsPerPoint / image.width();
    options.y_scale = height * PixelsPerPoint / image.height();
    xlsx().insertImage(m_worksheet, anchorRow, anchorColumn,
                                      reinterpret_cast<const unsigned char *>(jpeg.constData()),
                                      size_t(jpeg.size()), &options);
}

void ExcelExporter::saveAndClose(const QString &path)
{
    if (!m_workbook) {
        discardWorkbook();
        return;
    }
    const QString staged = m_stage->fileName();
    const lxw_error error = xlsx().close(m_workbook);
    m_workbook = nullptr;
    if (error == LXW_NO_ERROR) {
        QFile::remove(path);
        if (!QFile::rename(staged, path))
            qWarning("ExcelExporter: cannot write %s", qPrintable(QDir::toNativeSeparators(path)));
    } else {
        qWarning("ExcelExporter: workbook not written: %s", xlsx().errorText(error));
    }
    discardWorkbook();
}
