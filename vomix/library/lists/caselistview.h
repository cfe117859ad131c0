#ifndef CASELISTVIEW_H
#define CASELISTVIEW_H

#include "listview.h"

// The case photos of one product; a click reports the case.
class CaseListView : public ListView
{
    Q_OBJECT

public:
    explicit CaseListView(QWidget *parent = nullptr);

    void loadCases(const QString &pid);
    void fillCases(const QString &text);

signals:
    void sLoadCaseDone();

public slots:
    void doCaseOffLine();

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;
};

#endif // CASELISTVIEW_H
