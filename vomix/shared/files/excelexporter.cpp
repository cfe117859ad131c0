#include "excelexporter.h"

#include "sheetjob.h"
#include "usernotice.h"
#include "vpaths.h"
#include "vwait.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPixmap>
#include <QProcess>
#include <QTemporaryFile>

namespace {

// Sheet measures are points; pictures are placed in pixels at 96 per inch.
constexpr double PixelsPerPoint = 96.0 / 72.0;
// 96 dots per inch, so the writer takes one picture pixel for one sheet pixel.
constexpr int DotsPerMeter96 = 3780;

QAtomicInt g_writerTimeLimit(120000);

} // namespace

void ExcelExporter::setWriterTimeLimit(int msecs)
{
    g_writerTimeLimit.storeRelaxed(msecs);
}

int ExcelExporter::writerTimeLimit()
{
    return g_writerTimeLimit.loadRelaxed();
}

QString ExcelExporter::tempFolder()
{
    return Fendal::VPaths::dataDir() + QStringLiteral("/excelTemp");
}

QString ExcelExporter::writerProgram()
{
    return QCoreApplication::applicationDirPath() + QStringLiteral("/sheetwriter");
}

ExcelExporter::ExcelExporter()
{
    // With no spreadsheet program to drive, the "main program" is the
    // workbook writer: it works when it is there and its staging folder can
    // be written.
    const QString folder = tempFolder();
    QDir().mkpath(folder);
    const QFileInfo info(folder);
    m_usesEtApplication = !QFileInfo(writerProgram()).isExecutable() || !(info.isDir() && info.isWritable());
}

ExcelExporter::~ExcelExporter()
{
    discardWorkbook();
}

void ExcelExporter::discardWorkbook()
{
    m_job.reset();
    m_stage.reset();
}

bool ExcelExporter::addWorkbook()
{
    discardWorkbook();

    const QString folder = tempFolder();
    QDir().mkpath(folder);
    auto stage = std::make_unique<QTemporaryFile>(folder + QStringLiteral("/workbook-XXXXXX.xlsx"));
    // Asking for the name gives the file one now: on Linux an open
    // temporary file may have none until then, and the writer opens it by name.
    if (m_usesEtApplication || !stage->open() || stage->fileName().isEmpty()) {
        UserNotice::show(UserNotice::PlainMessageBox, QString(), QStringLiteral("Excel not found!"));
        return false;
    }
    stage->close();
    m_stage = std::move(stage);
    m_job = std::make_unique<SheetJob>();
    return true;
}

bool ExcelExporter::setCell(int row, int column, const QString &text)
{
    if (!m_job || row < 1 || column < 1 || column > SheetJob::MaxColumns || row > SheetJob::MaxRows)
        return false;
    // the writer counts characters, not UTF-16 units
    if (text.toUcs4().size() > SheetJob::MaxTextLength)
        return false;
    m_job->addText(row - 1, column - 1, text.toUtf8());
    return true;
}

void ExcelExporter::addPicture(int row, int column, const QPixmap &picture, int width, int height)
{
    if (!m_job || picture.isNull() || width <= 0 || height <= 0 || row < 0 || column < 1
        || row >= SheetJob::MaxRows || column >= SheetJob::MaxColumns)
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
    const int anchorRow = row;
    const int anchorColumn = column == 1 ? 0 : column;
    m_job->addPicture(anchorRow, anchorColumn, jpeg, width * PixelsPerPoint / image.width(),
                      height * PixelsPerPoint / image.height());
}

bool ExcelExporter::saveAndClose(const QString &path)
{
    if (!m_job) {
        discardWorkbook();
        return false;
    }
    const QString staged = m_stage->fileName();
    QProcess writer;
    writer.setProcessChannelMode(QProcess::ForwardedOutputChannel);
    // The writer's start and end come through the event loop, in a quiet
    // wait with a limit: a writer that hangs is stopped, not waited on for
    // ever with the window frozen.
    QEventLoop loop;
    QObject::connect(&writer, qOverload<int, QProcess::ExitStatus>(&QProcess::finished), &loop, &QEventLoop::quit);
    QObject::connect(&writer, &QProcess::errorOccurred, &loop, [&loop, &writer](QProcess::ProcessError error) {
        if (error == QProcess::FailedToStart || writer.state() == QProcess::NotRunning)
            loop.quit();
    });
    writer.start(writerProgram(), {staged, tempFolder()});
    if (writer.state() != QProcess::NotRunning) {
        writer.write(m_job->toBytes());
        writer.closeWriteChannel();
    }
    bool inTime = true;
    if (writer.state() != QProcess::NotRunning)
        inTime = Fendal::VWait::exec(loop, writerTimeLimit());
    if (!inTime) {
        writer.kill();
        // a killed program is gone at once; its end is only collected
        writer.waitForFinished(1000);
    }
    const bool written = inTime && writer.error() != QProcess::FailedToStart
            && writer.exitStatus() == QProcess::NormalExit && writer.exitCode() == 0;
    bool placed = false;
    if (written) {
        QFile::remove(path);
        placed = QFile::rename(staged, path);
        if (!placed)
            qWarning("ExcelExporter: cannot write %s", qPrintable(QDir::toNativeSeparators(path)));
    } else {
        const QString reason = !inTime ? QStringLiteral("no end within %1 ms").arg(writerTimeLimit())
                : writer.error() == QProcess::UnknownError ? QStringLiteral("exit code %1").arg(writer.exitCode())
                                                            : writer.errorString();
        qWarning("ExcelExporter: workbook not written (%s): %s", qPrintable(reason),
                 writer.readAllStandardError().trimmed().constData());
    }
    discardWorkbook();
    return placed;
}
