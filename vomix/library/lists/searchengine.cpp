/*
 * Filters a list view in place: rows whose text under the given role lacks the search text are
 * hidden and the others shown again, with upper and lower case told apart. A missing view or model
 * is left alone.
 */
#include "searchengine.h"

#include <QAbstractItemModel>
#include <QListView>

SearchEngine::SearchEngine(QObject *parent)
    : QObject(parent)
{
}

void SearchEngine::search(const QString &text, QListView *view, int role)
{
    const QAbstractItemModel *model = view ? view->model() : nullptr;
    if (!model)
        return;
    for (int row = 0; row < model->rowCount(); ++row) {
        const QString value = model->index(row, 0).data(role).toString();
        view->setRowHidden(row, !value.contains(text, Qt::CaseSensitive));
    }
}
