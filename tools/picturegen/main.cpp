// Writes every picture of the picture table into a folder of the build, from
// which the resource files of the program take them.
//   picturegen --table resources/pictures.tsv --theme /usr/share/icons/breeze --out <folder>
#include "gifwriter.h"
#include "icontheme.h"
#include "picturepainter.h"
#include "picturetable.h"

#include <QCommandLineParser>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QPainter>
#include <QSaveFile>

#include <cstdio>

namespace {

// Returns the exit code, so that main can report and leave in one statement.
int fail(const QString &message)
{
    std::fprintf(stderr, "picturegen: %s\n", qPrintable(message));
    return 1;
}

// Chooses the format by the file name's ending; a name that is neither .gif nor .jpg gets PNG
// data. QSaveFile writes to a temporary file, so each return before commit leaves an earlier
// picture at this path as it was.
bool save(const QString &path, const QList<QImage> &frames, QString *error)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        *error = file.errorString();
        return false;
    }
    if (path.endsWith(QLatin1String(".gif"))) {
        file.write(GifWriter::encode(frames, 80));
    } else if (frames.size() != 1) {
        *error = QStringLiteral("an animation needs a .gif name");
        return false;
    } else if (path.endsWith(QLatin1String(".jpg"))) {
        // JPEG has no transparency: what is clear lies on white
        QImage flat(frames.first().size(), QImage::Format_RGB32);
        flat.fill(Qt::white);
        // The temporary painter ends with this statement, so the image is no longer being painted
        // on when it is saved.
        QPainter(&flat).drawImage(0, 0, frames.first());
        if (!flat.save(&file, "JPG", 92)) {
            *error = QStringLiteral("the JPEG writer failed");
            return false;
        }
    } else if (!frames.first().save(&file, "PNG")) {
        *error = QStringLiteral("the PNG writer failed");
        return false;
    }
    // Only here does the file take its final name. An earlier failed write also shows up here,
    // which covers the GIF branch, where the result of write is not looked at.
    if (!file.commit()) {
        *error = file.errorString();
        return false;
    }
    return true;
}

} // namespace

int main(int argc, char *argv[])
{
    // Drawn at build time, with no display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // The platform plugin is chosen as the application is built, so the variable must be set
    // before this. Drawing text with fonts needs a QGuiApplication, not just a core one.
    QGuiApplication app(argc, argv);

    QCommandLineParser parser;
    parser.addHelpOption();
    const QCommandLineOption tableOption("table", "The picture table.", "file");
    const QCommandLineOption themeOption("theme", "The icon theme's folder.", "folder");
    // Used only to name the package in the message about a missing theme, and so not among the
    // required options.
    const QCommandLineOption packageOption("package", "The Debian package of the theme.", "name");
    const QCommandLineOption outOption("out", "Where the pictures go.", "folder");
    parser.addOptions({tableOption, themeOption, packageOption, outOption});
    // Leaves the program by itself for --help or an unknown option.
    parser.process(app);
    if (!parser.isSet(tableOption) || !parser.isSet(themeOption) || !parser.isSet(outOption))
        return fail(QStringLiteral("--table, --theme and --out are needed"));

    const IconTheme theme(parser.value(themeOption));
    if (!theme.exists())
        return fail(QStringLiteral("icon theme %1 is missing: install the Debian package %2 (scripts/install-deps.sh)")
                            .arg(theme.folder(), parser.value(packageOption)));

    PictureTable table;
    const QString tablePath = parser.value(tableOption);
    if (!table.load(tablePath))
        return fail(QStringLiteral("%1: %2").arg(tablePath, table.error()));

    const QDir out(parser.value(outOption));
    // Succeeds as well when the folder is already there.
    if (!QDir().mkpath(out.path()))
        return fail(QStringLiteral("cannot make %1").arg(out.path()));

    PicturePainter painter(theme);
    // The first row that fails ends the run with exit code 1; pictures written before it stay in
    // the folder.
    for (const PictureRow &row : table.rows()) {
        const QList<QImage> frames = painter.paint(row);
        // An empty list is how the painter signals failure. Its error text belongs to this row, as
        // paint clears it at the start of each call.
        if (frames.isEmpty())
            return fail(QStringLiteral("%1:%2: %3: %4").arg(tablePath).arg(row.line).arg(row.name, painter.error()));
        QString error;
        // a name may sit in a subfolder of images/ ("client/arrow.png")
        if (!QDir().mkpath(QFileInfo(out.filePath(row.name)).path()))
            return fail(QStringLiteral("cannot make the folder of %1").arg(out.filePath(row.name)));
        if (!save(out.filePath(row.name), frames, &error))
            return fail(QStringLiteral("%1: %2").arg(out.filePath(row.name), error));
    }
    return 0;
}
