/*
 * Keeps the catalogue fields in the item's role data, so an index held by a view or the model
 * reads the same values as the typed getters.
 */
#ifndef CATELOGITEM_H
#define CATELOGITEM_H

#include <QStandardItem>

// An item of the catalogue model: a library, a catalogue or a shared copy.
class CatelogItem : public QStandardItem
{
public:
    enum Role {
        IdRole = Qt::UserRole + 1,
        ParentIdRole,
        LibraryIdRole,
        PriorityRole,
        SortTypeRole,
        ShareIdsRole,
        SharedCopyRole,
        LibraryItemRole
    };

    CatelogItem() = default;
    explicit CatelogItem(const QString &text)
        : QStandardItem(text)
    {
    }

    // An unset role gives an invalid QVariant, so the number getters return 0 and isLibrary()
    // false.
    int id() const { return data(IdRole).toInt(); }
    int parentId() const { return data(ParentIdRole).toInt(); }
    int libraryId() const { return data(LibraryIdRole).toInt(); }
    int priority() const { return data(PriorityRole).toInt(); }
    bool isLibrary() const { return data(LibraryItemRole).toBool(); }
};

#endif // CATELOGITEM_H
