#ifndef SHEETJOB_H
#define SHEETJOB_H

#include <QByteArray>
#include <QVector>

// What goes into a one-sheet workbook, in the order it was added: text
// cells (centred) and JPEG pictures. The exporter collects it and the
// sheetwriter program writes it; between them it travels as bytes.
// Rows and columns count from 0 here, as the writer counts them.
class SheetJob
{
public:
    // The writer's limits.
    static constexpr int MaxRows = 1048576;
    static constexpr int MaxColumns = 16384;
    static constexpr int MaxTextLength = 32767; // characters of one cell

    struct Step
    {
        enum Kind : quint8 { Text, Picture };
        Kind kind = Text;
        int row = 0;
        int column = 0;
        QByteArray data; // UTF-8 text, or the JPEG file
        double xScale = 1;
        double yScale = 1;
    };

    void addText(int row, int column, const QByteArray &utf8);
    void addPicture(int row, int column, const QByteArray &jpeg, double xScale, double yScale);
    const QVector<Step> &steps() const { return m_steps; }
    bool isEmpty() const { return m_steps.isEmpty(); }

    QByteArray toBytes() const;
    // False (and an empty job) when `bytes` is not a whole job.
    bool fromBytes(const QByteArray &bytes);

private:
    QVector<Step> m_steps;
};

#endif // SHEETJOB_H
