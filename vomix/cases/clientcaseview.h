#ifndef CLIENTCASEVIEW_H
#define CLIENTCASEVIEW_H

#include "caseloadview.h"

class ClientDelegate;

// The plain grid of one client's cases, five 350 x 350 cards to a row; it
// can fit its height to its cards so that a page stacks several.
class ClientCaseView : public CaseLoadView
{
    Q_OBJECT

public:
    explicit ClientCaseView(QWidget *parent = nullptr);
    ~ClientCaseView() override;

    void setEditMode(bool on) override;
    void setAutoHeight(bool on) override { m_autoHeight = on; }
    void selectIndex(const QModelIndex &) override {}
    void unselectIndex(const QModelIndex &) override {}
    void clearSelectedIndexes() override {}
    void setPressPos(const QPoint &) override {}
    void loadItems() override;

    ClientDelegate *delegate() const { return m_delegate; }
    QAction *deleteAction() const { return m_deleteAction; }

protected:
    void contextMenuEvent(QContextMenuEvent *event) override;

private:
    ClientDelegate *m_delegate = nullptr;
    QAction *m_deleteAction = nullptr;
};

#endif // CLIENTCASEVIEW_H
