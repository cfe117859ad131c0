/*
 * Shows the records of the active catalogue as icons and keeps one row marked. Changing the combo
 * box rebuilds the list from parts, fetching thumbnails that the cache lacks; a click moves the
 * mark by redrawing icons. Uploading sends picture files, registers them with the server and puts
 * the accepted ones at the top of the list. The mark is tracked by row number in selectedRow, so
 * code that adds or clears rows has to adjust it.
 */
#include "dlgbomselector.h"

#include "bomicon.h"
#include "bomupload.h"
#include "filechooser.h"
#include "filefilter.h"
#include "httpfile.h"
#include "photomanager.h"
#include "publicfunc.h"
#include "vcommand.h"
#include "vnetwork.h"
#include "vsetting.h"

#include <QComboBox>
#include <QFile>
#include <QFileDialog>
#include <QImage>
#include <QInputDialog>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>

DlgBomSelector::DlgBomSelector(QWidget *parent)
    : QDialog(parent)
{
    auto *column = new QVBoxLayout(this);
    cmbCatelog = new QComboBox;
    cmbCatelog->setObjectName(QStringLiteral("cmbCatelog"));
    lstBom = new QListWidget;
    lstBom->setObjectName(QStringLiteral("lstBom"));
    lstBom->setViewMode(QListView::IconMode);
    lstBom->setIconSize(QSize(60, 50));
    btnUpload = new QPushButton(QStringLiteral("上传"));
    btnUpload->setObjectName(QStringLiteral("btnUpload"));
    column->addWidget(cmbCatelog);
    column->addWidget(lstBom, 1);
    column->addWidget(btnUpload);
    // The string overload passes the entry's text, which is the key into parts. The first entry
    // added to an empty combo box already triggers it, so parts has to be filled before the combo
    // box.
    connect(cmbCatelog, QOverload<const QString &>::of(&QComboBox::currentIndexChanged), this,
            &DlgBomSelector::doActiveCatelog);
    connect(btnUpload, &QPushButton::clicked, this, &DlgBomSelector::doUploadSystemBom);
    connect(lstBom, &QListWidget::clicked, this, &DlgBomSelector::on_lstBom_clicked);
}

QString DlgBomSelector::shortName(const QString &name)
{
    return name.size() > 5 ? name.left(4) + QStringLiteral("..") : name;
}

void DlgBomSelector::doActiveCatelog(const QString &name)
{
    lstBom->clear();
    const QVariantList records = parts.value(name);
    for (const QVariant &value : records) {
        const QVariantMap record = value.toMap();
        const QString thumbUrl = record.value(QStringLiteral("thumb_url")).toString();
        const QString file = PhotoManager::cachePathForUrl(thumbUrl);
        auto *item = new QListWidgetItem(shortName(record.value(QStringLiteral("name")).toString()));
        // The whole record stays with the row; setItemChecked reads the thumbnail address back
        // from it.
        item->setData(Qt::UserRole, record);
        const QImage cached(file);
        // A cached file that does not decode is deleted, so that the next check downloads it again
        // instead of finding the broken file on every visit.
        if (QFile::exists(file) && (cached.width() <= 0 || cached.height() <= 0))
            QFile::remove(file);
        if (!QFile::exists(file)) {
            HttpFile http;
            http.downloadToFile(thumbUrl, file, QString());
        }
        // If there is still no loadable picture, bomIcon gives an empty icon and the row is added
        // with its name alone.
        item->setIcon(bomIcon(file, false));
        lstBom->addItem(item);
    }
    // The old number belonged to a row of the cleared list, so the new list starts without a mark.
    selectedRow = -1;
}

void DlgBomSelector::setItemChecked(int row, bool marked)
{
    QListWidgetItem *item = lstBom->item(row);
    if (!item)
        return;
    const QString thumbUrl = item->data(Qt::UserRole).toMap().value(QStringLiteral("thumb_url")).toString();
    // The icon is drawn anew from the cached picture, so removing the mark gives back the plain
    // thumbnail.
    item->setIcon(bomIcon(PhotoManager::cachePathForUrl(thumbUrl), marked));
}

void DlgBomSelector::on_lstBom_clicked(const QModelIndex &index)
{
    const int row = index.row();
    // The old mark goes first, whichever row was clicked. With selectedRow at -1 there is no such
    // item and the call does nothing. If row 2 is marked, a click on row 2 leaves nothing marked,
    // and a click on row 4 moves the mark there.
    setItemChecked(selectedRow, false);
    if (row == selectedRow) {
        selectedRow = -1;
    } else {
        selectedRow = row;
        setItemChecked(row, true);
    }
    lstBom->setCurrentIndex(index);
}

void DlgBomSelector::doUploadSystemBom(bool)
{
    const QString catelog = QInputDialog::getText(this, QStringLiteral("设置"), QStringLiteral("素材"),
                                                  QLineEdit::Normal, cmbCatelog->currentText());
    // A cancelled dialog returns an empty string too, so both cases stop before files are asked
    // for.
    if (catelog.isEmpty())
        return;
    const QString filter = FileFilter::of(QStringLiteral("格式"), {QStringLiteral("*.jpg"), QStringLiteral("*.png")});
    const QStringList files = FileChooser::openFiles(this, QStringLiteral("选择图片"),
                                                            StartFolder::Pictures, filter);
    // One failed file clears this flag but does not stop the loop; the remaining files are still
    // tried and a single message reports the outcome.
    bool all = true;
    for (const QString &file : files) {
        if (!PublicFunc::getInstance()->checkPictureLoadable(file)) {
            all = false;
            continue;
        }
        BomUpload part;
        if (!part.upload(file)) {
            all = false;
            continue;
        }
        const QString reply = Fendal::VNetwork::getInstance(QStringLiteral("app-dolmu"))
                                  ->runCmd(Fendal::VCommand(QStringLiteral("add_grid_bom"))
                                               .add(QStringLiteral("name"), part.name)
                                               .add(QStringLiteral("file_url"), part.fileUrl)
                                               .add(QStringLiteral("thumb_url"), part.thumbUrl)
                                               .add(QStringLiteral("label"), catelog)
                                               .add(QStringLiteral("user"), Fendal::VSetting().getFactoryId()),
                                           false);
        bool ok = false;
        // The reply has to be a positive number, which becomes the id of the new row. The
        // conversion on the left sets ok before the right side reads it.
        if (reply.toInt(&ok) <= 0 || !ok) {
            all = false;
            continue;
        }
        // This has to come before the new row is inserted: the index change runs doActiveCatelog,
        // which clears the list.
        if (cmbCatelog->currentText().isEmpty()) {
            cmbCatelog->insertItem(0, catelog);
            cmbCatelog->setCurrentIndex(0);
        }
        auto *item = new QListWidgetItem(part.name);
        item->setData(Qt::UserRole, QVariantMap{{QStringLiteral("name"), part.name},
                                                {QStringLiteral("thumb_url"), part.thumbUrl},
                                                {QStringLiteral("id"), reply}});
        item->setIcon(QIcon(part.thumbFile));
        lstBom->insertItem(0, item);
        // Inserting at 0 moves the marked row down, so a selectedRow of 2 becomes 3; -1 stays as
        // it is.
        if (selectedRow >= 0)
            ++selectedRow;
    }
    QMessageBox::information(this, QStringLiteral("添加素材"),
                             all ? QStringLiteral("添加成功") : QStringLiteral("全部或部分添加失败,请重新上传."),
                             QMessageBox::Ok);
}
