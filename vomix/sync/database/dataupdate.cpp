/*
 * Loads a server's data set into the local library as one transaction. The data is set first, as a
 * map or as a reply set; doUpdate then stores the account row, runs the LoadStep list through
 * writeSteps, and commits it all or rolls it back. Settings found on the way wait in
 * m_pendingSettings until the commit has succeeded. Rows are written through StepWriter or, where
 * the reply's text can be used directly, through ReplyRowWriter. A stop request is noticed between
 * steps and, in most lists, between rows, and undoes the load as a failure does. The wood order
 * tables have a reload of their own, which reads only the map.
 */
#include "dataupdate.h"

#include "accountsdatabase.h"
#include "loadstep.h"
#include "localschema.h"
#include "money.h"
#include "passwordhash.h"
#include "replyrowwriter.h"

#include "vdatabase.h"
#include "vjson.h"
#include "vsetting.h"

#include <QDebug>
#include <QSqlError>
#include <QSqlQuery>

using Fendal::VDataBase;
using Fendal::VSetting;

namespace {

// The percentages in the order they are emitted, with m_progressIndex at the next one due. The
// final 100 is left to the end of doUpdate.
const int kProgress[] = { 2,  2,  5,  8,  10, 13, 16, 18, 21, 24, 27, 29, 32, 37, 40, 43, 45, 48, 51,
                          54, 56, 59, 62, 64, 67, 70, 72, 75, 78, 81, 83, 86, 89, 91, 94, 97, 100 };
const int kProgressCount = int(sizeof(kProgress) / sizeof(int));

QString settingText(const VSetting &settings, const char *key)
{
    return settings.value(QLatin1String(key)).toString();
}

// The rows a step left out, for the load's log: a product missing from the
// local library must be traceable to its row.
class RefusedRows
{
public:
    void add(const QVariantMap &row)
    {
        // The count goes on after the names stop: 23 refused rows are logged as 23, with the first
        // 20 named and ", ..." after them.
        if (m_count++ < kNamed)
            m_names.append(nameOf(row));
    }

    void report(const LoadStep &step) const
    {
        if (m_count == 0)
            return;
        QString names = m_names.join(QStringLiteral(", "));
        if (m_count > kNamed)
            names += QStringLiteral(", ...");
        qWarning().noquote() << QStringLiteral("DataUpdate: %1: %2 row(s) refused: %3")
                                        .arg(step.table.isEmpty() ? step.listKey : step.table)
                                        .arg(m_count)
                                        .arg(names);
    }

private:
    static constexpr int kNamed = 20;

    // the row's id, and its name where it has one
    static QString nameOf(const QVariantMap &row)
    {
        QString id = LoadStep::text(row.value(QStringLiteral("id")));
        if (id.isEmpty())
            id = QStringLiteral("(no id)");
        // Cut to 40 characters and freed of line breaks, so that a long or broken name cannot
        // spread over the log.
        const QString name = LoadStep::text(row.value(QStringLiteral("name"))).left(40).simplified();
        return name.isEmpty() ? id : id + QStringLiteral(" \"") + name + QLatin1Char('"');
    }

    int m_count = 0;
    QStringList m_names;
};

// The list "order_format" holds the rows of two tables: a field of a formula
// script's order form names its script, a format of the order composer has
// a name. Each table takes its own rows and passes over the other's, which
// are no refused rows; a row with both keys goes to both.
bool isSharedList(const LoadStep &step)
{
    return step.listKey == QLatin1String("order_format");
}

bool isOtherTablesRow(const LoadStep &step, const QVariantMap &row)
{
    const bool field = row.contains(QStringLiteral("script_id"));
    const bool format = row.contains(QStringLiteral("name"));
    // The order_format step passes over a row with only `name`, the other table's step a row with
    // only `script_id`. A row with neither key is passed over by neither step.
    return step.table == QLatin1String("order_format") ? format && !field : field && !format;
}

// Writes rows with a step's statement, prepared at the first row: a list
// that stays empty prepares nothing, as a table the database refuses.
class StepWriter
{
public:
    StepWriter(QSqlDatabase db, const LoadStep &step)
        : m_query(db), m_step(step)
    {
    }

    // False when the database failed.
    bool write(const QVariantMap &row)
    {
        if (m_state == Unprepared)
            m_state = m_step.prepare(m_query) ? Ready : Refused;
        // A statement that could not be prepared makes each row of the list a refused one, and the
        // load goes on unless the error is fatal. Nothing else runs on m_query in this state, so
        // the error tested is still that of the failed prepare.
        if (m_state == Refused) {
            m_refused.add(row);
            return !LoadStep::isFatal(m_query);
        }
        // A rejected row is only noted for the log and the list continues; a failed one makes the
        // caller give up the whole load.
        switch (m_step.write(m_query, row)) {
        case LoadStep::Stored:
            break;
        case LoadStep::Rejected:
            m_refused.add(row);
            break;
        case LoadStep::Failed:
            qWarning() << "DataUpdate: writing" << m_step.table << "failed:" << m_query.lastError().text();
            return false;
        }
        return true;
    }

    void report() const { m_refused.report(m_step); }

private:
    enum State { Unprepared, Ready, Refused };
    QSqlQuery m_query;
    // Held by reference, so the step must outlive the writer.
    const LoadStep &m_step;
    State m_state = Unprepared;
    RefusedRows m_refused;
};

} // namespace

DataUpdate::DataUpdate(QObject *parent)
    : QObject(parent)
{
    // Qt needs the type registered under this name to carry it through a queued connection, as
    // between threads.
    qRegisterMetaType<QList<int>>("QList<int>");
}

DataUpdate::~DataUpdate() = default;

// The map and the reply set replace each other: the setter of one empties the other, and
// m_fromReplies tells the readers below which of them to use.
void DataUpdate::setData(const QVariantMap &data)
{
    m_data = data;
    m_replies = ReplySet();
    m_fromReplies = false;
}

void DataUpdate::setReply(const QByteArray &utf8)
{
    setReplies(ReplySet(utf8));
}

void DataUpdate::setReplies(const ReplySet &replies)
{
    m_data.clear();
    m_replies = replies;
    m_fromReplies = true;
}

QVariant DataUpdate::member(const QString &key) const
{
    return m_fromReplies ? m_replies.value(key) : m_data.value(key);
}

// Passes the rows to `visit` in turn until it returns false, which is then the result here too. In
// the map, a key that is missing or holds no list counts as an empty list and gives true.
bool DataUpdate::forEachRow(const QString &key, const RowVisitor &visit) const
{
    if (m_fromReplies)
        return m_replies.forEach(key, visit);
    const QVariantList rows = m_data.value(key).toList();
    for (const QVariant &row : rows) {
        if (!visit(row))
            return false;
    }
    return true;
}

bool DataUpdate::hasCompleteSet() const
{
    return m_fromReplies ? isComplete(m_replies) : isComplete(m_data);
}

// To be set before doUpdate: with an empty hash the account's row is not saved.
void DataUpdate::setAccountPasswordHash(const QString &hash)
{
    m_accountPasswordHash = hash;
}

QList<int> DataUpdate::progressSequence()
{
    QList<int> values;
    for (int value : kProgress)
        values.append(value);
    return values;
}

// Complete means that `setting` is a map with at least one entry and that the `phone` map holds a
// non-empty `phone`. Otherwise doUpdate leaves the library alone, so a partial reply cannot
// replace it.
bool DataUpdate::isComplete(const QVariantMap &data)
{
    const QVariant setting = data.value(QStringLiteral("setting"));
    if (setting.userType() != QMetaType::QVariantMap || setting.toMap().isEmpty())
        return false;
    return !LoadStep::text(data.value(QStringLiteral("phone")).toMap().value(QStringLiteral("phone")))
                    .isEmpty();
}

bool DataUpdate::isComplete(const ReplySet &replies)
{
    // Only the two members that the check looks at are fetched, not the whole reply set.
    return replies.isValid() && isComplete(replies.members({ QStringLiteral("setting"), QStringLiteral("phone") }));
}

void DataUpdate::createSchema()
{
    QSqlDatabase db = VDataBase::getInstance()->getDataBase();
    db.transaction();
    LocalSchema::run(db);
    db.commit();
}

// Only asks for the stop: sBreakDown goes out at once, while a running load ends at its next
// stopped() check and rolls back after that.
void DataUpdate::doInterrupt()
{
    m_stop.store(true);
    emit sBreakDown();
}

void DataUpdate::emitProgress(int percent)
{
    // A percentage out of turn is logged but still emitted. The bound keeps the lookup inside the
    // array should there be more calls than entries.
    if (m_progressIndex < kProgressCount && kProgress[m_progressIndex] != percent)
        qWarning() << "DataUpdate: progress out of order" << percent;
    ++m_progressIndex;
    emit sReady(percent);
}

// Emits what is left of the sequence before 100.
void DataUpdate::finishProgress()
{
    // emitProgress advances the index, which ends this loop just before the last entry. After an
    // early failure the remaining percentages therefore follow in one burst.
    while (m_progressIndex < kProgressCount - 1)
        emitProgress(kProgress[m_progressIndex]);
}

// Queues a setting instead of writing it, so that the settings file does not describe a library
// that was rolled back. A key may be queued more than once; the entries keep their order.
void DataUpdate::setLater(const QString &key, const QVariant &value)
{
    m_pendingSettings.append(qMakePair(key, value));
}

void DataUpdate::doUpdate()
{
    m_pendingSettings.clear();
    m_progressIndex = 0;
    emitProgress(2);

    const VSetting settings;
    const QString telephone = settingText(settings, "telephone");
    const QString nickname = settingText(settings, "nickname");
    const QString factoryUid = settingText(settings, "factory_uid");
    const QString userType = settingText(settings, "user_type");
    const QString dbName =
            LoadStep::text(member(QStringLiteral("phone")).toMap().value(QStringLiteral("phone")));

    const QVariantMap setting = member(QStringLiteral("setting")).toMap();
    QString labelDisplay = LoadStep::text(setting.value(QStringLiteral("label_display")));
    if (labelDisplay.isEmpty())
        labelDisplay = QStringLiteral("0");
    setLater(QStringLiteral("label_display"), labelDisplay);
    setLater(QStringLiteral("generate_color"), LoadStep::text(setting.value(QStringLiteral("generate_color"))));

    const bool complete = hasCompleteSet();

    QSqlDatabase users = VDataBase::getInstance()->getUserDataBase();
    AccountsDataBase::createUserTable(users);
    AccountsDataBase::hashClearPasswords(users);
    // This row goes to the accounts database, outside the library's transaction, so it stays
    // stored even when the load below fails or is stopped.
    if (complete && !m_accountPasswordHash.isEmpty()) {
        AccountsDataBase::User user;
        user.phone = telephone;
        user.password = m_accountPasswordHash;
        user.name = nickname;
        user.dbName = dbName;
        user.userType = userType;
        user.factoryUid = factoryUid;
        user.labelDisplay = labelDisplay;
        user.accountId = settingText(settings, "id");
        user.userId = settingText(settings, "uid");
        user.clientId = settingText(settings, "client_id");
        user.factoryId = settingText(settings, "factory_id");
        user.brand = settingText(settings, "brand");
        AccountsDataBase::saveUser(users, user);
    }
    AccountsDataBase::createUserInfoTable(users);
    // The rates come from the accounts database, so they are sent before the library is touched
    // and also when the data set is incomplete.
    emit sInitData(AccountsDataBase::rates(users, telephone));

    Result result = Result::Failed;
    if (!complete) {
        qWarning() << "DataUpdate: the data set is incomplete, the local library is kept";
    } else {
        QSqlDatabase db = VDataBase::getInstance()->getDataBase();
        if (db.isOpen() && db.transaction()) {
            // Run inside the transaction, so that a rollback takes back its changes to the tables
            // together with the rows.
            LocalSchema::run(db);
            result = writeSteps(db);
            // A failed commit is turned into Failed, so that the rollback below runs for it as it
            // does for a stopped load.
            if (result == Result::Done && !db.commit()) {
                qWarning() << "DataUpdate: commit failed, the local library is kept";
                result = Result::Failed;
            }
            if (result != Result::Done)
                db.rollback();
        } else {
            qWarning() << "DataUpdate: the data database cannot be written";
        }
    }

    // one write of the settings file for them all: each write syncs it
    if (result == Result::Done)
        VSetting().setValues(m_pendingSettings);
    m_pendingSettings.clear();

    // The end is the same for each outcome: the rest of the progress, then sDataBaseDone, then
    // 100. sLoadFailed comes in between only for a failure; a stopped load does not emit it.
    finishProgress();
    if (result == Result::Failed)
        emit sLoadFailed();
    emit sDataBaseDone();
    emitProgress(100);
}

// Runs the steps in the order of LoadStep::all(). The first result other than Done is returned at
// once, and doUpdate then rolls back what the earlier steps wrote.
DataUpdate::Result DataUpdate::writeSteps(QSqlDatabase db)
{
    for (const LoadStep &step : LoadStep::all()) {
        if (stopped())
            return Result::Stopped;
        Result result = Result::Done;
        QVariantMap setting;
        switch (step.special) {
        case LoadStep::Rows:
            result = writeMember(db, step);
            break;
        case LoadStep::LibraryPriority:
            // Numbers the libraries as the steps before it left them. It returns no result, so
            // trouble here does not end the load.
            writeLibraryPriorities(db);
            break;
        case LoadStep::SystemSetting:
            // The single map is written as a list of one row. It is declared outside the switch
            // because the settings queued after this step's progress are read from it too.
            setting = member(step.listKey).toMap();
            result = writeList(db, step, QVariantList { setting });
            break;
        case LoadStep::NothingStored:
            // colour grade prices: no table holds them, nothing reads them
            break;
        case LoadStep::ColorSalePrice:
            // The row is rebuilt from these four members, so anything else the server sends in it
            // is dropped. An id that is no number becomes 0.
            result = writeMember(db, step, true, [](QVariantMap &row) {
                QVariantMap out;
                out.insert(QStringLiteral("id"), row.value(QStringLiteral("id")).toLongLong());
                out.insert(QStringLiteral("pid"), row.value(QStringLiteral("pid")).toLongLong());
                out.insert(QStringLiteral("client_id"), row.value(QStringLiteral("client_id")).toLongLong());
                // the exact amount to the cent; text that is no amount is no
                // price (NULL), as a product without a price is, never 0
                bool priced = false;
                const qint64 salePrice = Money::fromVariant(row.value(QStringLiteral("sale_price")), Money::Cents, &priced);
                out.insert(QStringLiteral("sale_price"), priced ? QVariant(Money::shortText(salePrice)) : QVariant());
                row = out;
            });
            break;
        case LoadStep::PricePassword: {
            const QString clientId = VSetting().value(QStringLiteral("client_id")).toString();
            QString pricePassword;
            // This step writes no table. The visitor goes through the whole list, so of several
            // "price" rows for this client the last one counts, and with none the text stays
            // empty.
            forEachRow(step.listKey, [&](const QVariant &item) {
                const QVariantMap row = item.toMap();
                if (LoadStep::text(row.value(QStringLiteral("type"))) == QLatin1String("price")
                    && LoadStep::text(row.value(QStringLiteral("cid"))) == clientId)
                    pricePassword = LoadStep::text(row.value(QStringLiteral("password")));
                return true;
            });
            // kept only as a hash: screens check a typed password against it
            setLater(QStringLiteral("price_password"), PasswordHash::ensureHashed(pricePassword));
            break;
        }
        case LoadStep::Watermark: {
            QVariant last = QString();
            // the settings page and the product views share this map: its
            // texts stay texts and its position and transparency integers,
            // whatever the server's JSON made of them
            result = writeMember(db, step, true, [&last](QVariantMap &row) {
                // The changes are made on a copy: the row written to the table keeps the server's
                // own types, and only the map for the settings is converted. With several rows the
                // last one is kept, with none an empty text.
                QVariantMap mark = row;
                for (const char *key : { "content", "type", "using", "font_family", "font_size", "font_color" }) {
                    const QString name = QLatin1String(key);
                    if (mark.contains(name))
                        mark.insert(name, LoadStep::text(mark.value(name)));
                }
                for (const char *key : { "located", "transparent" }) {
                    const QString name = QLatin1String(key);
                    if (mark.contains(name))
                        mark.insert(name, mark.value(name).toInt());
                }
                last = mark;
            });
            setLater(QStringLiteral("watermark"), last);
            break;
        }
        case LoadStep::OrderSetting: {
            const VSetting settings;
            const int userType = settings.value(QStringLiteral("user_type")).toInt();
            const QString clientId = settings.value(QStringLiteral("client_id")).toString();
            QString orderType = QStringLiteral("alum");
            // The filter only looks at the rows: "alum" stays unless the user type is 1 and a row
            // named "order_type" carries this client's id. The stop flag is not read inside this
            // list, so a stop takes effect after it.
            result = writeMember(db, step, false, [&](QVariantMap &row) {
                if (userType == 1 && LoadStep::text(row.value(QStringLiteral("cid"))) == clientId
                    && LoadStep::text(row.value(QStringLiteral("name"))) == QLatin1String("order_type"))
                    orderType = LoadStep::text(row.value(QStringLiteral("value")));
            });
            setLater(QStringLiteral("order_type"), orderType);
            break;
        }
        }
        if (result != Result::Done)
            return result;
        // Reached only when the step is done, so a percentage is not shown for a step that failed
        // or was stopped.
        if (step.progress > 0)
            emitProgress(step.progress);
        if (step.special == LoadStep::SystemSetting) {
            for (const char *key : { "factory_qq", "generate_color", "label_display", "client_upload",
                                     "picture_handle", "set_price_each_client" }) {
                const QString name = QLatin1String(key);
                setLater(name, LoadStep::text(setting.value(name)));
            }
        }
    }
    // Catches a stop that arrived during the last step, which would otherwise still be committed.
    return stopped() ? Result::Stopped : Result::Done;
}

// For rows that are already at hand as a list. With readStopFlag false it runs to the end or to a
// failure, as the wood order reload expects, which handles no Stopped result.
DataUpdate::Result DataUpdate::writeList(QSqlDatabase db, const LoadStep &step, const QVariantList &rows,
                                         bool readStopFlag)
{
    StepWriter writer(db, step);
    for (const QVariant &row : rows) {
        if (readStopFlag && stopped())
            return Result::Stopped;
        if (!writer.write(row.toMap()))
            return Result::Failed;
    }
    // Reached only after the last row: a list that was stopped or failed does not log its refused
    // rows.
    writer.report();
    return Result::Done;
}

DataUpdate::Result DataUpdate::writeMember(QSqlDatabase db, const LoadStep &step, bool readStopFlag,
                                           const RowFilter &filter)
{
    const bool sharedList = isSharedList(step);
    // The direct way from the reply's text has no parsed row to offer, so a step with a filter or
    // the shared list must take the slower way below, as must a step that ReplyRowWriter cannot
    // write.
    if (m_fromReplies && !filter && !sharedList && ReplyRowWriter::canWrite(db, step))
        return writeReplyRows(db, step, readStopFlag);
    StepWriter writer(db, step);
    // The visitor can only answer true or false, so the reason for ending the walk is kept here
    // for the return value.
    Result result = Result::Done;
    forEachRow(step.listKey, [&](const QVariant &item) {
        if (readStopFlag && stopped()) {
            result = Result::Stopped;
            return false;
        }
        QVariantMap row = item.toMap();
        if (sharedList && isOtherTablesRow(step, row))
            return true;
        // Runs before the write, so what it changes in `row` is what gets stored; `row` is a copy
        // and the source keeps its data.
        if (filter)
            filter(row);
        if (!writer.write(row)) {
            result = Result::Failed;
            return false;
        }
        return true;
    });
    if (result == Result::Done)
        writer.report();
    return result;
}

// The rows straight from the reply's text: only a row in a form the row
// writer leaves alone goes through the JSON reader.
DataUpdate::Result DataUpdate::writeReplyRows(QSqlDatabase db, const LoadStep &step, bool readStopFlag)
{
    // Declared before the writer, whose callback refers to it.
    RefusedRows refused;
    // rare: read again rather than kept for every row
    ReplyRowWriter writer(db, step, [&refused](const char *begin, const char *end) {
        bool ok = false;
        refused.add(parse(QString::fromUtf8(begin, int(end - begin)), ok).toMap());
    });
    // a long list is read on another thread: the reply set is read from any
    const ReplySet &replies = m_replies;
    const QString &key = step.listKey;
    // writeAll gets the source of the row texts, their number and the stop test, which stays false
    // when readStopFlag is off.
    const ReplyRowWriter::Result result = writer.writeAll(
            [&replies, &key](const ReplyRowWriter::RowVisitor &visit) { return replies.forEachText(key, visit); },
            replies.count(key), [this, readStopFlag] { return readStopFlag && stopped(); });
    if (result == ReplyRowWriter::Stopped)
        return Result::Stopped;
    if (result == ReplyRowWriter::Failed) {
        qWarning() << "DataUpdate: writing" << step.table << "failed:" << writer.lastError();
        return Result::Failed;
    }
    refused.report(step);
    return Result::Done;
}

// Gives a priority to each library without one, in the order of their ids, counting on from the
// number of libraries that have one. With three numbered and ids 7 and 9 unnumbered, 7 gets 4 and
// 9 gets 5.
void DataUpdate::writeLibraryPriorities(QSqlDatabase db)
{
    QSqlQuery query(db);
    QList<qlonglong> unnumbered;
    if (query.exec(QStringLiteral("SELECT id FROM library WHERE priority IS NULL ORDER BY id ASC"))) {
        while (query.next())
            unnumbered.append(query.value(0).toLongLong());
    }
    if (unnumbered.isEmpty())
        return;
    qlonglong numbered = 0;
    if (query.exec(QStringLiteral("SELECT COUNT(*) FROM library WHERE priority IS NOT NULL")) && query.next())
        numbered = query.value(0).toLongLong();
    QSqlQuery update(db);
    update.prepare(QStringLiteral("UPDATE library SET priority = ? WHERE id = ?"));
    for (qlonglong id : qAsConst(unnumbered)) {
        update.bindValue(0, ++numbered);
        update.bindValue(1, id);
        update.exec();
    }
}

// Reads only m_data, so the reply must have been given through setData; after setReplies the map
// is empty and the first check returns false.
bool DataUpdate::doReloadOrderData()
{
    static const char *const kWoodTables[] = { "order_format_wood", "script_var_wood",
                                               "script_var_item_wood", "script_money_wood",
                                               "script_area_wood" };
    // All five lists are checked before the database is touched, since their tables are emptied
    // further down. An empty list passes the check and leaves its table empty.
    for (const char *key : kWoodTables) {
        if (m_data.value(QLatin1String(key)).userType() != QMetaType::QVariantList) {
            qWarning() << "DataUpdate: the wood order reply lacks" << key << ", nothing is replaced";
            return false;
        }
    }
    QSqlDatabase db = VDataBase::getInstance()->getDataBase();
    if (!db.isOpen() || !db.transaction())
        return false;
    // The last two tables are only created here, not emptied or filled.
    for (const char *name : { "order_format_wood", "script_money_wood", "script_var_wood",
                              "script_var_item_wood", "script_area_wood", "company_information_other",
                              "advertisement" }) {
        if (const LocalSchema::Table *table = LocalSchema::table(QLatin1String(name)))
            LocalSchema::create(db, *table);
    }
    // Emptied in the same transaction that fills them, so the old rows come back if a write or the
    // commit fails.
    for (const char *name : kWoodTables)
        LocalSchema::emptyAll(db, QLatin1String(name));
    for (const char *name : kWoodTables) {
        const LoadStep *step = LoadStep::forTable(QLatin1String(name));
        if (!step)
            continue;
        // Refused rows do not count as a failure: they are logged and the reload goes on.
        if (writeList(db, *step, m_data.value(step->listKey).toList(), false) == Result::Failed) {
            db.rollback();
            return false;
        }
    }
    if (!db.commit()) {
        db.rollback();
        return false;
    }
    return true;
}
