#ifndef SAMPLESERVICE_H
#define SAMPLESERVICE_H

#include "fakemakerservice.h"
#include "samplelibrary.h"
#include "samplerecords.h"

#include <QHash>
#include <QMutex>
#include <QVariantList>

#include <functional>

// Answers what the built screens send, from a sample library: sign-in, the
// dealer's rights, the library version and the full load, the shared lists,
// the product page's areas, materials, colours, details and descriptions,
// rooms and their areas, cases, albums, messages, the phone inbox, recent
// logins, the order centre's sales, measuring and factory orders (a placed
// order joins the factory's list), the order formats, the older order
// module's order groups with their lines and read marks, pictures by
// address, and the server time. What a screen creates, renames, moves or
// deletes (albums and their pages, cases, news, the company's information,
// brands, dealers, labels and categories, forum posts, users and groups,
// cloud folders and files, carousel entries, grid-bar styles and parts,
// door and window designs, goods) changes the lists the loads read, as the
// maker's service would, until the service stops.
// Every command it knows stands in one table (`commands`); any other is
// logged by name and refused, so a screen that sends something new shows
// up in the log instead of quietly getting an empty list.
// Runs on the fake service's thread; the state it keeps (sessions, read
// marks, the inbox, the orders, the order groups' status, the kept lists)
// is under a mutex.
class SampleService
{
public:
    using Request = VomixTest::FakeMakerService::Request;
    using Reply = VomixTest::FakeMakerService::Reply;

    explicit SampleService(const SampleLibrary &library);

    // Fills `reply` for `request`; always answers.
    bool answer(const Request &request, Reply &reply);

    // One line for the log: method, path and command or route, no values
    // (requests carry passwords).
    static QString describe(const Request &request);

    // The log line of a command the table does not hold.
    static QString unknownCommandLine(const QString &name);
    // Where such lines go (standard error unless set).
    void setLog(std::function<void(const QString &)> log);

    // The names of the commands the service answers.
    QStringList knownCommands() const;

private:
    using Command = std::function<Reply(const Request &)>;

    void addCommands();
    // The rows of the table whose writes the next load shows, by subject.
    void addKeptCommands();
    void addKeptAlbumCommands();
    void addKeptCaseCommands();
    void addKeptCompanyCommands();
    void addKeptDealerCommands();
    void addKeptLibraryCommands();
    void addKeptDesignCommands();
    // What the settings window saves: its switches, the announcement, the
    // watermark, the factory's QQ, the account's own details, the product
    // backgrounds, the welcome music and the products' corner marks.
    void addKeptSettingCommands();
    // A table of the full load as the run has changed it.
    QVariantList firstTable(const QString &name) const;
    // A part of the sample as the run has changed it.
    QVariant partOf(const QString &name) const;
    // The brands of an account, as its sign-in answers them.
    QString brandsOf(const QString &user) const;
    // The cloud drive's folders as the tree "getAllCatelog" answers.
    QVariantList cloudFolderTree(const QString &parent) const;
    bool cloudShareAnswer(const Request &request, Reply &reply);
    bool forumShareAnswer(const Request &request, Reply &reply);
    Reply login(const Request &request);
    Reply command(const QString &name, const Request &request);
    // Rows of a first-load table whose `key` is one of `ids`.
    QVariantList rowsWith(const QString &table, const QString &key, const QStringList &ids) const;
    Reply route(const QString &name, const Request &request);
    Reply picture(const QString &path, const QString &process);
    Reply userService(const Request &request);
    // Logs a path of a route service that no answer here knows, as an
    // unknown command is logged; the 404 it gets.
    Reply unknownRoute(const QString &path);
    QVariantMap sessionAccount(const Request &request) const;
    // The account with this user name as the run has kept it (its own
    // form's save changes it), or an empty map.
    QVariantMap accountByUser(const QString &user) const;
    QString rootOf(const Request &request) const;
    // The JSON object of a "data=" form body.
    static QVariantMap formJson(const Request &request);
    // The page "pageno" (from 1) of "pagesize" rows; all rows without a size.
    static QVariantList onePage(const QVariantList &rows, const QVariantMap &data);
    // The sales orders sent to measuring whose state is in "state".
    QVariantList measureOrders(const QVariantMap &data) const;
    Reply addOrder(const Request &request);
    // The path-style order service: local orders, their placing with the
    // factory and a group's detail. False when the route is none it knows.
    bool newOrderAnswer(const Request &request, Reply &reply);
    // An id above every local order's and factory group's (the detail
    // route takes either); under the mutex.
    int nextOrderIdLocked() const;
    // A local order placed with the factory becomes a new group; its id.
    QString placeWithFactoryLocked(const QVariantMap &order);
    QVariantMap localOrderFrom(const QVariantMap &data, const QString &id, QString &why);
    QVariantMap detailLine(const QVariantMap &line) const;
    bool orderGroupLines(const QString &id, QVariantList &lines) const;
    // The factory's groups whose code, dealer, customer, phone, address or
    // a line's name holds the keyword (all for an empty one).
    QVariantList orderGroupsMatching(const QString &keyword) const;
    static bool orderGroupMatches(const QVariantMap &entry, const QString &keyword);
    // The older order module's group with this id: {group, title, lines};
    // empty when the sample holds none.
    QVariantMap olderOrderGroup(const QString &gid) const;

    SampleLibrary m_library;
    QHash<QString, Command> m_commands;
    std::function<void(const QString &)> m_log;
    mutable QMutex m_mutex;
    QHash<QString, QString> m_sessions; // session id -> user
    QVariantList m_messages;
    QVariantList m_inbox;
    QVariantList m_consumerOrders; // sales orders to end customers
    QVariantList m_orderGroups;    // the factory's order groups, {group, orders}
    QVariantList m_orderRecords;   // the lines of the groups, as "get_order" answers
    QVariantList m_olderOrderGroups; // the older order module's groups, {group, title, lines}
    QVariantList m_localOrders;       // a dealer's local orders, each with its "orders" lines
    SampleRecords m_records;          // the lists a run changes: "first:<table>" and parts by name
    QVariantMap m_companySections;    // brand -> {information, photo, others}
    QHash<QString, QString> m_brands; // user -> the account's brands, comma-joined
};

#endif // SAMPLESERVICE_H
