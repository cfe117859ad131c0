/*
 * Follows a crash from the fault to the mail that reports it. Helper processes are made to fault
 * for real, and their exit state and the dump they leave are checked. The report dialog and the
 * mailer then send to a small SMTP server inside the test, and the received message is taken apart
 * again down to its attachments. The server runs on its own thread because sending blocks the
 * caller, and it stores a mail before confirming it, so a test can look at the result as soon as
 * sending returns. Its mail list grows over the whole run, hence the counts taken beforehand.
 */
#include "crashfilter.h"
#include "crashmailer.h"
#include "crashmailsettings.h"
#include "dialoganswerer.h"
#include "fakemakerservice.h"
#include "testmain.h"
#include "vomixcrashrpt.h"
#include "vsetting.h"

#include <QDir>
#include <QLabel>
#include <QMutex>
#include <QProcess>
#include <QPushButton>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTextEdit>
#include <QThread>

#include <signal.h>

using VomixTest::DialogAnswerer;

namespace {

// An SMTP server on 127.0.0.1 that takes every mail and keeps what it was
// told. It runs on a thread of its own: the crash mail blocks the sending
// thread until the server has answered.
class FakeSmtpServer : public QObject
{
    Q_OBJECT

public:
    // One received mail. The fields fill up as the commands arrive, and the mail is published only
    // when its data is complete.
    struct Mail
    {
        QByteArray auth; // decoded AUTH PLAIN answer
        QByteArray from;
        QList<QByteArray> recipients;
        // Headers and body as one block, with the dots doubled for transport undone and the last
        // line end kept.
        QByteArray data;
    };

    // The thread has to be running before the blocking call, which would otherwise wait forever.
    // The server itself is created by that call, so that it belongs to the thread that handles its
    // sockets.
    FakeSmtpServer()
    {
        m_thread.start();
        moveToThread(&m_thread);
        QMetaObject::invokeMethod(this, &FakeSmtpServer::startListening, Qt::BlockingQueuedConnection);
    }
    // The server is deleted on its own thread, and the blocking call makes sure that this is done
    // before the event loop is told to quit. Waiting for the thread comes last, as its object is a
    // member and goes away next.
    ~FakeSmtpServer() override
    {
        QMetaObject::invokeMethod(this, [this]() { delete m_server; m_server = nullptr; },
                                  Qt::BlockingQueuedConnection);
        m_thread.quit();
        m_thread.wait();
    }

    // Needs no lock: the port is written once, before the constructor returns.
    quint16 port() const { return m_port; }
    // Works on logins still to come; the flag is read anew for each line received.
    void setRejectAuth(bool reject) { QMutexLocker lock(&m_mutex); m_rejectAuth = reject; }
    // Hands out a copy made under the lock, so a test can go through it while the server thread
    // adds more.
    QList<Mail> mails() const { QMutexLocker lock(&m_mutex); return m_mails; }
    QList<QByteArray> commands() const { QMutexLocker lock(&m_mutex); return m_commands; }

private:
    // State of one connection, used on the server thread only and therefore not locked.
    struct Session
    {
        // Received bytes that do not yet form a full command or mail.
        QByteArray buffer;
        bool inData = false;
        // Set after a bare AUTH PLAIN: the next line is the login answer, whatever it looks like.
        bool awaitingAuth = false;
        Mail mail;
    };

    void startListening()
    {
        m_server = new QTcpServer;
        // Port 0 lets the system choose a free one, so parallel runs do not collide; the number is
        // read back below.
        m_server->listen(QHostAddress::LocalHost, 0);
        m_port = m_server->serverPort();
        connect(m_server, &QTcpServer::newConnection, this, [this]() {
            // One signal can stand for several waiting connections, so they are taken until none
            // is left.
            while (QTcpSocket *socket = m_server->nextPendingConnection()) {
                m_sessions.insert(socket, Session());
                connect(socket, &QTcpSocket::readyRead, this, [this, socket]() { read(socket); });
                connect(socket, &QTcpSocket::disconnected, this, [this, socket]() {
                    // The session goes at once, but the socket only later, because this runs
                    // inside one of its own signals.
                    m_sessions.remove(socket);
                    socket->deleteLater();
                });
                // In SMTP the server speaks first; the client sends nothing until it has this
                // greeting.
                socket->write("220 fake ESMTP ready\r\n");
            }
        });
    }

    void read(QTcpSocket *socket)
    {
        Session &session = m_sessions[socket];
        session.buffer += socket->readAll();
        // TCP keeps no message borders: one read may bring half a line or several commands. The
        // loop handles all that is complete and returns when the rest has to wait for more bytes.
        for (;;) {
            if (session.inData) {
                // In data mode the text ends at a line with a single dot. For "Hi" followed by
                // that line, end is 2: the first 4 bytes, "Hi" with its line end, are kept, and 7
                // are taken from the buffer.
                const int end = session.buffer.indexOf("\r\n.\r\n");
                if (end < 0)
                    return;
                QByteArray data = session.buffer.left(end + 2);
                session.buffer.remove(0, end + 5);
                // A sender doubles a dot at the start of a line so that it cannot be taken for the
                // end mark; the extra one is removed here.
                data.replace("\r\n..", "\r\n.");
                session.mail.data = data;
                session.inData = false;
                {
                    QMutexLocker lock(&m_mutex);
                    // Stored before the confirmation below is written. The sender waits for that
                    // reply, so mails() already holds the mail when sending returns, and the tests
                    // need no waiting.
                    m_mails << session.mail;
                }
                // A second mail on the same connection starts empty, without the login data, which
                // stays with the first.
                session.mail = Mail();
                socket->write("250 queued\r\n");
                continue;
            }
            const int end = session.buffer.indexOf("\r\n");
            if (end < 0)
                return;
            const QByteArray line = session.buffer.left(end);
            session.buffer.remove(0, end + 2);
            answer(socket, session, line);
        }
    }

    // Answers one command line, given without its line end. The reply codes decide what the client
    // does next, so a refused login shows in the commands that follow it.
    void answer(QTcpSocket *socket, Session &session, const QByteArray &line)
    {
        bool reject;
        {
            QMutexLocker lock(&m_mutex);
            // Logged exactly as received and before it is judged, so login lines and unknown
            // commands are in the list too.
            m_commands << line;
            reject = m_rejectAuth;
        }
        const QByteArray verb = line.split(' ').first().toUpper();
        // The login can come in one line or as a separate line after a 334 reply. The waiting flag
        // is tested first because such a line is bare base64 and matches no command. "AUTH PLAIN "
        // has 11 characters, hence mid(11).
        if (session.awaitingAuth || line.toUpper().startsWith("AUTH PLAIN ")) {
            const QByteArray encoded = session.awaitingAuth ? line : line.mid(11);
            session.awaitingAuth = false;
            session.mail.auth = QByteArray::fromBase64(encoded);
            socket->write(reject ? "535 5.7.8 authentication failed\r\n" : "235 2.7.0 accepted\r\n");
        } else if (line.toUpper() == "AUTH PLAIN") {
            session.awaitingAuth = true;
            socket->write("334 \r\n");
        } else if (verb == "EHLO") {
            // In a reply of several lines, a hyphen after the code says that more follow; the last
            // line has a space instead.
            socket->write("250-fake greets you\r\n250-AUTH PLAIN LOGIN\r\n250-8BITMIME\r\n250 OK\r\n");
        } else if (verb == "HELO") {
            socket->write("250 fake\r\n");
        } else if (line.toUpper().startsWith("MAIL FROM:")) {
            // Cuts off the 10 characters of the command and keeps the angle brackets, which the
            // tests expect to see.
            session.mail.from = line.mid(10).trimmed();
            socket->write("250 sender ok\r\n");
        } else if (line.toUpper().startsWith("RCPT TO:")) {
            session.mail.recipients << line.mid(8).trimmed();
            socket->write("250 recipient ok\r\n");
        } else if (verb == "DATA") {
            // From here on the bytes are mail text, until read() finds the end mark and clears the
            // flag.
            session.inData = true;
            socket->write("354 go ahead\r\n");
        } else if (verb == "QUIT") {
            socket->write("221 bye\r\n");
            // Qt closes the socket only after the pending reply has been written.
            socket->disconnectFromHost();
        } else {
            socket->write("502 not here\r\n");
        }
    }

    QThread m_thread;
    QTcpServer *m_server = nullptr;
    quint16 m_port = 0;
    QHash<QTcpSocket *, Session> m_sessions;
    // Guards the three members below, which both threads use; mutable so that the const getters
    // can lock it.
    mutable QMutex m_mutex;
    bool m_rejectAuth = false;
    QList<Mail> m_mails;
    QList<QByteArray> m_commands;
};

// One leaf of a MIME message: its headers (names in lower case, folded
// lines joined) and its body as sent.
struct MimePart
{
    // A header that occurs twice keeps its last value.
    QMap<QByteArray, QByteArray> headers;
    QByteArray body;

    // Returns a parameter such as charset from a header like: text/html; charset="UTF-8". The name
    // has to be given in lower case, as it is compared with a lowered copy; the value keeps its
    // case and loses its quotes. A missing header or parameter gives an empty result.
    QByteArray param(const QByteArray &header, const QByteArray &name) const
    {
        const QList<QByteArray> pieces = headers.value(header).split(';');
        for (const QByteArray &piece : pieces) {
            const QByteArray p = piece.trimmed();
            if (p.toLower().startsWith(name + "=")) {
                QByteArray value = p.mid(name.size() + 1);
                if (value.startsWith('"') && value.endsWith('"'))
                    value = value.mid(1, value.size() - 2);
                return value;
            }
        }
        return QByteArray();
    }
    QByteArray type() const { return headers.value("content-type").split(';').first().trimmed().toLower(); }
};

// Cuts at the first empty line. Without one, the whole text counts as headers and the body is
// empty.
MimePart splitPart(const QByteArray &text)
{
    MimePart part;
    int end = text.indexOf("\r\n\r\n");
    const QByteArray head = end < 0 ? text : text.left(end);
    part.body = end < 0 ? QByteArray() : text.mid(end + 4);
    QByteArray name;
    for (const QByteArray &line : head.split('\n')) {
        const QByteArray l = line.endsWith('\r') ? line.left(line.size() - 1) : line;
        // A line that starts with a space or tab continues the header before it, so it is appended
        // to the name seen last; ahead of any header it is ignored.
        if ((l.startsWith(' ') || l.startsWith('\t')) && !name.isEmpty()) {
            part.headers[name] += ' ' + l.trimmed();
        } else if (l.contains(':')) {
            name = l.left(l.indexOf(':')).trimmed().toLower();
            part.headers[name] = l.mid(l.indexOf(':') + 1).trimmed();
        }
    }
    return part;
}

// Every leaf part of a (possibly nested) multipart body, in order.
QList<MimePart> leafParts(const MimePart &part)
{
    // Ends the recursion: a part that is not a container is its own only leaf.
    if (!part.type().startsWith("multipart/"))
        return { part };
    const QByteArray boundary = "--" + part.param("content-type", "boundary");
    QList<MimePart> leaves;
    QList<QByteArray> chunks;
    // A delimiter includes the line end before it. Adding one in front lets a delimiter at the
    // very start of the body match the same search.
    QByteArray body = "\r\n" + part.body;
    int pos = body.indexOf("\r\n" + boundary);
    while (pos >= 0) {
        // The position just behind the delimiter. Two hyphens there mark the closing one, after
        // which nothing more is read.
        const int start = pos + 2 + boundary.size();
        if (body.mid(start, 2) == "--")
            break;
        const int next = body.indexOf("\r\n" + boundary, start);
        if (next < 0)
            break;
        // For delimiter --b and content X, pos is 0, start is 5 and next is 8: mid(7, 1) gives X.
        // The line end before the next delimiter is not part of the content.
        chunks << body.mid(start + 2, next - start - 2); // past the line end
        pos = next;
    }
    for (const QByteArray &chunk : chunks)
        leaves += leafParts(splitPart(chunk));
    return leaves;
}

// Decodes a value that is one base64 word in UTF-8: 10 characters of prefix and 2 of suffix are
// cut, 12 in all. Other values are taken as plain UTF-8.
QString decodeHeader(const QByteArray &value)
{
    if (value.startsWith("=?UTF-8?B?") && value.endsWith("?="))
        return QString::fromUtf8(QByteArray::fromBase64(value.mid(10, value.size() - 12)));
    return QString::fromUtf8(value);
}

// A missing or unreadable file gives empty bytes, so a dump that was not written shows up in the
// content checks that follow.
QByteArray fileBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Creates the folders on the way too, which the log files under Logs need.
void writeFile(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// Covers every byte value, 11 full rounds of 256 and 184 more, so zero bytes, line ends and dots
// all have to survive the mail's encoding.
QByteArray allBytes()
{
    QByteArray bytes;
    for (int i = 0; i < 3000; ++i)
        bytes += char(i % 256);
    return bytes;
}

} // namespace

// A fault in the program leaves a dump behind; the report dialog of the
// next start mails it, with the user's words and the crashed run's logs.
class TestCrashReport : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();

    // first: no mail has been sent in this process yet
    void mailClientWaitsForFirstMail();

    void faultLeavesDump_data();
    void faultLeavesDump();
    void secondCrashReplacesDump();

    void mailSettings_data();
    void mailSettings();
    void reportMail_data();
    void reportMail();
    void everyWayOfClosingSendsOneMail_data();
    void everyWayOfClosingSendsOneMail();
    void refusedConnectionFails();
    void rejectedLoginFailsWithoutPassword();

private:
    void pointMailAtServer();

    FakeSmtpServer *m_smtp = nullptr;
    QTemporaryDir *m_folder = nullptr;
};

// One server serves the whole run, so mails from earlier tests stay in its list and tests compare
// with a count taken beforehand.
void TestCrashReport::initTestCase()
{
    m_smtp = new FakeSmtpServer;
}

// Each test and data row gets an empty folder; deleting the old object removes the old folder with
// its files. The mail settings are removed as well, so a test that sends has to call
// pointMailAtServer() first.
void TestCrashReport::init()
{
    delete m_folder;
    m_folder = new QTemporaryDir;
    Fendal::VSetting settings;
    for (const char *key : { CrashMailSettings::HostKey, CrashMailSettings::PortKey, CrashMailSettings::UserKey,
                             CrashMailSettings::PasswordKey, CrashMailSettings::RecipientKey })
        settings.remove(key);
    m_smtp->setRejectAuth(false);
}

void TestCrashReport::pointMailAtServer()
{
    Fendal::VSetting settings;
    settings.setValue(CrashMailSettings::HostKey, "127.0.0.1");
    settings.setValue(CrashMailSettings::PortKey, QString::number(m_smtp->port()));
    settings.setValue(CrashMailSettings::UserKey, "sender@crash.test");
    settings.setValue(CrashMailSettings::PasswordKey, "s3cret-pw");
    settings.setValue(CrashMailSettings::RecipientKey, "inbox@crash.test");
}

// Every start of the program loads what the crash code links; the mail
// client and its TLS and login libraries only come with a mail to send.
void TestCrashReport::mailClientWaitsForFirstMail()
{
    // The maps file lists the libraries loaded into this process, so the name appears there once
    // the library is loaded.
    const auto curlMapped = [] {
        QFile maps(QStringLiteral("/proc/self/maps"));
        return maps.open(QIODevice::ReadOnly) && maps.readAll().contains("/libcurl");
    };
    // Without this check a missing maps file would look the same as a library that is not loaded.
    QVERIFY(QFile::exists(QStringLiteral("/proc/self/maps")));
    QVERIFY(!curlMapped());

    pointMailAtServer();
    const int before = m_smtp->mails().size();
    CrashMailer mailer(CrashMailSettings::fromSettings());
    QVERIFY2(mailer.send("<p>first</p>"), qPrintable(mailer.errorString()));
    QCOMPARE(m_smtp->mails().size(), before + 1);
    QVERIFY(curlMapped());
}

// The kinds are the words that the helper's crash mode understands; the numbers come from the
// platform's signal header.
void TestCrashReport::faultLeavesDump_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<int>("signal");
    QTest::addColumn<QString>("name");
    QTest::newRow("null pointer write") << "segv" << int(SIGSEGV) << "SIGSEGV";
    QTest::newRow("abort") << "abort" << int(SIGABRT) << "SIGABRT";
    QTest::newRow("division by zero") << "fpe" << int(SIGFPE) << "SIGFPE";
    QTest::newRow("illegal instruction") << "ill" << int(SIGILL) << "SIGILL";
    QTest::newRow("mapping past end of file") << "bus" << int(SIGBUS) << "SIGBUS";
}

void TestCrashReport::faultLeavesDump()
{
    QFETCH(QString, kind);
    QFETCH(int, signal);
    QFETCH(QString, name);
    const QString folder = m_folder->path();
    QVERIFY(!CrashFilter::reportPending(folder));

    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // The helper installs its filter on the program's data folder. This variable points that at
    // the test's folder, where the dump is then looked for.
    env.insert("VOMIX_HOME", folder);
    child.setProcessEnvironment(env);
    child.start(INSTANCE_PROBE, { "crash", kind });
    QVERIFY(child.waitForStarted());
    // Has to be read while the child is known to Qt as running; after the end it would be 0.
    const qint64 pid = child.processId();
    QVERIFY(child.waitForFinished(30000));
    const QByteArray out = child.readAllStandardOutput();
    // The first word proves that the filter was in place before the fault; the second is printed
    // only when the program got past it.
    QVERIFY2(out.contains("installed:1") && !out.contains("survived"), out.constData());
    // The process still ends by its signal, as it would have without us.
    QCOMPARE(child.exitStatus(), QProcess::CrashExit);
    // For a child ended by a signal, the exit code holds the signal's number.
    QCOMPARE(child.exitCode(), signal);

    const QString dump = QString::fromLatin1(fileBytes(CrashFilter::dumpPath(folder)));
    QVERIFY2(dump.contains(QString("signal: %1 (%2)\n").arg(signal).arg(name)), qPrintable(dump));
    QVERIFY2(dump.contains(QString("pid: %1\n").arg(pid)), qPrintable(dump));
    // The same number again, but in hexadecimal: signal 11 is expected as "b".
    QVERIFY2(dump.contains(QString("errCode: %1\n").arg(signal, 0, 16)), qPrintable(dump));
    const QString trace = dump.section("backtrace:\n", 1);
    QVERIFY2(trace.contains("instanceprobe"), qPrintable(dump));
    QVERIFY2(QString::fromLatin1(child.readAllStandardError()).contains(QString("errCode: %1").arg(signal, 0, 16)),
             "the fault is also written to the error stream");

    QVERIFY(CrashFilter::reportPending(folder));
    QCOMPARE(CrashFilter::crashedProcessId(folder), pid);
    // Takes away only the pending mark; the dump itself has to stay, as the last check shows.
    CrashFilter::clearPending(folder);
    QVERIFY(!CrashFilter::reportPending(folder));
    QVERIFY(QFile::exists(CrashFilter::dumpPath(folder)));
}

// Both children use the same folder, one after the other. A single heading and no trace of the
// first signal show that the file was replaced and not appended to.
void TestCrashReport::secondCrashReplacesDump()
{
    const QString folder = m_folder->path();
    for (const char *kind : { "segv", "abort" }) {
        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("VOMIX_HOME", folder);
        child.setProcessEnvironment(env);
        child.start(INSTANCE_PROBE, { "crash", kind });
        QVERIFY(child.waitForFinished(30000));
        QCOMPARE(child.exitStatus(), QProcess::CrashExit);
    }
    const QByteArray dump = fileBytes(CrashFilter::dumpPath(folder));
    QVERIFY(dump.contains("(SIGABRT)"));
    QVERIFY(!dump.contains("SIGSEGV"));
    QCOMPARE(dump.count("Vomix crash dump"), 1);
}

void TestCrashReport::mailSettings_data()
{
    QTest::addColumn<bool>("configured");
    QTest::newRow("built-in") << false;
    QTest::newRow("from the settings") << true;
}

void TestCrashReport::mailSettings()
{
    QFETCH(bool, configured);
    if (configured)
        pointMailAtServer();
    const CrashMailSettings mail = CrashMailSettings::fromSettings();
    QCOMPARE(mail.password, configured ? QString("s3cret-pw") : QString("plokijuhn947"));
    QCOMPARE(mail.port, configured ? QString::number(m_smtp->port()) : QString("25"));
    // Configured values are compared exactly, while the built-in host, user and recipient are
    // checked only for their form.
    if (configured) {
        QCOMPARE(mail.host, QString("127.0.0.1"));
        QCOMPARE(mail.user, QString("sender@crash.test"));
        QCOMPARE(mail.recipients, QStringList("inbox@crash.test"));
    } else {
        QVERIFY(!mail.host.isEmpty());
        QVERIFY(mail.user.contains('@'));
        QCOMPARE(mail.recipients.size(), 1);
    }
    // Holds in both cases: the sender is the login user, and nothing is attached until someone
    // adds it.
    QCOMPARE(mail.from, mail.user);
    QCOMPARE(mail.ssl, false);
    QCOMPARE(mail.subject, QString::fromUtf8("Vomix崩溃记录"));
    QVERIFY(mail.attachments.isEmpty());
}

void TestCrashReport::reportMail_data()
{
    QTest::addColumn<QStringList>("files");
    QTest::addColumn<QStringList>("attached");
    QTest::addColumn<QString>("description");
    // The last part of a log's name is a process id. This one matches the pid line of the dump
    // that reportMail() writes; the other is one higher and belongs to a different run.
    const QString ownLog = "Logs/INFO_Vomix.host.user.log.INFO.20261213-101010.4242";
    const QString otherLog = "Logs/INFO_Vomix.host.user.log.INFO.20261213-090000.4243";
    QTest::newRow("dump only") << QStringList{ "vomix.dmp" } << QStringList{ "vomix.dmp" }
                               << QString::fromUtf8("点了保存就关了");
    QTest::newRow("dump and symbols") << QStringList{ "vomix.dmp", "vomix.pdb" }
                                      << QStringList{ "vomix.dmp", "vomix.pdb" } << "it closed";
    QTest::newRow("logs of the crashed run only")
            << QStringList{ "vomix.dmp", ownLog, otherLog }
            << QStringList{ "vomix.dmp", QFileInfo(ownLog).fileName() } << "";
    // Even with nothing to attach, the user's words still have to go out.
    QTest::newRow("no files at all") << QStringList() << QStringList() << "nothing left";
}

void TestCrashReport::reportMail()
{
    QFETCH(QStringList, files);
    QFETCH(QStringList, attached);
    QFETCH(QString, description);
    pointMailAtServer();
    const QString folder = m_folder->path();
    QMap<QString, QByteArray> contents;
    for (const QString &file : files) {
        // The dump starts with readable lines, as its pid decides which logs are attached; the
        // binary bytes after them test the transport.
        QByteArray bytes = file == "vomix.dmp" ? QByteArray("Vomix crash dump\npid: 4242\n") + allBytes()
                                               : file.toUtf8() + allBytes();
        writeFile(folder + "/" + file, bytes);
        // Keyed by the bare file name, because the attachments carry no folder.
        contents.insert(QFileInfo(file).fileName(), bytes);
    }
    const int before = m_smtp->mails().size();

    auto *dialog = new VomixCrashRPT(folder);
    auto *edit = dialog->findChild<QTextEdit *>("textEdit");
    QVERIFY(edit);
    edit->setFocus();
    // Typed as one key event carrying the text: Chinese has no key codes.
    if (!description.isEmpty())
        QTest::sendKeyEvent(QTest::Click, edit, Qt::Key_unknown, description, Qt::NoModifier);
    // Taken now, because the editor is destroyed together with the dialog.
    const QString html = edit->toHtml();
    delete dialog; // the report goes out as the dialog goes

    QCOMPARE(m_smtp->mails().size(), before + 1);
    const FakeSmtpServer::Mail mail = m_smtp->mails().last();
    QVERIFY(m_smtp->commands().contains("EHLO localhost"));
    // A PLAIN login is an empty identity, the user and the password, divided by zero bytes: 1 + 17
    // + 1 + 9 = 28. The length is given because a zero byte would otherwise end the text at once.
    QCOMPARE(mail.auth, QByteArray("\0sender@crash.test\0s3cret-pw", 28));
    QCOMPARE(mail.from, QByteArray("<sender@crash.test>"));
    QCOMPARE(mail.recipients, QList<QByteArray>{ "<inbox@crash.test>" });

    const MimePart message = splitPart(mail.data);
    QCOMPARE(decodeHeader(message.headers.value("subject")), QString::fromUtf8("Vomix崩溃记录"));
    QVERIFY(message.headers.value("from").contains("<sender@crash.test>"));
    QVERIFY(message.headers.value("to").contains("<inbox@crash.test>"));
    QCOMPARE(message.type(), QByteArray("multipart/related"));

    const QList<MimePart> parts = leafParts(message);
    QVERIFY(!parts.isEmpty());
    QCOMPARE(parts.first().type(), QByteArray("text/html"));
    QCOMPARE(parts.first().param("content-type", "charset").toLower(), QByteArray("utf-8"));
    QCOMPARE(parts.first().headers.value("content-transfer-encoding"), QByteArray("8bit"));
    QByteArray sentHtml = parts.first().body;
    // Trimmed on both sides, as the transport may add line ends around the text.
    QCOMPARE(QString::fromUtf8(sentHtml).trimmed(), html.trimmed());
    if (!description.isEmpty())
        QVERIFY(QString::fromUtf8(sentHtml).contains(description));

    QStringList names;
    // Part 0 is the description, so the attachments start at 1.
    for (int i = 1; i < parts.size(); ++i) {
        const MimePart &part = parts.at(i);
        const QString name = QString::fromUtf8(part.param("content-disposition", "filename"));
        names << name;
        QVERIFY(part.headers.value("content-disposition").startsWith("attachment"));
        QCOMPARE(part.type(), QByteArray("application/octet-stream"));
        QCOMPARE(part.headers.value("content-transfer-encoding"), QByteArray("base64"));
        // Line breaks in the encoded text do no harm, since the decoder skips characters outside
        // the base64 alphabet.
        QCOMPARE(QByteArray::fromBase64(part.body), contents.value(name));
    }
    // Compares order and number too, so a log of another run would fail here.
    QCOMPARE(names, attached);
}

void TestCrashReport::everyWayOfClosingSendsOneMail_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("button") << "button";
    QTest::newRow("close box") << "close";
    QTest::newRow("escape") << "escape";
}

void TestCrashReport::everyWayOfClosingSendsOneMail()
{
    QFETCH(QString, how);
    pointMailAtServer();
    writeFile(m_folder->path() + "/vomix.dmp", "Vomix crash dump\n");
    const int before = m_smtp->mails().size();

    auto *dialog = new VomixCrashRPT(m_folder->path());
    QCOMPARE(dialog->findChild<QLabel *>("label")->text(), QString::fromUtf8("很抱歉，您的Vomix崩溃了"));
    QCOMPARE(dialog->findChild<QTextEdit *>("textEdit")->placeholderText(),
             QString::fromUtf8("请将你的描述写在这里，谢谢！"));
    auto *button = dialog->findChild<QPushButton *>("btnExit");
    QCOMPARE(button->text(), QString::fromUtf8("确定"));

    DialogAnswerer answerer;
    // Arranged before exec(), which blocks until the dialog is closed.
    answerer.answerNext([how, button](QWidget *shown) {
        if (how == "button")
            QTest::mouseClick(button, Qt::LeftButton);
        else if (how == "close")
            shown->close();
        else
            QTest::keyClick(shown, Qt::Key_Escape);
    });
    dialog->exec();
    // Nothing pending means that the dialog really appeared and was answered.
    QCOMPARE(answerer.pending(), 0);
    QVERIFY(!dialog->isVisible());
    // Closing alone sends nothing yet; the dialog's end does, once.
    QCOMPARE(m_smtp->mails().size(), before);
    // Sends by hand what the destructor would send. The count after the delete then proves that a
    // report already sent is not sent again.
    QVERIFY(dialog->sendCrashEmail());
    QCOMPARE(m_smtp->mails().size(), before + 1);
    delete dialog;
    QCOMPARE(m_smtp->mails().size(), before + 1);
    QVERIFY(m_smtp->mails().last().data.contains("filename=\"vomix.dmp\""));
}

void TestCrashReport::refusedConnectionFails()
{
    CrashMailSettings mail = CrashMailSettings::fromSettings();
    mail.host = "127.0.0.1";
    // Nothing listens on this port, so the connection is refused and does not time out.
    mail.port = QString::number(VomixTest::FakeMakerService::closedPort());
    CrashMailer mailer(mail);
    // a refusal ends the attempt at once, long before the connect limit
    mailer.setConnectTimeout(60000);
    QElapsedTimer clock;
    clock.start();
    QVERIFY(!mailer.send("<p>x</p>"));
    // Far below the 60 seconds allowed for connecting, so a pass cannot come from the limit
    // running out.
    QVERIFY(clock.elapsed() < 20000);
    QVERIFY(!mailer.errorString().isEmpty());
}

void TestCrashReport::rejectedLoginFailsWithoutPassword()
{
    pointMailAtServer();
    m_smtp->setRejectAuth(true);
    const int before = m_smtp->mails().size();
    CrashMailer mailer(CrashMailSettings::fromSettings());
    QVERIFY(!mailer.send("<p>x</p>"));
    QVERIFY(!mailer.errorString().isEmpty());
    // The error text may end up in front of a user or in a log, so it must not carry the password.
    QVERIFY(!mailer.errorString().contains("s3cret-pw"));
    QCOMPARE(m_smtp->mails().size(), before);
    // The client has to stop at the refused login and not go on to name a sender.
    QVERIFY(!m_smtp->commands().last().startsWith("MAIL FROM"));
}

VOMIX_TEST_MAIN(TestCrashReport)
#include "tst_crashreport.moc"
