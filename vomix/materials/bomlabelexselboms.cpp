/*
 * Shows the materials given to setMaterials as a grid of thumbnails in a frameless dialog and
 * hands the picked ids back as one comma-joined text. The list widget knows which items are
 * selected, while m_picked, kept in step by selectionChanged, also holds the order in which they
 * were picked. doConfirm reads that order, emits sBids and closes. The cancel button closes
 * without emitting, so the opener gets no signal at all.
 */
#include "bomlabelexselboms.h"

#include "button.h"
#include "materialmodel.h"
#include "materialresources.h"
#include "plaintext.h"
#include "thumbnailcache.h"
#include "titlebar.h"

#include <QHBoxLayout>
#include <QImage>
#include <QListWidget>
#include <QMessageBox>
#include <QPainter>
#include <QVBoxLayout>

bomLabelExSelBoms::bomLabelExSelBoms(QWidget *parent)
    : QDialog(parent)
{
    MaterialResources::ensureLoaded();
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    resize(513, 370);
    QPalette colours = palette();
    colours.setColor(QPalette::Window, QColor(103, 101, 98));
    colours.setColor(QPalette::Base, Qt::white);
    setPalette(colours);

    auto *title = new TitleBar(this);
    title->setObjectName(QStringLiteral("title"));
    title->setDialogMode(1);
    title->hideHelpButton();
    title->hideMinButton();
    m_list = new QListWidget(this);
    m_list->setObjectName(QStringLiteral("listWidget"));
    m_list->setGeometry(10, 20, 490, 300);
    m_list->setViewMode(QListView::IconMode);
    m_list->setIconSize(QSize(90, 120));
    m_list->setResizeMode(QListView::Fixed);
    m_list->setMovement(QListView::Static);
    m_list->setSpacing(10);
    // In this mode a plain click switches one item on or off and leaves the others alone, so picks
    // build up one by one without Ctrl.
    m_list->setSelectionMode(QAbstractItemView::MultiSelection);

    auto *ok = new Button(this);
    ok->setObjectName(QStringLiteral("btnOK"));
    auto *cancel = new Button(this);
    cancel->setObjectName(QStringLiteral("btnCancel"));
    const QFont font(QStringLiteral("微软雅黑"), 11);
    ok->setFont(font);
    ok->setText(tr("确定"));
    ok->setTextColor(QStringLiteral("white"));
    ok->setImages(QStringLiteral(":/images/yes_button.png"), QStringLiteral(":/images/yes_button_press.png"),
                  QStringLiteral(":/images/yes_button_press.png"));
    ok->setFixedSize(69, 29);
    cancel->setFont(font);
    cancel->setText(tr("取消"));
    cancel->setTextColor(QStringLiteral("black"));
    cancel->setImages(QStringLiteral(":/images/cancel.png"), QStringLiteral(":/images/cancel_press.png"),
                      QStringLiteral(":/images/cancel_press.png"));
    cancel->setFixedSize(69, 29);
    auto *bottom = new QHBoxLayout;
    bottom->setSpacing(10);
    bottom->setContentsMargins(0, 0, 10, 5);
    bottom->addStretch();
    bottom->addWidget(ok);
    bottom->addWidget(cancel);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(title);
    outer->addWidget(m_list);
    outer->addLayout(bottom);

    connect(ok, &Button::clicked, this, &bomLabelExSelBoms::doConfirm);
    connect(cancel, &Button::clicked, this, &QWidget::close);
    connect(m_list, &QListWidget::itemSelectionChanged, this, &bomLabelExSelBoms::selectionChanged);
}

// Appends one item per material without clearing the list, so a second call adds to what is there.
// A material whose picture cannot be had is still listed by its caption and can be picked.
void bomLabelExSelBoms::setMaterials(const QVariantList &materials)
{
    for (const QVariant &entry : materials) {
        const QVariantMap material = entry.toMap();
        const QString name = material.value(QStringLiteral("name")).toString();
        const QString thumbUrl = material.value(QStringLiteral("thumb_url")).toString();
        const QString path = ThumbnailCache::pathFor(thumbUrl);
        // A cached file that is missing or cannot be decoded gives a null image and is fetched
        // again. This comes first because the icon below is made from the same path.
        if (QImage(path).isNull() && ThumbnailCache::isFetchable(thumbUrl))
            ThumbnailCache::download(thumbUrl, path);
        QIcon icon;
        if (thumbUrl.endsWith(QLatin1String("png"))) {
            const QImage picture(path);
            if (!picture.isNull()) {
                // a transparent picture shows on the program's grey
                QPixmap canvas(picture.size());
                canvas.fill(QColor(233, 233, 233));
                // The painter is a temporary that ends with this statement, so the canvas is no
                // longer being painted on when the icon takes it.
                QPainter(&canvas).drawImage(0, 0, picture);
                icon = QIcon(canvas);
            }
        } else {
            icon = QIcon(path);
        }
        auto *item = new QListWidgetItem(icon, MaterialModel::caption(name));
        item->setToolTip(PlainText::toolTip(name));
        item->setData(Qt::UserRole, material.value(QStringLiteral("id")).toInt());
        m_list->addItem(item);
    }
}

// selectedItems() does not promise the click order, so m_picked is updated by difference:
// deselected items drop out, then new ones go to the end. Picking A, C, B gives A, C, B; releasing
// C and picking it again gives A, B, C.
void bomLabelExSelBoms::selectionChanged()
{
    const QList<QListWidgetItem *> selected = m_list->selectedItems();
    // Runs from the end because removeAt shifts the later entries down, which would make a forward
    // loop skip one.
    for (int i = m_picked.size() - 1; i >= 0; --i) {
        if (!selected.contains(m_picked.at(i)))
            m_picked.removeAt(i);
    }
    for (QListWidgetItem *item : selected) {
        if (!m_picked.contains(item))
            m_picked.append(item);
    }
}

void bomLabelExSelBoms::doConfirm()
{
    // With an expectedCount of 4 and 3 picks the message appears, and the picks are still sent
    // once it is dismissed. With 0 the count is not compared.
    if (expectedCount > 0 && expectedCount != m_picked.size())
        QMessageBox::information(this, tr("提示"), tr("选择数目与成组个数不一致，可多选一次设置完."));
    QStringList ids;
    for (QListWidgetItem *item : qAsConst(m_picked))
        ids << item->data(Qt::UserRole).toString();
    emit sBids(ids.join(QLatin1Char(',')));
    close();
}
