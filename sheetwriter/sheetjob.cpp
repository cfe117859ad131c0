/*
 * Packs the steps of a workbook into one byte stream and rebuilds them on the other side. A header
 * of marker, format version and step count comes first, then one record per step, so toBytes() and
 * fromBytes() must name the same fields in the same order and widths. Reading works on a local
 * list, and the held steps are replaced once the whole stream has passed.
 */
#include "sheetjob.h"

#include <QDataStream>

namespace {

const quint32 Magic = 0x56584c53; // "VXLS"
const quint16 Version = 1;

} // namespace

void SheetJob::addText(int row, int column, const QByteArray &utf8)
{
    Step step;
    step.kind = Step::Text;
    step.row = row;
    step.column = column;
    step.data = utf8;
    m_steps.append(step);
}

void SheetJob::addPicture(int row, int column, const QByteArray &jpeg, double xScale, double yScale)
{
    Step step;
    step.kind = Step::Picture;
    step.row = row;
    step.column = column;
    step.data = jpeg;
    step.xScale = xScale;
    step.yScale = yScale;
    m_steps.append(step);
}

QByteArray SheetJob::toBytes() const
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    // Writer and reader pin the same stream version, so the layout does not follow the Qt release.
    out.setVersion(QDataStream::Qt_5_15);
    out << Magic << Version << qint32(m_steps.size());
    for (const Step &step : m_steps)
        out << quint8(step.kind) << qint32(step.row) << qint32(step.column) << step.data << step.xScale
            << step.yScale;
    return bytes;
}

bool SheetJob::fromBytes(const QByteArray &bytes)
{
    m_steps.clear();
    QDataStream in(bytes);
    in.setVersion(QDataStream::Qt_5_15);
    quint32 magic = 0;
    quint16 version = 0;
    qint32 count = 0;
    in >> magic >> version >> count;
    if (in.status() != QDataStream::Ok || magic != Magic || version != Version || count < 0)
        return false;
    QVector<Step> steps;
    for (qint32 i = 0; i < count; ++i) {
        quint8 kind = 0;
        qint32 row = 0;
        qint32 column = 0;
        Step step;
        in >> kind >> row >> column >> step.data >> step.xScale >> step.yScale;
        // Reading past the end spoils the status, so a count larger than the data stops at the
        // first missing step.
        if (in.status() != QDataStream::Ok || kind > Step::Picture || row < 0 || row >= MaxRows
            || column < 0 || column >= MaxColumns)
            return false;
        step.kind = Step::Kind(kind);
        step.row = row;
        step.column = column;
        steps.append(step);
    }
    // Bytes left over mean that count and data disagree.
    if (!in.atEnd())
        return false;
    m_steps = steps;
    return true;
}
