/*
 * Packs a folder tree into a zip archive and unpacks one through QuaZip, copying in 64 KB pieces
 * so that a stop is noticed between them. Extraction walks the archive twice: the first pass turns
 * entry names into target paths and refuses the package on a bad one, the second writes, pairing
 * entries with targets by position. Packing recurses through the folder into a QSaveFile, which is
 * committed only once the zip has been closed without error. The slots run this work on the
 * object's own paths and atomics, and keep the outcome before they signal it.
 */
#include "zip.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>

#include <quazip/quazip.h>
#include <quazip/quazipfile.h>
#include <quazip/quazipnewinfo.h>

namespace {

// A null pointer means the caller gave no way to stop, so the run goes on to its end.
bool stopped(const std::atomic_bool *stop)
{
    return stop && stop->load();
}

// Where an entry would be written, or an empty string when its name leaves
// the folder. Backslashes count as separators: packages made on Windows
// may use them.
QString entryTarget(const QDir &root, const QString &entryName)
{
    QString name = entryName;
    name.replace(QLatin1Char('\\'), QLatin1Char('/'));
    // Catches "C:/x" and also "C:x"; neither starts with a slash, so the test for a leading one
    // would miss both.
    static const QRegularExpression drive(QStringLiteral("^[A-Za-z]:"));
    if (name.isEmpty() || name.startsWith(QLatin1Char('/')) || drive.match(name).hasMatch())
        return QString();
    // Cleaning folds inner steps, so any ".." left over stands at the front: "a/../b" becomes "b"
    // and passes, "a/../../b" becomes "../b" and is refused.
    const QString cleaned = QDir::cleanPath(name);
    if (cleaned == QLatin1String("..") || cleaned.startsWith(QLatin1String("../")))
        return QString();
    const QString rootPath = QDir::cleanPath(root.absolutePath());
    const QString target = QDir::cleanPath(rootPath + QLatin1Char('/') + cleaned);
    // The slash after the root matters: with root "/data/app", the path "/data/app2/x" shares the
    // prefix but lies outside. A name such as "a/.." comes out as the root itself and is refused
    // too.
    if (target == rootPath || !target.startsWith(rootPath + QLatin1Char('/')))
        return QString();
    return target;
}

// A link already lying in the folder must not carry an entry out of it.
bool staysInside(const QString &canonicalRoot, const QString &folder)
{
    // canonicalFilePath() resolves links and is empty for a path that does not exist, so the
    // folder must have been created before this call; one that could not be made is refused here.
    const QString real = QFileInfo(folder).canonicalFilePath();
    return !real.isEmpty() && (real == canonicalRoot || real.startsWith(canonicalRoot + QLatin1Char('/')));
}

// Copies the entry the archive currently stands on, so the caller must have moved `zip` to the one
// that belongs to `target`.
bool copyEntry(QuaZip &zip, const QString &target, const QString &canonicalRoot, QString *message,
               const std::atomic_bool *stop)
{
    QuaZipFile in(&zip);
    if (!in.open(QIODevice::ReadOnly)) {
        *message = QObject::tr("数据包已损坏：") + zip.getCurrentFileName();
        return false;
    }
    const QString parent = QFileInfo(target).absolutePath();
    QDir().mkpath(parent);
    // The parent check resolves only the folders above the file; a link lying at the target itself
    // has to be looked for separately.
    if (!staysInside(canonicalRoot, parent) || QFileInfo(target).isSymLink()) {
        *message = QObject::tr("数据包含有不安全的路径，已拒绝导入：") + zip.getCurrentFileName();
        return false;
    }
    // a broken entry must not leave half a picture in the cache
    QSaveFile out(target);
    if (!out.open(QIODevice::WriteOnly)) {
        *message = QObject::tr("无法写入文件：") + target;
        return false;
    }
    char buffer[65536];
    qint64 read = 0;
    // read() gives 0 at the end and a negative value on an error. Both leave the loop, so the two
    // are told apart after it.
    while ((read = in.read(buffer, sizeof buffer)) > 0) {
        if (stopped(stop)) {
            *message = QObject::tr("导入已停止");
            out.cancelWriting();
            return false;
        }
        if (out.write(buffer, read) != read) {
            *message = QObject::tr("无法写入文件：") + target;
            out.cancelWriting();
            return false;
        }
    }
    in.close();
    // the stored checksum is compared on close
    if (read < 0 || in.getZipError() != UNZ_OK) {
        *message = QObject::tr("数据包已损坏：") + zip.getCurrentFileName();
        out.cancelWriting();
        return false;
    }
    // The data sits in a temporary file until here; an older file at the target is replaced only
    // by this step.
    if (!out.commit()) {
        *message = QObject::tr("无法写入文件：") + target;
        return false;
    }
    return true;
}

// Adds the files of `dir` and, below it, its folders with theirs, named
// from `root`: regular files that are not hidden, and an entry of its own
// for every folder, as packages were always made. `archive` names the
// package in a message.
bool addFolder(QuaZip &zip, const QString &archive, const QDir &root, const QString &dir, QString *message,
               const std::atomic_bool *stop, std::atomic<qint64> *packed)
{
    const QDir here(dir);
    // The root gets no entry of its own. For root "/data" and folder "/data/pics" the entry is
    // "pics/"; the final slash marks it as a folder, and extraction looks for it.
    if (here != root) {
        QuaZipFile entry(&zip);
        if (!entry.open(QIODevice::WriteOnly, QuaZipNewInfo(root.relativeFilePath(dir) + QLatin1Char('/'), dir))) {
            *message = QObject::tr("无法写入数据包：") + archive;
            return false;
        }
        entry.close();
    }
    for (const QFileInfo &file : here.entryInfoList(QDir::Files | QDir::NoDotAndDotDot)) {
        if (stopped(stop)) {
            *message = QObject::tr("导出已停止");
            return false;
        }
        QFile in(file.absoluteFilePath());
        if (!in.open(QIODevice::ReadOnly)) {
            *message = QObject::tr("无法读取文件：") + file.absoluteFilePath();
            return false;
        }
        QuaZipFile out(&zip);
        if (!out.open(QIODevice::WriteOnly,
                      QuaZipNewInfo(root.relativeFilePath(file.absoluteFilePath()), file.absoluteFilePath()))) {
            *message = QObject::tr("无法写入数据包：") + archive;
            return false;
        }
        char buffer[65536];
        qint64 read = 0;
        while ((read = in.read(buffer, sizeof buffer)) > 0) {
            if (stopped(stop)) {
                *message = QObject::tr("导出已停止");
                return false;
            }
            if (out.write(buffer, read) != read) {
                *message = QObject::tr("无法写入数据包：") + archive;
                return false;
            }
            // Counts bytes read from the source, not their compressed size, and only after the
            // piece was accepted by the package.
            if (packed)
                *packed += read;
        }
        // Closing finishes the entry and can itself fail, so the zip error is read only
        // afterwards.
        out.close();
        if (read < 0 || out.getZipError() != ZIP_OK) {
            *message = read < 0 ? QObject::tr("无法读取文件：") + file.absoluteFilePath()
                                : QObject::tr("无法写入数据包：") + archive;
            return false;
        }
    }
    for (const QFileInfo &sub : here.entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        // The same root is handed down, so names stay relative to the top folder. A failure
        // unwinds the whole recursion with the message set where it happened.
        if (!addFolder(zip, archive, root, sub.absoluteFilePath(), message, stop, packed))
            return false;
    }
    return true;
}

} // namespace

Zip::Zip(const QString &archive, const QString &folder)
    : m_archive(archive), m_folder(folder)
{
}

bool Zip::compressFolder(const QString &archive, const QString &folder, QString *message,
                         const std::atomic_bool *stop, std::atomic<qint64> *packed)
{
    message->clear();
    if (!QFileInfo(folder).isDir()) {
        *message = tr("没有可导出的数据");
        return false;
    }
    // The package is made beside the last one, which stays whole until the
    // new one is: a run stopped or failed leaves it as it was.
    QSaveFile file(archive);
    QuaZip zip(&file);
    // QuaZip closes its device by default, but a QSaveFile must be ended by commit() or
    // cancelWriting(), not by close().
    zip.setAutoClose(false);
    bool ok = file.open(QIODevice::WriteOnly) && zip.open(QuaZip::mdCreate);
    if (!ok)
        *message = tr("无法写入数据包：") + archive;
    else
        ok = addFolder(zip, archive, QDir(QFileInfo(folder).absoluteFilePath()), QFileInfo(folder).absoluteFilePath(),
                       message, stop, packed);
    // close() writes the archive's central directory, so it must come before commit(). Its error
    // counts only if all went well so far, which keeps an earlier message.
    if (zip.isOpen()) {
        zip.close();
        if (ok && zip.getZipError() != ZIP_OK) {
            ok = false;
            *message = tr("无法写入数据包：") + archive;
        }
    }
    if (ok && !file.commit()) {
        ok = false;
        *message = tr("无法写入数据包：") + archive;
    }
    // half a package is none
    if (!ok)
        file.cancelWriting();
    return ok;
}

bool Zip::extractPackage(const QString &archive, const QString &folder, QString *message,
                         const std::atomic_bool *stop)
{
    message->clear();
    QuaZip zip(archive);
    if (!zip.open(QuaZip::mdUnzip)) {
        *message = tr("不是有效的数据包：") + QFileInfo(archive).fileName();
        return false;
    }

    const QDir root(folder);
    QStringList names;
    QStringList targets;
    for (bool more = zip.goToFirstFile(); more; more = zip.goToNextFile()) {
        const QString name = zip.getCurrentFileName();
        const QString target = entryTarget(root, name);
        if (target.isEmpty()) {
            qWarning() << "package entry outside the data folder refused:" << name;
            *message = tr("数据包含有不安全的路径，已拒绝导入：") + name;
            return false;
        }
        names.append(name);
        targets.append(target);
    }
    // goToNextFile() returns false both after the last entry and on a damaged archive; the error
    // code tells which it was.
    if (zip.getZipError() != UNZ_OK) {
        *message = tr("数据包已损坏：") + QFileInfo(archive).fileName();
        return false;
    }

    // The folder must exist before its canonical path is taken, or that path would be empty.
    QDir().mkpath(folder);
    const QString canonicalRoot = QFileInfo(folder).canonicalFilePath();
    int i = 0;
    // `continue` still runs the step, so `i` stays level with the archive's position for folder
    // entries too.
    for (bool more = zip.goToFirstFile(); more && i < targets.size(); more = zip.goToNextFile(), ++i) {
        if (stopped(stop)) {
            *message = tr("导入已停止");
            return false;
        }
        // The stored name is tested because cleaning has taken the final slash off the target.
        if (names.at(i).endsWith(QLatin1Char('/')) || names.at(i).endsWith(QLatin1Char('\\'))) {
            QDir().mkpath(targets.at(i));
            continue;
        }
        if (!copyEntry(zip, targets.at(i), canonicalRoot, message, stop))
            return false;
    }
    return true;
}

// Neither the stop flag nor the byte count is reset here, so a stop() made before the run still
// ends it, and one object serves one run.
void Zip::doCompress()
{
    QString message;
    const bool ok = compressFolder(m_archive, m_folder, &message, &m_stop, &m_packed);
    finish(ok, message);
}

void Zip::doExtract()
{
    QString message;
    const bool ok = extractPackage(m_archive, m_folder, &message, &m_stop);
    finish(ok, message);
}

// The outcome is stored first, so a slot reached by either signal can already ask succeeded() and
// message().
void Zip::finish(bool ok, const QString &message)
{
    m_ok = ok;
    m_message = message;
    emit sResult(ok, message);
    emit sFinish();
}
