#ifndef DLGMOVEGALLERY_H
#define DLGMOVEGALLERY_H

#include "caseoverlaydialog.h"

#include <QVariantList>

class QComboBox;

// Asks for the folder the selected photos move into.
class DlgMoveGallery : public CaseOverlayDialog
{
    Q_OBJECT

public:
    explicit DlgMoveGallery(QWidget *parent = nullptr);

    // Entries {"id", "name"}, offered in list order.
    void setCaseCatelogList(const QVariantList &folders);
    QComboBox *folderBox() const { return m_box; }

signals:
    void caseCatelogClicked(int caseCatelogId);

protected slots:
    void onConfirmClicked() override;

private:
    QComboBox *m_box = nullptr;
};

#endif // DLGMOVEGALLERY_H
