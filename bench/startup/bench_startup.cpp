// Time from starting a program to its first window mapped on the screen,
// for the program against a bare Qt widgets program that shows one window.
// Both run under an Xvfb of the benchmark's own, one after the other in each
// round, each with an empty data folder and settings; the window is seen
// through X itself (a map of a top-level window), so nothing in the program
// is changed for the measure. When the window shows, the libraries the
// process has mapped are read from /proc/<pid>/maps, and their relocation
// entries counted from their ELF section headers: most of a start is the
// dynamic loader's work on them.
//   bench_startup [--rounds N] [--program PATH] [--bare PATH]
#include "ratioseries.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <X11/Xlib.h>

#include <elf.h>
#include <sys/select.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>

namespace {

// What a process had mapped when its window showed.
struct Mapped
{
    int objects = 0; // the program and its shared libraries
    qint64 relocations = 0;
    QStringList heavy; // of the families loaded on first use
};

// The relocation entries of an ELF file: the REL and RELA sections, the
// dynamic ones and the PLT's; -1 for a file that is no 64-bit ELF object.
qint64 relocationEntries(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    Elf64_Ehdr header;
    if (file.read(reinterpret_cast<char *>(&header), sizeof header) != qint64(sizeof header)
        || memcmp(header.e_ident, ELFMAG, SELFMAG) != 0 || header.e_ident[EI_CLASS] != ELFCLASS64
        || header.e_shentsize != sizeof(Elf64_Shdr))
        return -1;
    if (!file.seek(qint64(header.e_shoff)))
        return -1;
    const QByteArray table = file.read(qint64(header.e_shnum) * qint64(sizeof(Elf64_Shdr)));
    if (table.size() != int(header.e_shnum * sizeof(Elf64_Shdr)))
        return -1;
    qint64 entries = 0;
    for (int i = 0; i < header.e_shnum; ++i) {
        Elf64_Shdr section;
        memcpy(&section, table.constData() + i * sizeof(Elf64_Shdr), sizeof section);
        if ((section.sh_type == SHT_RELA || section.sh_type == SHT_REL) && section.sh_entsize > 0)
            entries += qint64(section.sh_size / section.sh_entsize);
    }
    return entries;
}

Mapped mappedBy(qint64 pid)
{
    Mapped mapped;
    QFile maps(QStringLiteral("/proc/%1/maps").arg(pid));
    if (!maps.open(QIODevice::ReadOnly))
        return mapped;
    QStringList files;
    for (const QByteArray &line : maps.readAll().split('\n')) {
        const int slash = line.indexOf('/');
        if (slash > 0)
            files << QString::fromLocal8Bit(line.mid(slash));
    }
    files.removeDuplicates();
    static const QStringList families { QStringLiteral("libopencv"), QStringLiteral("libQt5Multimedia"),
                                        QStringLiteral("libQt5Script"), QStringLiteral("libQt5PrintSupport"),
                                        QStringLiteral("libQt5WebEngine") };
    for (const QString &path : qAsConst(files)) {
        const qint64 entries = relocationEntries(path);
        if (entries < 0)
            continue;
        ++mapped.objects;
        mapped.relocations += entries;
        const QString name = QFileInfo(path).fileName();
        for (const QString &family : families) {
            if (name.startsWith(family))
                mapped.heavy << name;
        }
    }
    mapped.heavy.sort();
    return mapped;
}

struct DisplayCloser
{
    void operator()(Display *display) const { XCloseDisplay(display); }
};
using DisplayPtr = std::unique_ptr<Display, DisplayCloser>;

// An Xvfb on the first free display number from 90 on.
class Xvfb
{
public:
    ~Xvfb()
    {
        m_display.reset();
        if (m_process.state() != QProcess::NotRunning) {
            m_process.terminate();
            m_process.waitForFinished(5000);
        }
    }

    bool start()
    {
        for (int number = 90; number < 130; ++number) {
            if (QFileInfo::exists(QStringLiteral("/tmp/.X11-unix/X%1").arg(number))
                || QFileInfo::exists(QStringLiteral("/tmp/.X%1-lock").arg(number)))
                continue;
            m_name = QStringLiteral(":%1").arg(number);
            m_process.setProgram(QStringLiteral("Xvfb"));
            m_process.setArguments({ m_name, QStringLiteral("-screen"), QStringLiteral("0"),
                                     QStringLiteral("1920x1080x24"), QStringLiteral("-nolisten"),
                                     QStringLiteral("tcp") });
            m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
            m_process.start();
            if (!m_process.waitForStarted(5000))
                return false;
            QElapsedTimer waited;
            waited.start();
            while (waited.elapsed() < 10000 && m_process.state() == QProcess::Running) {
                m_display.reset(XOpenDisplay(m_name.toLatin1().constData()));
                if (m_display)
                    return true;
                m_process.waitForFinished(50); // gives Xvfb time to open its socket
            }
            m_process.kill();
            m_process.waitForFinished();
        }
        return false;
    }

    QString name() const { return m_name; }
    Display *display() const { return m_display.get(); }

private:
    QProcess m_process;
    QString m_name;
    DisplayPtr m_display;
};

// The sample library and the sample service, as scripts/run.sh starts them,
// so the sign-in window finds its server as a user's would.
class SampleService
{
public:
    ~SampleService()
    {
        if (m_process.state() != QProcess::NotRunning) {
            m_process.terminate();
            m_process.waitForFinished(5000);
        }
    }

    bool start(const QString &binFolder)
    {
        m_library = m_folder.path() + QStringLiteral("/library");
        if (QProcess::execute(binFolder + QStringLiteral("/samplelibrary"), { m_library }) != 0)
            return false;
        m_process.setProgram(binFolder + QStringLiteral("/samplemaker"));
        m_process.setArguments({ QStringLiteral("--port"), QStringLiteral("0"), QStringLiteral("--data"), m_library });
        m_process.setStandardErrorFile(QProcess::nullDevice());
        m_process.start();
        // the service announces its port on its first line: "PORT <n>"
        QElapsedTimer waited;
        waited.start();
        while (waited.elapsed() < 15000 && m_process.state() != QProcess::NotRunning) {
            if (m_process.canReadLine() || m_process.waitForReadyRead(200)) {
                const QByteArray line = m_process.readLine().trimmed();
                if (line.startsWith("PORT ")) {
                    m_port = line.mid(5).toInt();
                    return m_port > 0;
                }
            }
        }
        return false;
    }

    // A data folder and settings pointed at the service.
    bool prepare(const QString &home) const
    {
        const QString config = home + QStringLiteral("/config/zelkor");
        if (!QDir().mkpath(config))
            return false;
        QFile::copy(m_library + QStringLiteral("/config.conf"), home + QStringLiteral("/config.conf"));
        QFile settings(config + QStringLiteral("/vomix.conf"));
        if (!settings.open(QIODevice::WriteOnly))
            return false;
        const QByteArray host = "127.0.0.1:" + QByteArray::number(m_port);
        settings.write("[General]\ndeploy_api_host=" + host + "\ndeploy_second_server=" + host
                       + "\ndeploy_portal_host=" + host + "\ndeploy_network_check_host=localhost\n"
                       + "service_supporter_host=" + host + "\n");
        return true;
    }

private:
    QTemporaryDir m_folder;
    QString m_library;
    QProcess m_process;
    int m_port = 0;
};

// Milliseconds from the start of `program` to the first map of a top-level
// window on `display`, or -1 when none came within the limit.
double timeToFirstWindow(Display *display, const QString &displayName, const QString &program,
                         const SampleService &sample, Mapped *mapped = nullptr)
{
    QTemporaryDir home;
    if (!sample.prepare(home.path()))
        return -1;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("DISPLAY"), displayName);
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    environment.insert(QStringLiteral("VOMIX_HOME"), home.path());
    environment.insert(QStringLiteral("HOME"), home.path());
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home.path() + QStringLiteral("/config"));
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), home.path());
    QProcess process;
    process.setProcessEnvironment(environment);
    process.setProgram(program);
    process.setStandardOutputFile(QProcess::nullDevice());
    process.setStandardErrorFile(home.path() + QStringLiteral("/stderr.txt"));

    const Window root = DefaultRootWindow(display);
    XSelectInput(display, root, SubstructureNotifyMask);
    XSync(display, True); // drops what came before this start

    QElapsedTimer clock;
    clock.start();
    process.start();
    double shown = -1;
    const int fd = ConnectionNumber(display);
    while (shown < 0 && clock.elapsed() < 30000) {
        while (XPending(display)) {
            XEvent event;
            XNextEvent(display, &event);
            if (event.type == MapNotify && !event.xmap.override_redirect && event.xmap.event == root) {
                shown = clock.nsecsElapsed() / 1e6;
                break;
            }
        }
        if (shown >= 0)
            break;
        fd_set readable;
        FD_ZERO(&readable);
        FD_SET(fd, &readable);
        timeval limit { 0, 100000 };
        select(fd + 1, &readable, nullptr, nullptr, &limit);
        if (process.state() == QProcess::NotRunning && !XPending(display))
            break;
    }
    XSelectInput(display, root, NoEventMask);
    XSync(display, True);
    if (shown >= 0 && mapped)
        *mapped = mappedBy(process.processId());
    if (shown < 0) {
        QFile errors(home.path() + QStringLiteral("/stderr.txt"));
        errors.open(QIODevice::ReadOnly);
        std::fprintf(stderr, "%s showed no window; its last words:\n%s\n", qPrintable(program),
                     errors.readAll().right(2000).constData());
    }
    process.kill();
    process.waitForFinished(5000);
    return shown;
}

QString optionValue(const QStringList &arguments, const QString &option, const QString &fallback)
{
    const int at = arguments.indexOf(option);
    return at > 0 && at + 1 < arguments.size() ? arguments.at(at + 1) : fallback;
}

QString spread(const QList<double> &values, const QString &unit, int decimals)
{
    return QStringLiteral("%1%4 (min %2%4, max %3%4)")
        .arg(RatioSeries::median(values), 0, 'f', decimals)
        .arg(*std::min_element(values.begin(), values.end()), 0, 'f', decimals)
        .arg(*std::max_element(values.begin(), values.end()), 0, 'f', decimals)
        .arg(unit);
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList arguments = app.arguments();
    const QString folder = QCoreApplication::applicationDirPath();
    const QString program = optionValue(arguments, QStringLiteral("--program"), folder + QStringLiteral("/Vomix"));
    const QString bare = optionValue(arguments, QStringLiteral("--bare"), folder + QStringLiteral("/bench_startup_bare"));
    const int rounds = optionValue(arguments, QStringLiteral("--rounds"), QStringLiteral("5")).toInt();

    SampleService sample;
    if (!sample.start(folder)) {
        std::fprintf(stderr, "bench_startup: the sample service did not start\n");
        return 1;
    }
    Xvfb xvfb;
    if (!xvfb.start()) {
        std::fprintf(stderr, "bench_startup: no Xvfb could be started (package xvfb)\n");
        return 1;
    }
    // one run of each first: the libraries are in the page cache for all rounds
    timeToFirstWindow(xvfb.display(), xvfb.name(), bare, sample);
    timeToFirstWindow(xvfb.display(), xvfb.name(), program, sample);

    QList<double> bareTimes, programTimes, ratios;
    Mapped bareMapped, programMapped;
    for (int round = 0; round < rounds; ++round) {
        const double reference = timeToFirstWindow(xvfb.display(), xvfb.name(), bare, sample, &bareMapped);
        const double ours = timeToFirstWindow(xvfb.display(), xvfb.name(), program, sample, &programMapped);
        if (reference < 0 || ours < 0)
            return 1;
        bareTimes << reference;
        programTimes << ours;
        ratios << ours / reference;
        std::printf("round %d: bare %.1f ms, Vomix %.1f ms\n", round + 1, reference, ours);
    }
    std::printf("bare window program: %s\n", qPrintable(spread(bareTimes, QStringLiteral(" ms"), 1)));
    std::printf("Vomix sign-in window: %s\n", qPrintable(spread(programTimes, QStringLiteral(" ms"), 1)));
    // time against time: below 1 would be faster than the bare program
    std::printf("Vomix's time over the bare program's: %s (goal: at most 1.5x) %s\n",
                qPrintable(spread(ratios, QStringLiteral("x"), 2)), RatioSeries::median(ratios) <= 1.5 ? "met" : "not met");
    std::printf("mapped at the window: bare %d objects, %lld relocations; Vomix %d objects, %lld relocations "
                "(%.2fx)\n",
                bareMapped.objects, bareMapped.relocations, programMapped.objects, programMapped.relocations,
                bareMapped.relocations > 0 ? double(programMapped.relocations) / double(bareMapped.relocations) : 0.0);
    std::printf("Vomix's libraries loaded on first use, mapped at the window: %s\n",
                programMapped.heavy.isEmpty() ? "none" : qPrintable(programMapped.heavy.join(QLatin1Char(' '))));
    return 0;
}
