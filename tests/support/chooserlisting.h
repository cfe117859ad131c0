#ifndef CHOOSERLISTING_H
#define CHOOSERLISTING_H

#include <QAbstractItemModel>
#include <QFileDialog>
#include <QListView>
#include <QStringList>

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

} // namespace VomixTest

#endif // CHOOSERLISTING_H
