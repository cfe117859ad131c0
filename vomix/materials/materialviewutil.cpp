/*
 * Sends material commands to the server and writes the matching changes to the local tables `bom`
 * and `bom_relationship`. The two halves do not call each other: a caller that wants both runs the
 * server command and its Local twin itself. deletePic() and reloadPhoto() answer by signal, while
 * the other commands hand back the server's text directly. Comma lists of ids go through idList()
 * before they reach a local statement, and placeholders() supplies the marks they are bound to.
 * Link rows keep their members as text, which groupBids() writes in the form materialLinkRow()
 * searches for.
 */
#include "materialviewutil.h"

#include "cataloguebranch.h"
#include "vcommand.h"
#include "vdatabase.h"
#include "vnetwork.h"
#include "vreply.h"

#include <QDebug>
#include <QHash>
#include <QMap>
#include <QNetworkReply>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>
#include <QVariantMap>

using Fendal::VCommand;
using Fendal::VDataBase;
using Fendal::VNetwork;

namespace {

VNetwork *materialEndpoint()
{
    // The key is a plain lookup string and ThumbnailCache::download() spells it the same way, so a
    // change here has to be made there too for both to ask for the same instance.
    return VNetwork::getInstance(QStringLiteral("defalut"));
}

VNetwork *materialLabelEndpoint()
{
    return VNetwork::getInstance(QStringLiteral("label"));
}

// The link row holding material `id`, or 0.
int materialLinkRow(QSqlDatabase &db, int id)
{
    // The commas around the number keep the match exact: 7 is searched as "%,7,%", which finds
    // ",7,9,7,9," but not ",17,70,17,70,". This relies on groupBids() putting a comma at both
    // ends. A query that fails also gives 0, so callers treat it like a material without a link
    // row.
    QSqlQuery query(db);
    query.prepare(QStringLiteral("SELECT id FROM bom_relationship WHERE bids LIKE ?"));
    query.addBindValue(QStringLiteral("%,%1,%").arg(id));
    if (query.exec() && query.next())
        return query.value(0).toInt();
    return 0;
}

} // namespace

MaterialViewUtil::MaterialViewUtil(QObject *parent)
    : QObject(parent)
{
}

// "3, x,,8" gives 3 and 8. Order and duplicates are kept, and text without a number gives an empty
// list, which callers building an IN clause from it have to handle.
QList<int> MaterialViewUtil::idList(const QString &ids)
{
    QList<int> list;
    for (const QString &part : ids.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        bool ok = false;
        const int id = part.trimmed().toInt(&ok);
        if (ok)
            list.append(id);
    }
    return list;
}

// 3 gives "?,?,?" and 0 gives an empty text. The count must equal the number of values bound
// afterwards.
QString MaterialViewUtil::placeholders(int count)
{
    QStringList marks;
    for (int i = 0; i < count; ++i)
        marks.append(QStringLiteral("?"));
    return marks.join(QLatin1Char(','));
}

QString MaterialViewUtil::groupBids(const QStringList &ids)
{
    // Also keeps the modulo below from dividing by zero.
    if (ids.isEmpty())
        return QString();
    QString text = QStringLiteral(",");
    // Four slots are filled whatever the number of ids, starting over when they run out: "7" gives
    // ",7,7,7,7," and 1, 2, 3 give ",1,2,3,1,". A fifth id is left out.
    for (int i = 0; i < 4; ++i)
        text += ids.at(i % ids.size()) + QLatin1Char(',');
    return text;
}

// Group colours and names go to the label endpoint, while moving, renaming and deleting use the
// material one. Several colours travel as one comma list under the singular key colorId.
QString MaterialViewUtil::setColorByGroup(const QString &ids, const QString &colorIds)
{
    return materialLabelEndpoint()->runCmd(VCommand(QStringLiteral("set_color_by_group"))
                                       .add(QStringLiteral("ids"), ids)
                                       .add(QStringLiteral("colorId"), colorIds));
}

QString MaterialViewUtil::setNameByGroup(const QString &name, const QString &ids)
{
    return materialLabelEndpoint()->runCmd(VCommand(QStringLiteral("set_name_by_group"))
                                       .add(QStringLiteral("name"), name)
                                       .add(QStringLiteral("ids"), ids));
}

QString MaterialViewUtil::moveCatelog(const QString &ids, int cid)
{
    return materialEndpoint()->runCmd(VCommand(QStringLiteral("change_bom_catelog"))
                                         .add(QStringLiteral("ids"), ids)
                                         .add(QStringLiteral("resetCid"), cid));
}

QString MaterialViewUtil::rename(const QString &id, const QString &name)
{
    return materialEndpoint()->runCmd(VCommand(QStringLiteral("rename_boms"))
                                         .add(QStringLiteral("id"), id)
                                         .add(QStringLiteral("resetName"), name));
}

QString MaterialViewUtil::renameGroup(const QString &id, const QString &name)
{
    return materialEndpoint()->runCmd(VCommand(QStringLiteral("rename_boms_Group"))
                                         .add(QStringLiteral("id"), id)
                                         .add(QStringLiteral("resetName"), name));
}

int MaterialViewUtil::deletePic(const QString &ids)
{
    QNetworkReply *reply =
        materialEndpoint()->getData(VCommand(QStringLiteral("del_bom")).add(QStringLiteral("ids"), ids));
    if (!reply)
        return 0;
    // Counting up before use makes the first number 1, which leaves 0 free to mean that nothing
    // was sent. The lambda holds its own copy, so a later deletion that raises m_serial does not
    // alter the number reported for this one.
    const int serial = ++m_serial;
    m_wait.startFor(reply);
    Fendal::VReply::onFinished(reply, this, [this, serial](QNetworkReply *ended) {
        emit sDeleteDone(serial, QString::fromUtf8(ended->readAll()));
    });
    return serial;
}

void MaterialViewUtil::reloadPhoto(const QString &ids)
{
    QNetworkReply *reply =
        materialEndpoint()->getData(VCommand(QStringLiteral("reload_bom")).add(QStringLiteral("ids"), ids));
    if (!reply) {
        // nothing was sent: the screen must not stay in its reloading state
        emit sLoadDone(true);
        return;
    }
    m_wait.startFor(reply);
    // Unlike deletePic(), the answer carries no number, so listeners cannot match it to a
    // particular call. The reply text goes out before the loading state ends.
    Fendal::VReply::onFinished(reply, this, [this](QNetworkReply *ended) {
        emit sReloadPhotoDone(QString::fromUtf8(ended->readAll()));
        emit sLoadDone(true);
    });
}

// Reading empties the reply, so a reply should go to one handler and not be read beforehand. The
// reply is not deleted here.
void MaterialViewUtil::loadDataDone(QNetworkReply *reply)
{
    if (reply)
        emit sLoadDataDone(QString::fromUtf8(reply->readAll()));
}

void MaterialViewUtil::changeDone(QNetworkReply *reply)
{
    if (reply)
        emit sChangeDone(QString::fromUtf8(reply->readAll()));
}

// Changes the thumbnail and leaves file_url alone; changePicLocal() sets both to the same address.
// As with the other single-row updates, true means the statement ran, not that a row matched, and
// an id that is no number is bound as 0.
bool MaterialViewUtil::changeFaceLocal(const QString &id, const QString &url)
{
    QSqlQuery query = VDataBase::getInstance()->getQuery();
    query.prepare(QStringLiteral("UPDATE bom SET thumb_url = ? WHERE id = ?"));
    query.addBindValue(url);
    query.addBindValue(id.toInt());
    return query.exec();
}

bool MaterialViewUtil::changePicLocal(const QString &id, const QString &url)
{
    QSqlQuery query = VDataBase::getInstance()->getQuery();
    query.prepare(QStringLiteral("UPDATE bom SET file_url = ?, thumb_url = ? WHERE id = ?"));
    query.addBindValue(url);
    query.addBindValue(url);
    query.addBindValue(id.toInt());
    return query.exec();
}

bool MaterialViewUtil::deletePicLocal(const QString &ids)
{
    const QList<int> list = idList(ids);
    // With no usable id there is nothing to delete, which counts as success; moveCatelogLocal()
    // reports the same input as a failure. The early return also avoids an empty IN list.
    if (list.isEmpty())
        return true;
    QSqlQuery query = VDataBase::getInstance()->getQuery();
    query.prepare(QStringLiteral("DELETE FROM bom WHERE id IN (%1)").arg(placeholders(list.size())));
    for (int id : list)
        query.addBindValue(id);
    return query.exec();
}

bool MaterialViewUtil::moveCatelogLocal(const QString &ids, int cid)
{
    const QList<int> list = idList(ids);
    if (list.isEmpty())
        return false;
    QSqlQuery query = VDataBase::getInstance()->getQuery();
    query.prepare(QStringLiteral("UPDATE bom SET cid = ? WHERE id IN (%1)").arg(placeholders(list.size())));
    // Values are bound by position, so the catalogue goes first, as its mark stands in SET before
    // the id marks.
    query.addBindValue(cid);
    for (int id : list)
        query.addBindValue(id);
    return query.exec();
}

bool MaterialViewUtil::renameLocal(const QString &id, const QString &name)
{
    QSqlQuery query = VDataBase::getInstance()->getQuery();
    query.prepare(QStringLiteral("UPDATE bom SET name = ? WHERE id = ?"));
    query.addBindValue(name);
    query.addBindValue(id.toInt());
    return query.exec();
}

bool MaterialViewUtil::updateBomFamilyName(const QString &id, const QString &name)
{
    QSqlQuery query = VDataBase::getInstance()->getQuery();
    // The subselect finds the family through one member. For an unknown id it yields NULL, which
    // equals no fid, so no row changes and the call still returns true.
    query.prepare(QStringLiteral("UPDATE bom SET fname = ? WHERE fid = (SELECT fid FROM bom WHERE id = ?)"));
    query.addBindValue(name);
    query.addBindValue(id.toInt());
    return query.exec();
}

QString MaterialViewUtil::childCatelogIds(const QString &ids)
{
    // An empty text stays empty, which loadLocal() reads as no catalogue filter.
    if (ids.isEmpty())
        return ids;
    return CatalogueBranch::idText(QStringLiteral("bom_catelog"), idList(ids));
}

QVariantList MaterialViewUtil::loadLocal(const QString &cid, const QString &text)
{
    QVariantList records;
    const QList<int> catalogues = idList(childCatelogIds(cid));
    QSqlDatabase db = VDataBase::getInstance()->getDataBase();

    // The same WHERE text serves the list query and the label query, so columns carry the `bom.`
    // prefix to stay unambiguous once bom_info is joined. Catalogues 3, 4, 5 with the text "oak"
    // give "bom.cid IN (?,?,?) AND bom.name LIKE ?".
    QStringList conditions;
    if (!cid.isEmpty())
        conditions.append(QStringLiteral("bom.cid IN (%1)").arg(placeholders(catalogues.size())));
    if (!text.isEmpty())
        conditions.append(QStringLiteral("bom.name LIKE ?"));
    QString where;
    if (!conditions.isEmpty())
        where = QStringLiteral(" WHERE ") + conditions.join(QStringLiteral(" AND "));
    // Has to follow the order in which the conditions were appended, catalogues first and then the
    // text, under the same two tests. A new condition needs its binding at the same place here.
    auto bind = [&](QSqlQuery &query) {
        if (!cid.isEmpty()) {
            for (int id : catalogues)
                query.addBindValue(id);
        }
        if (!text.isEmpty())
            query.addBindValue(QLatin1Char('%') + text + QLatin1Char('%'));
    };

    QSqlQuery query(db);
    query.prepare(QStringLiteral("SELECT id, name, fid, fname, showPicCount, price, unit, thumb_url, file_url"
                                 " FROM bom") + where);
    bind(query);
    // A failed read returns an empty list, which the caller cannot tell from no match; the reason
    // appears only in the debug output.
    if (!query.exec()) {
        qDebug() << "material list:" << query.lastError().text();
        return records;
    }
    // Rows are collected first and completed with label names further down, once the labels have
    // been read.
    QList<QVariantMap> rows;
    while (query.next()) {
        QVariantMap record;
        record.insert(QStringLiteral("id"), query.value(0).toInt());
        record.insert(QStringLiteral("name"), query.value(1).toString());
        record.insert(QStringLiteral("fid"), query.value(2).toString());
        record.insert(QStringLiteral("fname"), query.value(3).toString());
        record.insert(QStringLiteral("showPicCount"), query.value(4).toString());
        QString price = query.value(5).toString();
        // A missing price is shown as "0", so the record does not carry an empty price text.
        if (price.isEmpty())
            price = QStringLiteral("0");
        record.insert(QStringLiteral("price"), price);
        record.insert(QStringLiteral("unit"), query.value(6).toString());
        record.insert(QStringLiteral("thumb_url"), query.value(7).toString());
        record.insert(QStringLiteral("file_url"), query.value(8).toString());
        rows.append(record);
    }

    // The labels of all these materials in two reads rather than two per
    // material: a catalogue holds thousands of them.
    QHash<int, QList<int>> labelIds;
    QSqlQuery links(db);
    links.prepare(QStringLiteral("SELECT bom_info.bom_id, bom_info.label_id FROM bom_info"
                                 " JOIN bom ON bom.id = bom_info.bom_id")
                  + where + QStringLiteral(" ORDER BY bom_info.id"));
    bind(links);
    // If this read fails the materials are still returned, with an empty label_name.
    if (links.exec()) {
        while (links.next()) {
            bool ok = false;
            const int label = links.value(1).toInt(&ok);
            if (ok)
                labelIds[links.value(0).toInt()].append(label);
        }
    }
    QMap<int, QString> labelNames;
    // The label table is read only when at least one material has a label.
    if (!labelIds.isEmpty()) {
        QSqlQuery names(db);
        if (names.exec(QStringLiteral("SELECT id, name FROM label"))) {
            while (names.next())
                labelNames.insert(names.value(0).toInt(), names.value(1).toString());
        }
    }
    // Walking the names instead of the links sorts by label id, drops duplicates and skips links
    // to labels that no longer exist. Links 5, 2, 5 with the labels 2 "red" and 5 "matt" give
    // "red,matt".
    for (QVariantMap &record : rows) {
        const QList<int> ids = labelIds.value(record.value(QStringLiteral("id")).toInt());
        QStringList found;
        // the names come in the label table's order, each label once
        for (auto it = labelNames.cbegin(); it != labelNames.cend(); ++it) {
            if (ids.contains(it.key()))
                found.append(it.value());
        }
        record.insert(QStringLiteral("label_name"), found.join(QLatin1Char(',')));
        records.append(record);
    }
    return records;
}

bool MaterialViewUtil::setColorByGroupLocal(const QString &ids, const QString &colorIds)
{
    if (colorIds.isEmpty())
        return false;
    // The first colour goes to color_id and the whole list to color_id_ex: "12,15" stores 12 and
    // "12,15".
    const QString firstColour = colorIds.split(QLatin1Char(',')).first();
    const QList<int> materials = idList(ids);
    if (materials.isEmpty())
        return false;
    QSqlDatabase db = VDataBase::getInstance()->getDataBase();

    // members per family, in row order
    QSqlQuery query(db);
    query.prepare(QStringLiteral("SELECT id, fid FROM bom WHERE id IN (%1)").arg(placeholders(materials.size())));
    for (int id : materials)
        query.addBindValue(id);
    if (!query.exec())
        return false;
    // Keyed by fid. A fid that is empty or no number converts to 0, so key 0 gathers the materials
    // without a family. Family members that are not in `ids` are not looked up and take no part.
    QMap<int, QList<int>> families;
    while (query.next())
        families[query.value(1).toInt()].append(query.value(0).toInt());

    // all the links of one choice or none of them
    db.transaction();
    bool ok = true;
    // A failure clears `ok` and nothing sets it again, so one failed statement ends the loop over
    // the families and leads to the rollback.
    auto run = [&](QSqlQuery &statement) {
        if (!statement.exec()) {
            qDebug() << "material group:" << statement.lastError().text();
            ok = false;
        }
    };
    for (auto family = families.cbegin(); family != families.cend() && ok; ++family) {
        if (family.key() != 0) {
            QStringList members;
            for (int id : family.value())
                members.append(QString::number(id));
            // Rows naming any of these members go first, so that a later materialLinkRow() finds
            // the new row and not an old one. They go whole, group_name included, so a name meant
            // to last is set after the colours. Members 4 and 6 with "12,15" end up as one row
            // ",4,6,4,6,", 12, "12,15".
            for (int id : family.value()) {
                QSqlQuery remove(db);
                remove.prepare(QStringLiteral("DELETE FROM bom_relationship WHERE bids LIKE ?"));
                remove.addBindValue(QStringLiteral("%,%1,%").arg(id));
                run(remove);
            }
            QSqlQuery insert(db);
            insert.prepare(QStringLiteral("INSERT INTO bom_relationship(bids, color_id, color_id_ex) VALUES (?, ?, ?)"));
            insert.addBindValue(groupBids(members));
            insert.addBindValue(firstColour);
            insert.addBindValue(colorIds);
            run(insert);
            continue;
        }
        // Materials without a family are not linked to each other. An existing row keeps its bids
        // and group_name and gets new colours; otherwise the material gets a row of its own, such
        // as ",7,7,7,7,".
        for (int id : family.value()) {
            const int row = materialLinkRow(db, id);
            QSqlQuery write(db);
            if (row > 0) {
                write.prepare(QStringLiteral("UPDATE bom_relationship SET color_id = ?, color_id_ex = ? WHERE id = ?"));
                write.addBindValue(firstColour);
                write.addBindValue(colorIds);
                write.addBindValue(row);
            } else {
                write.prepare(QStringLiteral("INSERT INTO bom_relationship(bids, color_id, color_id_ex) VALUES (?, ?, ?)"));
                write.addBindValue(groupBids({QString::number(id)}));
                write.addBindValue(firstColour);
                write.addBindValue(colorIds);
            }
            run(write);
        }
    }
    if (!ok) {
        // Undoes the deletions as well, so a failed choice leaves the former links in place.
        db.rollback();
        return false;
    }
    return db.commit();
}

bool MaterialViewUtil::setNameByGroupLocal(const QString &name, const QString &ids)
{
    QSqlDatabase db = VDataBase::getInstance()->getDataBase();
    db.transaction();
    bool ok = true;
    // Materials sharing a link row update that row once each with the same name: 4 and 6 both find
    // ",4,6,4,6,". The lookup runs inside the transaction, so a row inserted for an id is found
    // again if the id is repeated. Without any usable id nothing is written and the result is that
    // of the empty commit.
    for (int id : idList(ids)) {
        const int row = materialLinkRow(db, id);
        QSqlQuery write(db);
        if (row > 0) {
            write.prepare(QStringLiteral("UPDATE bom_relationship SET group_name = ? WHERE id = ?"));
            write.addBindValue(name);
            write.addBindValue(row);
        } else {
            write.prepare(QStringLiteral("INSERT INTO bom_relationship(bids, group_name) VALUES (?, ?)"));
            write.addBindValue(groupBids({QString::number(id)}));
            write.addBindValue(name);
        }
        if (!write.exec()) {
            qDebug() << "material group name:" << write.lastError().text();
            ok = false;
            break;
        }
    }
    if (!ok) {
        db.rollback();
        return false;
    }
    return db.commit();
}
