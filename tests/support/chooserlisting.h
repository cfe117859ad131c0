#ifndef CHOOSERLISTING_H
#define CHOOSERLISTING_H

#include <QAbstractItemModel>
#include <QFileDialog>
#include <QListView>
#include <QStringList>
#include <QTest>

namespace VomixTest {

// The names a Qt file chooser (not the desktop's own) lists in its folder
// under its current filter, sorted. The listing fills on another thread:
// wait for the expected names with QTRY_COMPARE.
inline QStringList chooserListing(const QFileDialog *chooser)
{
    const auto *view = chooser->findChild<QListView *>(QStringLiteral("listView"));
    if (!view || !view->model())
        return {QStringLiteral("<no list in the chooser>")};
    QStringList names;
    const QAbstractItemModel *model = view->model();
    const QModelIndex root = view->rootIndex();
    for (int row = 0; row < model->rowCount(root); ++row)
        names.append(model->index(row, 0, root).data().toString());
    names.sort();
    return names;
}

// Answers a file chooser: notes the filter it opens with and, shown
// `folder`, the names it lists once they are `expected` (or after ten
// seconds, for the test to tell what it listed instead), then cancels it.
inline void noteListingAndCancel(QWidget *dialog, const QString &folder, const QStringList &expected,
                                 QString *filter, QStringList *listed)
{
    auto *files = qobject_cast<QFileDialog *>(dialog);
    QVERIFY(files);
    *filter = files->selectedNameFilter();
    files->setDirectory(folder);
    QTest::qWaitFor([&] { return chooserListing(files) == expected; }, 10000);
    *listed = chooserListing(files);
    files->reject();
}

} // namespace VomixTest

#endif // CHOOSERLISTING_H
