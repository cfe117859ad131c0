#ifndef ORDEREXPORTFILE_H
#define ORDEREXPORTFILE_H

#include <QString>

// Where an order export goes: "excel/" in the data folder, named by the
// local time ("yyyy-MM-dd-hh-mm-ss.xlsx"). A second export within the same
// second gets "-1", "-2", ... behind the time instead of replacing the
// first. The folder is made when missing.
QString newOrderExportFile();

#endif // ORDEREXPORTFILE_H
