#include "testmain.h"
#include "vnetwork.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <elf.h>
#include <link.h>

#include <cstring>

namespace {

// The run path (DT_RUNPATH, or the older DT_RPATH) of an ELF file as
// written, null when it has none; `ok` false when the file is no 64-bit
// ELF file that could be read.
QByteArray runPath(const QString &path, bool *ok)
{
    *ok = false;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray();
    const QByteArray bytes = file.readAll();
    const char *data = bytes.constData();
    const auto fits = [&bytes](quint64 at, quint64 size) { return at <= quint64(bytes.size()) && size <= quint64(bytes.size()) - at; };
    Elf64_Ehdr head;
    if (!fits(0, sizeof head))
        return QByteArray();
    std::memcpy(&head, data, sizeof head);
    if (std::memcmp(head.e_ident, ELFMAG, SELFMAG) != 0 || head.e_ident[EI_CLASS] != ELFCLASS64)
        return QByteArray();
    QList<Elf64_Phdr> segments;
    for (int i = 0; i < head.e_phnum; ++i) {
        Elf64_Phdr segment;
        const quint64 at = head.e_phoff + quint64(i) * head.e_phentsize;
        if (!fits(at, sizeof segment))
            return QByteArray();
        std::memcpy(&segment, data + at, sizeof segment);
        segments << segment;
    }
    // an address of the loaded file as an offset in the file
    const auto offsetOf = [&segments](quint64 address) -> qint64 {
        for (const Elf64_Phdr &segment : segments) {
            if (segment.p_type == PT_LOAD && address >= segment.p_vaddr && address < segment.p_vaddr + segment.p_filesz)
                return qint64(address - segment.p_vaddr + segment.p_offset);
        }
        return -1;
    };
    *ok = true;
    for (const Elf64_Phdr &segment : segments) {
        if (segment.p_type != PT_DYNAMIC)
            continue;
        quint64 strings = 0;
        qint64 pathAt = -1;
        for (quint64 at = segment.p_offset; fits(at, sizeof(Elf64_Dyn)) && at < segment.p_offset + segment.p_filesz;
             at += sizeof(Elf64_Dyn)) {
            Elf64_Dyn entry;
            std::memcpy(&entry, data + at, sizeof entry);
            if (entry.d_tag == DT_NULL)
                break;
            if (entry.d_tag == DT_STRTAB)
                strings = entry.d_un.d_ptr;
            if (entry.d_tag == DT_RUNPATH || (entry.d_tag == DT_RPATH && pathAt < 0))
                pathAt = qint64(entry.d_un.d_val);
        }
        const qint64 table = offsetOf(strings);
        if (pathAt < 0)
            return QByteArray();
        if (table < 0 || !fits(quint64(table + pathAt), 1)) {
            *ok = false;
            return QByteArray();
        }
        return QByteArray(data + table + pathAt);
    }
    return QByteArray();
}

// The files of the libraries loaded into this process.
int addLoaded(dl_phdr_info *info, size_t, void *files)
{
    if (info->dlpi_name && *info->dlpi_name)
        static_cast<QStringList *>(files)->append(QString::fromLocal8Bit(info->dlpi_name));
    return 0;
}

} // namespace

// The programs and libraries of the build folder find their libraries
// beside themselves, as an installed copy does, and nowhere else.
class TestRunPath : public QObject
{
    Q_OBJECT

private slots:
    void onlyTheProgramsOwnFolder()
    {
        // a library of ours is loaded: the check below is not about nothing
        QVERIFY(Fendal::VNetwork::commandTimeout() > 0);
        const QString folder = QDir(QCoreApplication::applicationDirPath()).canonicalPath();
        QStringList loaded;
        dl_iterate_phdr(addLoaded, &loaded);
        // the program and the libraries of the build folder it loaded
        QStringList files{ QCoreApplication::applicationFilePath() };
        for (const QString &file : qAsConst(loaded)) {
            if (QFileInfo(file).canonicalPath() == folder)
                files << file;
        }
        QVERIFY2(files.size() > 1, qPrintable(loaded.join(' ')));
        int withPath = 0;
        for (const QString &file : qAsConst(files)) {
            bool ok = false;
            const QByteArray path = runPath(file, &ok);
            QVERIFY2(ok, qPrintable(file));
            if (path.isNull())
                continue;
            ++withPath;
            // an empty entry is the current folder
            QVERIFY2(path == "$ORIGIN", qPrintable(file + QStringLiteral(": \"") + QString::fromUtf8(path) + '"'));
        }
        // this program links a library of the build folder
        QVERIFY(withPath > 0);
        bool ok = false;
        QCOMPARE(runPath(QCoreApplication::applicationFilePath(), &ok), QByteArray("$ORIGIN"));
    }
};

VOMIX_TEST_MAIN(TestRunPath)
#include "tst_runpath.moc"
