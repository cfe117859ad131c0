#ifndef CASEFULLWDTUTIL_H
#define CASEFULLWDTUTIL_H

#include <QWidget>

// Counts a view of a case on the case service; nobody waits for the answer.
class CaseFullWdtUtil : public QWidget
{
    Q_OBJECT

public:
    explicit CaseFullWdtUtil(QWidget *parent = nullptr);

    void addViewTimes(const QByteArray &body);
};

#endif // CASEFULLWDTUTIL_H
