/*
 * Keeps the lists of running and finished downloads as XML files in the data folder. Each
 * operation takes one process-wide lock, reads the whole document and, when something changes,
 * writes the whole document back. Jobs are found by the text of their URL element, and ranges
 * within a job by their position. An update carries only the fields to change, since empty ones
 * are skipped. Failures come back as false or as an empty result, and a failed write leaves the
 * stored file as it was.
 */
#include "vxdownloadxmlhandler.h"

#include "vpaths.h"

#include <QDebug>
#include <QDir>
#include <QDomDocument>
#include <QFile>
#include <QRecursiveMutex>
#include <QSaveFile>
#include <QTextStream>

namespace VXDOWNLOAD {

namespace {

// Download threads read the downloading file while the manager rewrites it.
QRecursiveMutex &jobFileLock()
{
    // One lock for all handler objects, because each download manager creates its own handler for
    // the same files. It has to be recursive: removeDownloadingJob calls jobExists while holding
    // it.
    static QRecursiveMutex lock;
    return lock;
}

// The save calls use EncodingFromDocument, which takes the encoding from this declaration.
const QString kDeclaration = QStringLiteral("version='1.0' encoding='UTF-8'");

QDomDocument emptyDocument(const QString &root)
{
    QDomDocument doc;
    doc.appendChild(doc.createProcessingInstruction(QStringLiteral("xml"), kDeclaration));
    doc.appendChild(doc.createElement(root));
    return doc;
}

// A temporary file renamed over the old one: a failed write leaves the old
// document whole.
bool writeDocument(const QDomDocument &doc, const QString &path)
{
    // QSaveFile puts the new content in place only on commit; if this function returns earlier,
    // the temporary file is discarded.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    QTextStream out(&file);
    out.setCodec("UTF-8");
    doc.save(out, 4, QDomNode::EncodingFromDocument);
    // The stream buffers its text, so it must be flushed before its status is checked and the file
    // committed.
    out.flush();
    return out.status() == QTextStream::Ok && file.commit();
}

enum class ReadError { None, Open, Parse };

// The document is usable only with None. Open and Parse are kept apart so that callers can log
// which step failed.
ReadError readDocument(const QString &path, QDomDocument &doc)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return ReadError::Open;
    if (!doc.setContent(&file))
        return ReadError::Parse;
    return ReadError::None;
}

QDomElement lastChild(const QDomElement &parent, const QString &name)
{
    // Where a name occurs twice the last one counts, as in recordOf, where later elements
    // overwrite earlier ones.
    return parent.lastChildElement(name);
}

void appendText(QDomDocument &doc, QDomElement &parent, const QString &name, const QString &text)
{
    QDomElement element = doc.createElement(name);
    // A text node is escaped on saving, so an address containing "&" survives being written and
    // read back.
    element.appendChild(doc.createTextNode(text));
    parent.appendChild(element);
}

// Sets the text of an element that already holds text; an element without
// any text stays as it is.
void replaceText(QDomElement element, const QString &value)
{
    // The element is passed by value, but a QDomElement is only a handle, so the change reaches
    // the document itself.
    for (QDomNode node = element.firstChild(); !node.isNull(); node = node.nextSibling()) {
        if (node.isText()) {
            node.setNodeValue(value);
            return;
        }
    }
}

// Gives the first entry with this address, or a null element if there is none; callers have to
// test isNull.
QDomElement findFile(const QDomDocument &doc, const QString &url)
{
    const QDomNodeList files = doc.elementsByTagName(QStringLiteral("File"));
    for (int i = 0; i < files.size(); ++i) {
        const QDomElement file = files.at(i).toElement();
        if (lastChild(file, QStringLiteral("URL")).text() == url)
            return file;
    }
    return QDomElement();
}

// Goes by tag name, so the order of the elements does not matter. Unknown tags are skipped and
// missing ones leave their field at its default.
DownloadJobRecord recordOf(const QDomElement &file)
{
    DownloadJobRecord job;
    for (QDomElement child = file.firstChildElement(); !child.isNull();
         child = child.nextSiblingElement()) {
        const QString name = child.tagName();
        const QString text = child.text();
        if (name == QLatin1String("Name")) job.Name = text;
        else if (name == QLatin1String("JobMaxSpeed")) job.JobMaxSpeed = text;
        else if (name == QLatin1String("SavePath")) job.SavePath = text;
        else if (name == QLatin1String("URL")) job.URL = text;
        else if (name == QLatin1String("RedirectURL")) job.RedirectURL = text;
        else if (name == QLatin1String("BlockCount")) job.BlockCount = text;
        else if (name == QLatin1String("BlockSize")) job.BlockSize = text;
        else if (name == QLatin1String("TotalSize")) job.TotalSize = text;
        else if (name == QLatin1String("ReadySize")) job.ReadySize = text;
        else if (name == QLatin1String("State")) job.State = text;
        else if (name == QLatin1String("AverageSpeed")) job.AverageSpeed = text;
        else if (name == QLatin1String("LastModifyTime")) job.LastModifyTime = text;
        else if (name == QLatin1String("needUI")) job.needUI = text;
        else if (name == QLatin1String("Threads")) {
            // If a second Threads element followed, its ranges would replace those of the first
            // and not add to them.
            job.Threads.clear();
            // Each child element counts as a range whatever its tag, and the order in the file
            // becomes the order of the list.
            for (QDomElement t = child.firstChildElement(); !t.isNull(); t = t.nextSiblingElement()) {
                DownloadThreadRecord thread;
                thread.StartBlockIndex = t.firstChildElement(QStringLiteral("StartBlockIndex")).text();
                thread.EndBlockIndex = t.firstChildElement(QStringLiteral("EndBlockIndex")).text();
                thread.CompleteBlockCount = t.firstChildElement(QStringLiteral("CompleteBlockCount")).text();
                job.Threads.append(thread);
            }
        }
    }
    return job;
}

} // namespace

VXDownloadXMLHandler::VXDownloadXMLHandler(QObject *parent)
    : QObject(parent)
{
    const QString data = Fendal::VPaths::dataDir();
    m_configFolder = data + QStringLiteral("/VXDownloadConfig");
    // Kept in the data folder like every other file the program writes.
    m_defaultSaveFolder = data + QStringLiteral("/VXDownload");
    m_downloadedFile = m_configFolder + QStringLiteral("/VXDownloaded.xml");
    m_downloadingFile = m_configFolder + QStringLiteral("/VXDownloading.xml");
    m_trashFile = m_configFolder + QStringLiteral("/VXDownloadTrash.xml");

    // Covers the check and the creation of each file, so two handlers made at the same time do not
    // both create it.
    QMutexLocker lock(&jobFileLock());
    QDir().mkpath(m_configFolder);
    QDir().mkpath(m_defaultSaveFolder);
    makeFile(m_downloadedFile, QStringLiteral("DownloadedList"), "open downloadedXMLFile err:");
    makeFile(m_downloadingFile, QStringLiteral("DownloadingList"), "open downloadingXMLFile err:");
    makeFile(m_trashFile, QStringLiteral("DownloadTrashList"), "open downloadTrashXMLFile err:");
}

void VXDownloadXMLHandler::makeFile(const QString &path, const QString &root, const char *errorPrefix)
{
    // An existing list is left as it is; only a missing one is created, with nothing but its root
    // element. The add functions need that root to append to.
    if (QFile::exists(path))
        return;
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        qDebug() << errorPrefix << file.errorString();
        return;
    }
    QTextStream out(&file);
    out.setCodec("UTF-8");
    emptyDocument(root).save(out, 4, QDomNode::EncodingFromDocument);
    out.flush();
    if (!file.commit())
        qDebug() << errorPrefix << file.errorString();
}

// Compares with the original address only, unlike getDownloadingJob, which also accepts the
// redirect address. An unknown list name and an unreadable file both give false, the same answer
// as for a job that is not listed.
bool VXDownloadXMLHandler::jobExists(const QString &url, const QString &listName)
{
    QString path;
    if (listName == QLatin1String("downloading"))
        path = m_downloadingFile;
    else if (listName == QLatin1String("downloaded"))
        path = m_downloadedFile;
    else
        return false;

    QMutexLocker lock(&jobFileLock());
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        qDebug() << "open file for dom err:" << file.errorString();
        return false;
    }
    QDomDocument doc;
    if (!doc.setContent(&file))
        return false;
    const QDomNodeList files = doc.elementsByTagName(QStringLiteral("File"));
    for (int i = 0; i < files.size(); ++i) {
        if (files.at(i).firstChildElement(QStringLiteral("URL")).text() == url)
            return true;
    }
    return false;
}

// Takes no lock itself; the caller must hold it. An unreadable file gives an empty list, just as a
// file without jobs does.
QList<DownloadJobRecord> VXDownloadXMLHandler::readJobs()
{
    QList<DownloadJobRecord> jobs;
    QDomDocument doc;
    if (readDocument(m_downloadingFile, doc) != ReadError::None)
        return jobs;
    const QDomNodeList files = doc.elementsByTagName(QStringLiteral("File"));
    for (int i = 0; i < files.size(); ++i)
        jobs.append(recordOf(files.at(i).toElement()));
    return jobs;
}

QList<DownloadJobRecord> VXDownloadXMLHandler::getDownloadingJobs()
{
    QMutexLocker lock(&jobFileLock());
    return readJobs();
}

DownloadJobRecord VXDownloadXMLHandler::getDownloadingJob(const QString &url)
{
    QMutexLocker lock(&jobFileLock());
    const QList<DownloadJobRecord> jobs = readJobs();
    for (const DownloadJobRecord &job : jobs) {
        // A download thread knows only the address it requests, which after a redirect differs
        // from the job's own, so either one may match. The first match wins.
        if (job.URL == url || job.RedirectURL == url)
            return job;
    }
    // Callers recognise a failed lookup by the empty URL of this record.
    return DownloadJobRecord();
}

// Appends without looking for an entry of the same address; startJob asks jobExists first. If the
// list cannot be read, nothing is written.
bool VXDownloadXMLHandler::addDownloadingJob(const DownloadJobRecord &job)
{
    QMutexLocker lock(&jobFileLock());
    QDomDocument doc;
    if (readDocument(m_downloadingFile, doc) != ReadError::None)
        return false;
    QDomElement root = doc.documentElement();
    QDomElement file = doc.createElement(QStringLiteral("File"));
    // The tag names here must match those in recordOf, or the field is lost when the job is read
    // back.
    appendText(doc, file, QStringLiteral("Name"), job.Name);
    appendText(doc, file, QStringLiteral("JobMaxSpeed"), job.JobMaxSpeed);
    appendText(doc, file, QStringLiteral("SavePath"), job.SavePath);
    appendText(doc, file, QStringLiteral("URL"), job.URL);
    appendText(doc, file, QStringLiteral("RedirectURL"), job.RedirectURL);
    appendText(doc, file, QStringLiteral("BlockCount"), job.BlockCount);
    appendText(doc, file, QStringLiteral("BlockSize"), job.BlockSize);
    appendText(doc, file, QStringLiteral("TotalSize"), job.TotalSize);
    appendText(doc, file, QStringLiteral("ReadySize"), job.ReadySize);
    appendText(doc, file, QStringLiteral("State"), job.State);
    appendText(doc, file, QStringLiteral("AverageSpeed"), job.AverageSpeed);
    appendText(doc, file, QStringLiteral("LastModifyTime"), job.LastModifyTime);
    appendText(doc, file, QStringLiteral("needUI"), job.needUI);
    // Written in the order of the list, which later updates rely on to match counts to ranges.
    QDomElement threads = doc.createElement(QStringLiteral("Threads"));
    for (const DownloadThreadRecord &t : job.Threads) {
        QDomElement thread = doc.createElement(QStringLiteral("Thread"));
        appendText(doc, thread, QStringLiteral("StartBlockIndex"), t.StartBlockIndex);
        appendText(doc, thread, QStringLiteral("EndBlockIndex"), t.EndBlockIndex);
        appendText(doc, thread, QStringLiteral("CompleteBlockCount"), t.CompleteBlockCount);
        threads.appendChild(thread);
    }
    file.appendChild(threads);
    root.appendChild(file);
    return writeDocument(doc, m_downloadingFile);
}

// Changes only what the given record fills in. A record holding just URL and State changes the
// state and leaves name, speed, sizes and range counts alone.
bool VXDownloadXMLHandler::updateDownloadingJob(const DownloadJobRecord &job)
{
    QMutexLocker lock(&jobFileLock());
    QDomDocument doc;
    switch (readDocument(m_downloadingFile, doc)) {
    case ReadError::Open:
        qDebug() << "opening xml file err";
        return false;
    case ReadError::Parse:
        qDebug() << "setContent err...";
        return false;
    case ReadError::None:
        break;
    }

    // SavePath, TotalSize and the block fields are not in this list: they stay as
    // addDownloadingJob wrote them.
    const QList<QPair<QString, QString>> fields = {
        {QStringLiteral("Name"), job.Name},
        {QStringLiteral("JobMaxSpeed"), job.JobMaxSpeed},
        {QStringLiteral("ReadySize"), job.ReadySize},
        {QStringLiteral("State"), job.State},
        {QStringLiteral("AverageSpeed"), job.AverageSpeed},
        {QStringLiteral("LastModifyTime"), job.LastModifyTime},
    };
    const QDomNodeList files = doc.elementsByTagName(QStringLiteral("File"));
    auto changeField = [&](const QString &name, const QString &value) {
        // Empty means "keep", so a field cannot be cleared through this function.
        if (value.isEmpty())
            return;
        for (int i = 0; i < files.size(); ++i) {
            const QDomElement file = files.at(i).toElement();
            if (lastChild(file, QStringLiteral("URL")).text() == job.URL)
                replaceText(lastChild(file, name), value);
        }
    };
    for (const auto &field : fields)
        changeField(field.first, field.second);

    const QDomElement file = findFile(doc, job.URL);
    if (!file.isNull()) {
        const QDomElement threads = file.firstChildElement(QStringLiteral("Threads"));
        QList<QDomElement> children;
        for (QDomElement t = threads.firstChildElement(); !t.isNull(); t = t.nextSiblingElement())
            children.append(t);
        // Counts are paired by position, so they are applied only when both sides have the same
        // number of ranges. An update without ranges, such as one for a redirect, therefore leaves
        // the stored counts untouched. The start and end of a range are not changed here.
        if (children.size() == job.Threads.size()) {
            for (int i = 0; i < children.size(); ++i) {
                const QString value = job.Threads.at(i).CompleteBlockCount;
                if (value.isEmpty())
                    continue;
                for (QDomElement c = children.at(i).firstChildElement(QStringLiteral("CompleteBlockCount"));
                     !c.isNull(); c = c.nextSiblingElement(QStringLiteral("CompleteBlockCount"))) {
                    // Removing the old content and adding a fresh text node also works for an
                    // element that was empty, which replaceText would leave unchanged.
                    while (c.hasChildNodes())
                        c.removeChild(c.firstChild());
                    c.appendChild(doc.createTextNode(value));
                }
            }
        }
    }

    changeField(QStringLiteral("RedirectURL"), job.RedirectURL);

    // All changes above were made in memory and reach the disk together here; if the write fails,
    // none of them is stored.
    if (!writeDocument(doc, m_downloadingFile)) {
        qDebug() << "open file to write err";
        return false;
    }
    return true;
}

bool VXDownloadXMLHandler::removeDownloadingJob(const QString &url)
{
    QMutexLocker lock(&jobFileLock());
    // Runs under the lock already held, so the job cannot disappear between this check and the
    // reading below.
    if (!jobExists(url, QStringLiteral("downloading")))
        return false;
    QDomDocument doc;
    switch (readDocument(m_downloadingFile, doc)) {
    case ReadError::Open:
        qDebug() << "remove: open file err";
        return false;
    case ReadError::Parse:
        qDebug() << "remove: setContent err";
        return false;
    case ReadError::None:
        break;
    }
    QDomElement root = doc.documentElement();
    for (QDomElement file = root.firstChildElement(QStringLiteral("File")); !file.isNull();
         file = file.nextSiblingElement(QStringLiteral("File"))) {
        if (lastChild(file, QStringLiteral("URL")).text() == url) {
            // The loop must not go on from here: once removed, the element has no next sibling to
            // move to. Only the first entry with this address is taken out.
            root.removeChild(file);
            if (!writeDocument(doc, m_downloadingFile)) {
                qDebug() << "remove: open file err";
                return false;
            }
            return true;
        }
    }
    return false;
}

bool VXDownloadXMLHandler::addDownloadedFile(const DownloadedRecord &record)
{
    QMutexLocker lock(&jobFileLock());
    QDomDocument doc;
    // An unreadable list is not replaced by a new one; the function returns false and the file
    // stays as it is.
    if (readDocument(m_downloadedFile, doc) != ReadError::None)
        return false;
    QDomElement root = doc.documentElement();
    QDomElement file = doc.createElement(QStringLiteral("File"));
    appendText(doc, file, QStringLiteral("Name"), record.Name);
    appendText(doc, file, QStringLiteral("URL"), record.URL);
    appendText(doc, file, QStringLiteral("CompleteDate"), record.CompleteDate);
    appendText(doc, file, QStringLiteral("Size"), record.Size);
    appendText(doc, file, QStringLiteral("Path"), record.Path);
    appendText(doc, file, QStringLiteral("Exist"), record.Exist);
    // Added at the end, so the entries stand in the order in which the downloads were completed.
    root.appendChild(file);
    return writeDocument(doc, m_downloadedFile);
}

} // namespace VXDOWNLOAD
