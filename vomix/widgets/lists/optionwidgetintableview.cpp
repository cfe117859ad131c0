/*
 * Lists options in a two-column table, name on the left and picture on the right, and reports the
 * one double-clicked. setOptions fills the model and m_options in the same key order, and
 * RowDoubleClicked relies on that to get from a row back to its option. The texts and files sit in
 * user roles, which the delegate paints.
 */
#include "optionwidgetintableview.h"

#include "optiontableview.h"
#include "optionwidgetintableviewdelegate.h"
#include "photomanager.h"
#include "picturefetcher.h"

#include <QDebug>
#include <QEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QScrollArea>
#include <QStandardItemModel>

// The given width sets the final size: 300 makes two columns of 150 and a pop-up 320 wide,
// whatever the earlier resize asked for. The height is capped at 400, and the scroll area takes
// over ownership of the table.
OptionWidgetInTableView::OptionWidgetInTableView(const int &width, QWidget *parent)
    : QWidget(parent)
    , m_width(width)
{
    setObjectName(QStringLiteral("OptionWidgetInTableView"));
    setWindowTitle(QStringLiteral("Form"));
    resize(275, 525);
    setStyleSheet(QStringLiteral("QWidget#OptionWidgetInTableView{border: 1px solid rgb(128, 128, 128);"
                                 " background-color: rgba(255, 255, 255, 128);}"));
    auto *layout = new QHBoxLayout(this);
    layout->setObjectName(QStringLiteral("horizontalLayout"));
    layout->setSpacing(0);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *scrollArea = new QScrollArea(this);
    scrollArea->setObjectName(QStringLiteral("scrollArea"));
    scrollArea->setWidgetResizable(true);
    layout->addWidget(scrollArea);

    m_table = new OptionTableView(this);
    m_model = new QStandardItemModel(0, 2, this);
    m_table->setModel(m_model);
    m_table->verticalHeader()->setDefaultSectionSize(99);
    m_table->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    m_table->horizontalHeader()->setStretchLastSection(true);
    m_table->setColumnWidth(0, width / 2);
    m_table->setColumnWidth(1, width / 2);
    m_table->setStyleSheet(QStringLiteral("selection-background-color: rgba(50,98,255,128)"));
    m_table->horizontalHeader()->hide();
    m_table->verticalHeader()->hide();
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->setSelectionMode(QAbstractItemView::SingleSelection);
    m_table->setFocusPolicy(Qt::StrongFocus);

    m_table->setItemDelegate(new OptionWidgetInTableViewDelegate(m_table));
    connect(m_table, &QAbstractItemView::doubleClicked, this, &OptionWidgetInTableView::RowDoubleClicked);
    connect(m_table, &QAbstractItemView::clicked, this, &OptionWidgetInTableView::RowClicked);

    setAttribute(Qt::WA_TranslucentBackground);
    m_table->installEventFilter(this);
    scrollArea->setWidget(m_table);

    setMaximumHeight(400);
    setFixedWidth(width + 20);
}

// Replaces the whole list and may hold up the caller while pictures are fetched. QVariantMap is
// sorted by key, so options "b" and "a" become rows 1 and 0.
void OptionWidgetInTableView::setOptions(const int &id, const QVariantMap &options)
{
    m_options = options;
    m_id = id;
    m_model->removeRows(0, m_model->rowCount());
    for (auto it = options.constBegin(); it != options.constEnd(); ++it) {
        const QString name = it.key();
        const QString url = it.value().toString();
        qDebug() << name;
        QString file;
        if (!url.isEmpty()) {
            file = PhotoManager::cachePathForUrl(url);
            PictureFetcher::ensureCached(url, file);
        }
        // Swaps the address for the local file under the same key, so the order stays as it was.
        // An option without an address keeps an empty file name, which the delegate shows as a
        // text.
        m_options.insert(name, file);
        auto *nameItem = new QStandardItem;
        nameItem->setData(name, Qt::UserRole + 1);
        auto *pictureItem = new QStandardItem;
        pictureItem->setData(file, Qt::UserRole + 2);
        pictureItem->setTextAlignment(Qt::AlignCenter);
        m_model->appendRow({nameItem, pictureItem});
    }
    // Three options ask for 300 pixels, a little more than their rows of 99 each.
    m_table->resize(m_width, 100 * options.size());
}

// Row n stands for the nth key of m_options, which holds only while nobody sorts or inserts rows
// through model(). The picture reported is the local file, or empty if the option has none.
void OptionWidgetInTableView::RowDoubleClicked(const QModelIndex &index)
{
    if (!index.isValid() || index.row() >= m_options.size())
        return;
    auto it = m_options.constBegin() + index.row();
    emit OptionItemSelected(m_id, it.key(), it.value().toString());
    hide();
}

void OptionWidgetInTableView::RowClicked(const QModelIndex &)
{
}

// Only logs. Handing the event to the base class lets it travel on to the table.
bool OptionWidgetInTableView::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_table) {
        if (event->type() == QEvent::FocusIn)
            qDebug() << "in";
        else if (event->type() == QEvent::FocusOut)
            qDebug() << "out";
    }
    return QWidget::eventFilter(watched, event);
}

void OptionWidgetInTableView::showEvent(QShowEvent *)
{
}
