#ifndef VXRATEDIALOG_H
#define VXRATEDIALOG_H

#include "vxcomment.h"

#include <QDialog>
#include <QPersistentModelIndex>

class QTextEdit;
class VXRateView;

// Takes a post's comment and score.
class VXRateDialog : public QDialog
{
    Q_OBJECT

public:
    VXRateDialog(const QModelIndex &index, const VXComment &comment, QWidget *parent = nullptr);

    VXComment comment() const;
    QPersistentModelIndex index() const { return m_index; }

private:
    QPersistentModelIndex m_index;
    VXRateView *m_rateView = nullptr;
    QTextEdit *m_textEdit = nullptr;
};

#endif // VXRATEDIALOG_H
