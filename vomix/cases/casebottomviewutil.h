#ifndef CASEBOTTOMVIEWUTIL_H
#define CASEBOTTOMVIEWUTIL_H

#include <QVariant>
#include <QWidget>

// The photo strip's requests: the case's photos from the case service
// ("&cmd=load_case_photo") or, offline, from the local `case_photo` rows.
// A server answer comes back as text with the tag of its request.
class CaseBottomViewUtil : public QWidget
{
    Q_OBJECT

public:
    explicit CaseBottomViewUtil(QWidget *parent = nullptr);

    void loadServerPhotos(const QByteArray &body, const QVariant &tag = QVariant());
    // Emits sCaseBottomViewData before returning.
    void loadLocalPhotos(const QString &caseId);

signals:
    void sLoadDone(QString content, QVariant tag);
    void sCaseBottomViewData(QVariantList photos);
};

#endif // CASEBOTTOMVIEWUTIL_H
