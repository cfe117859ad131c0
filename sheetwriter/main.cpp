// sheetwriter <workbook> <temporary folder>
// Reads a SheetJob from standard input and writes it as a one-sheet .xlsx
// workbook: every text cell centred, pictures placed by their top-left cell
// and scaled. Exit code 0 when the workbook was written, else 1 (2 for a
// wrong call); the reason goes to standard error.

#include "sheetjob.h"

#include <QFile>

#include <cstdio>

#include <xlsxwriter.h>

static_assert(SheetJob::MaxRows == LXW_ROW_MAX, "row limit of the writer");
static_assert(SheetJob::MaxColumns == LXW_COL_MAX, "column limit of the writer");

int main(int argc, char *argv[])
{
    if (argc != 3) {
        std::fputs("usage: sheetwriter <workbook> <temporary folder> < job\n", stderr);
        return 2;
    }
    QFile input;
    if (!input.open(stdin, QIODevice::ReadOnly)) {
        std::fputs("sheetwriter: cannot read the job\n", stderr);
        return 2;
    }
    SheetJob job;
    if (!job.fromBytes(input.readAll())) {
        std::fputs("sheetwriter: the job is incomplete or of another version\n", stderr);
        return 2;
    }

    lxw_workbook_options options = {};
    options.tmpdir = argv[2];
    lxw_workbook *workbook = workbook_new_opt(argv[1], &options);
    if (!workbook) {
        std::fprintf(stderr, "sheetwriter: cannot start a workbook at %s\n", argv[1]);
        return 1;
    }
    lxw_worksheet *sheet = workbook_add_worksheet(workbook, nullptr);
    if (!sheet) {
        workbook_close(workbook);
        std::fputs("sheetwriter: cannot add a sheet\n", stderr);
        return 1;
    }
    lxw_format *centred = workbook_add_format(workbook);
    if (centred)
        format_set_align(centred, LXW_ALIGN_CENTER);

    for (const SheetJob::Step &step : job.steps()) {
        if (step.kind == SheetJob::Step::Text) {
            worksheet_write_string(sheet, lxw_row_t(step.row), lxw_col_t(step.column), step.data.constData(),
                                   centred);
        } else {
            lxw_image_options image = {};
            image.x_scale = step.xScale;
            image.y_scale = step.yScale;
            worksheet_insert_image_buffer_opt(sheet, lxw_row_t(step.row), lxw_col_t(step.column),
                                              reinterpret_cast<const unsigned char *>(step.data.constData()),
                                              size_t(step.data.size()), &image);
        }
    }

    const lxw_error error = workbook_close(workbook);
    if (error != LXW_NO_ERROR) {
        std::fprintf(stderr, "sheetwriter: workbook not written: %s\n", lxw_strerror(error));
        return 1;
    }
    return 0;
}
