#ifndef SAMPLESERVICE_H
#define SAMPLESERVICE_H

#include "fakemakerservice.h"
#include "samplelibrary.h"
#include "samplerecords.h"

#include <QHash>
#include <QMutex>
#include <QVariantList>

#include <functional>
#include <type_traits>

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
// door and window designs, goods and their publishing, the products'
// shares, the orders' quotes, statuses, production and delivery, the order
// documents and the older cart's orders, people and payments, feedback,
// music, shares; the product manager's library work: descriptions, covers,
// new products, prices, catalogues, rooms, comments, grades, publishing)
// changes the lists (`SampleRecords`) the loads, lists and details read, as
// the maker's service would. A dealer the factory adds is an account that
// signs in; each account's brands are its own.
// Every command it knows stands in one table (`commands`); any other is
// logged by name and refused, so a screen that sends something new shows
// up in the log instead of quietly getting an empty list. A change whose
// effect no list of the sample shows is refused too ("no", logged as not
// kept), never answered as done; a fixed answer is a read.
// Runs on the fake service's thread; the kept lists guard themselves, and
// the mutex holds a change that reads and writes several of them whole.
class SampleService
{
public:
    using Request = VomixTest::FakeMakerService::Request;
    using Reply = VomixTest::FakeMakerService::Reply;

    // With `keptFolder`, the lists a run changes and the sessions signed in
    // are kept there across starts; what one answer changes is written
    // together.
    explicit SampleService(const SampleLibrary &library, const QString &keptFolder = QString());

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
    // Those answered with the same text whatever they carry: reads only, a
    // change is kept or refused.
    QStringList fixedAnswers() const;
    // The log line of a change the sample does not keep, and refuses.
    static QString notKeptLine(const QString &name);
    // For tests: cuts the writes of the kept folder where `gate` says
    // (`SampleRecords::setWriteGate`).
    void setWriteGate(SampleRecords::WriteGate gate);

private:
    // A row of the table; `fixed` when its answer does not depend on what
    // is sent or kept.
    struct Command
    {
        Command() = default;
        template <typename F,
                  typename = std::enable_if_t<std::is_invocable_r_v<Reply, F &, const Request &>
                                              && !std::is_same_v<std::decay_t<F>, Command>>>
        Command(F run)
            : run(std::move(run))
        {
        }
        std::function<Reply(const Request &)> run;
        bool fixed = false;
    };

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
    // What the factory does to an order group.
    void addKeptOrderCommands();
    // The dealer's order documents, the older cart's orders, its people and
    // its payments.
    void addKeptDealerOrderCommands();
    void addKeptScanOrderCommands();
    void addKeptFactoryGroupCommands();
    // The music, the feedback, the slideshow's shares and album copies.
    void addKeptMediaCommands();
    // The accessories, the store's goods, the intro pictures, the account's name.
    void addKeptStoreCommands();
    // The product manager's library writes: descriptions, covers, new
    // products, prices, catalogues, rooms, comments, uploads taken back,
    // grades and the library's publishing.
    void addKeptProductCommands();
    // Tables of the full load the sample starts empty, which a run fills.
    static QStringList extraFirstTables();
    // The wood order formats' editors: a product's format rows, its
    // pricing variables with their conditions and their order, its area
    // and money lines, each per dealer.
    void addKeptWoodFormatCommands();
    // A product's detail pictures and colour pictures, a room area's door
    // tiling and a dealer's phone pictures filed as logistics pictures.
    void addKeptDetailCommands();
    // The second load as the run has changed it.
    QVariantMap secondLoad() const;
    // A change the sample has no list to show: answered "no", logged.
    Command notKept(const QString &name);
    // Sets `values` on the factory's order lines `ids`, in their group and
    // their record; false, changing nothing, when one is no such line.
    bool changeOrderLinesLocked(const QStringList &ids, const QVariantMap &values);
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
    // The answer of `request`, its changes made (`answer` keeps them).
    Reply answerOf(const Request &request);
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
    // The sign-in account of a dealer the factory `factoryId` adds: the
    // sample dealer's, with the dealer's own id, user id, account, password
    // and the form's fields.
    QVariantMap dealerAccount(const QString &id, const QString &uid, const QString &user, const QString &password,
                              const QVariantMap &fields, const QString &factoryId) const;
    // Album covers as the signed-in account reads them: to a dealer its
    // factory's own albums are the factory's (owner 0), as the dealer's
    // album list takes them.
    QVariantList coversAsSeenBy(const Request &request, QVariantList covers) const;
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
    // The factory's groups, newest first, each {group, orders}.
    QVariantList factoryGroupsLocked() const;
    // A local order placed with the factory becomes a new group; its id.
    QString placeWithFactoryLocked(const QVariantMap &order);
    // The factory's steps of a line placed at `placedAt`, the progress
    // page's boxes: the first, 下单, done, the others to come.
    static QVariantList placedSteps(const QString &placedAt);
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
    // the lists a run changes: "first:<table>" and parts by name, and the
    // signed-in sessions ("sessions": id, user), which stay in the kept
    // folder and never reach an answer or the log
    SampleRecords m_records;
};

#endif // SAMPLESERVICE_H
