#ifndef EVERYTABLEDATASET_H
#define EVERYTABLEDATASET_H

#include "loadstep.h"

#include <QVariantMap>

// Rows for every list the load reads, each column given as a number, a
// number in text, empty, null, text that needs quoting or not at all, with a
// repeated id, a row that is no object and a list that is no list.
inline QVariantMap everyTableDataSet(const QVariantMap &base)
{
    QVariantMap data = base;
    int seed = 0;
    for (const LoadStep &step : LoadStep::all()) {
        if (step.listKey.isEmpty() || step.special == LoadStep::SystemSetting)
            continue;
        QVariantList rows = data.value(step.listKey).toList();
        if (!data.contains(step.listKey) || rows.size() < 5)
            rows.clear();
        for (int r = 0; r < 5; ++r) {
            QVariantMap row;
            for (int c = 0; c < step.columns.size(); ++c) {
                const QString key = step.columns.at(c).key;
                switch ((r + c + seed) % 7) {
                case 0: row[key] = 10 + r; break;
                case 1: row[key] = QString::number(2.5 + r); break;
                case 2: row[key] = QString(); break;
                case 3: row[key] = QVariant(); break;
                case 4: row[key] = QString("价'\"%1\\ \n]").arg(r); break;
                case 5: break;
                default: row[key] = -7; break;
                }
            }
            row["id"] = r == 4 ? 1 : r + 1; // the last one replaces the first
            if (step.listKey == "client_password" || step.listKey == "order_setting") {
                row["type"] = "price";
                row["cid"] = "9";
                row["password"] = QString("pw%1").arg(r);
                row["name"] = "order_type";
                row["value"] = QString("type%1").arg(r);
            }
            rows << row;
        }
        rows << QVariant(5) << QVariant(QString("not a row"));
        data[step.listKey] = rows;
        ++seed;
    }
    data["label"] = QVariantMap { { "id", 1 } };
    data["unknown_member"] = QVariantList { 1, 2 };
    return data;
}

#endif // EVERYTABLEDATASET_H
