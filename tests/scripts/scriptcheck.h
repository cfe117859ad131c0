#ifndef SCRIPTCHECK_H
#define SCRIPTCHECK_H

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>

// Runs one of the source checks of scripts/ on a tree and reads its verdict.
namespace ScriptCheck {

struct Result
{
    int exitCode = -1;
    QString output;
};

inline Result run(const QString &script, const QString &root)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(QStringLiteral("bash"), {QStringLiteral(SOURCE_ROOT "/scripts/") + script, root});
    if (!process.waitForFinished(60000))
        return {};
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            QString::fromUtf8(process.readAll())};
}

inline bool write(const QString &path, const QByteArray &text)
{
    QFile file(path);
    return QDir().mkpath(QFileInfo(path).path()) && file.open(QIODevice::WriteOnly)
            && file.write(text) == text.size();
}

// Runs `script` on a tree of `file` holding `code` (and a clean `beside`
// file, so each top folder it reads exists). Empty when the check names
// exactly line `line` of `file` (0: nothing), else what went wrong.
inline QString namesOnly(const QString &script, const QString &file, const QByteArray &code, int line,
                         const QString &beside)
{
    QTemporaryDir tree;
    if (!tree.isValid() || !write(tree.filePath(file), code) || !write(tree.filePath(beside), "int x;\n"))
        return QStringLiteral("cannot write the tree");
    const Result result = run(script, tree.path());
    if (line == 0)
        return result.exitCode == 0 && result.output.isEmpty() ? QString() : QStringLiteral("named: ") + result.output;
    const QStringList lines = result.output.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    if (result.exitCode != 1 || lines.size() != 1
        || !lines.first().startsWith(QStringLiteral("%1:%2: ").arg(file).arg(line)))
        return QStringLiteral("exit %1, named: %2").arg(result.exitCode).arg(result.output);
    return QString();
}

} // namespace ScriptCheck

#endif // SCRIPTCHECK_H
