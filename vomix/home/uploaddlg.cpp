#include "uploaddlg.h"

#include "button.h"
#include "plaintext.h"
#include "titlebar.h"
#include "uploaditem.h"
#include "vdatabase.h"

#include <QFileInfo>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpacerItem>
#include <QSqlQuery>
#include <QVBoxLayout>

namespace {

Button *makeButton(const QString &name, const QString &text, QWidget *parent)
{
    auto *button = new Button(parent);
    button->setObjectName(name);
    button->applyDialogStyle(Button::ConfirmRole);
    button->setText(text);
    return button;
}

QLabel *errorLabel(const QString &text, const QString &tip, int width = 150)
{
    // file names and the server's words are shown as they are
    QLabel *label = PlainText::keep(new QLabel);
    label->setFixedSize(width, 30);
    // a reason longer than its column ends in an ellipsis, never cut
    // mid-character; the tooltip holds it whole
    label->setText(label->fontMetrics().elidedText(text, Qt::ElideRight, label->width()));
    label->setToolTip(PlainText::toolTip(tip));
    return label;
}

} // namespace

UploadDlg::UploadDlg(QWidget *parent)
    : QDialog(parent)
    , m_title(new TitleBar(this))
    , m_scrollArea(new QScrollArea(this))
    , m_layout(new QVBoxLayout)
    , m_btnClear(makeButton(QStringLiteral("btnClear"), tr("清除"), this))
    , m_btnConfirm(makeButton(QStringLiteral("btnConfirm"), tr("确定"), this))
    , m_spacer(new QSpacerItem(300, 20, QSizePolicy::Fixed, QSizePolicy::Expanding))
{
    // a window of its own over its parent, not a piece laid into it
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint);
    setMinimumSize(400, 300);
    setMaximumSize(800, 300);

    auto *outer = new QVBoxLayout(this);
    outer->setSpacing(0);
    outer->setContentsMargins(3, 0, 3, 3);
    m_title->setObjectName(QStringLiteral("title"));
    m_title->setDialogMode(1);
    m_title->hideHelpButton();
    outer->addWidget(m_title);

    m_scrollArea->setObjectName(QStringLiteral("scrollArea"));
    m_scrollArea->setWidgetResizable(true);
    auto *content = new QWidget;
    m_layout->setObjectName(QStringLiteral("layout"));
    m_layout->setSpacing(10);
    content->setLayout(m_layout);
    m_layout->addItem(m_spacer);
    m_scrollArea->setWidget(content);
    outer->addWidget(m_scrollArea);

    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(15);
    buttons->setContentsMargins(buttons->contentsMargins().left(), 10, 10, 10);
    buttons->addStretch();
    buttons->addWidget(m_btnClear);
    buttons->addWidget(m_btnConfirm);
    outer->addLayout(buttons);

    m_btnClear->hide();
    connect(m_btnConfirm, &Button::clicked, this, &UploadDlg::doClose);
    connect(m_btnClear, &Button::clicked, this, &UploadDlg::doClearError);
}

UploadDlg::~UploadDlg()
{
    doClearError();
}

QString UploadDlg::kindLabel(const QString &tableName)
{
    static const QList<QPair<const char *, const char *>> labels = {
        {"product", QT_TR_NOOP("产品上传：")},   {"color", QT_TR_NOOP("色卡上传：")},
        {"product_change", QT_TR_NOOP("设置封面：")}, {"goods", QT_TR_NOOP("商品上传：")},
        {"bom", QT_TR_NOOP("素材上传：")},       {"room", QT_TR_NOOP("场景上传：")},
        {"case", QT_TR_NOOP("案例上传：")},      {"accesso", QT_TR_NOOP("家装配件：")},
        {"color_setting", QT_TR_NOOP("绑定色卡：")}, {"album", QT_TR_NOOP("画册上传：")},
        {"card_photo", QT_TR_NOOP("公司介绍：")}, {"login_photo", QT_TR_NOOP("登录界面图片：")},
        {"bom_detail", QT_TR_NOOP("素材详情：")},
    };
    for (const auto &label : labels) {
        if (tableName == QLatin1String(label.first))
            return tr(label.second);
    }
    return tableName;
}

QString UploadDlg::codeLabel(const QString &code)
{
    // rows a run of an earlier version left unshown
    static const QList<QPair<const char *, const char *>> words = {
        {"NetworkError", QT_TR_NOOP("网络错误")}, {"FileError", QT_TR_NOOP("文件错误")},
        {"NoAnswer", QT_TR_NOOP("无应答")},      {"Refused", QT_TR_NOOP("被拒绝")},
    };
    for (const auto &word : words) {
        if (code == QLatin1String(word.first))
            return tr(word.second);
    }
    return code;
}

void UploadDlg::addItem(QString key, QString name)
{
    m_keys.append(key);
    auto *item = new UploadItem;
    connect(item, &UploadItem::sDelete, this, &UploadDlg::doDelete);
    m_items.append(item);
    item->setData(key, name);
    // the stretch stays below the last row
    m_layout->removeItem(m_spacer);
    m_layout->addWidget(item);
    m_layout->addItem(m_spacer);
}

void UploadDlg::doDelete()
{
    auto *item = qobject_cast<UploadItem *>(sender());
    if (!item)
        return;
    item->close();
    m_layout->removeWidget(item);
    m_items.removeOne(item);
    m_keys.removeOne(item->key());
    emit sDelete(item->key());
}

void UploadDlg::threadDelete(QString key)
{
    const int index = m_keys.indexOf(key);
    if (index >= 0 && index < m_items.size())
        m_items.at(index)->doDelete();
}

void UploadDlg::setProgress(qint64 done, qint64 total, const QString &key)
{
    const int index = m_keys.indexOf(key);
    if (index < 0)
        return;
    for (int i = 0; i < index && i < m_items.size(); ++i)
        m_items.at(i)->setProgress(1, 1);
    if (index < m_items.size())
        m_items.at(index)->setProgress(done, total);
}

QList<QStringList> UploadDlg::errorRows() const
{
    QList<QStringList> rows;
    for (int i = 0; i + 3 < m_errorWidgets.size(); i += 4) {
        QStringList row;
        for (int j = 0; j < 4; ++j)
            row << static_cast<QLabel *>(m_errorWidgets.at(i + j))->text();
        rows << row;
    }
    return rows;
}

void UploadDlg::showErrors()
{
    m_title->setTitle(tr("上传失败"));
    m_btnClear->show();
    m_layout->removeItem(m_spacer);

    QSqlDatabase db = Fendal::VDataBase::getInstance()->getDataBase();
    QSqlQuery query(db);
    query.exec(QStringLiteral("select id from upload_error where id > 0 and is_read = 0 "));
    const bool unread = query.next();

    // Only the rows read here are deleted afterwards: the queue may write
    // new failures meanwhile, and those must wait for the next showing.
    QStringList readIds;
    query.exec(QStringLiteral("select id, tableName, fileName, is_read, error_msg, error_code "
                              "from upload_error where id > 0 order by id desc"));
    while (query.next()) {
        const QString id = query.value(0).toString();
        readIds << id;
        if (!unread || m_shownIds.contains(id))
            continue;
        m_shownIds << id;
        const QString fileName = query.value(2).toString();
        const QString code = codeLabel(query.value(5).toString());
        const QString message = query.value(4).toString();

        auto *kind = new QLabel(kindLabel(query.value(1).toString()));
        kind->setFixedSize(100, 30);
        QLabel *name = errorLabel(QFileInfo(fileName).baseName(), fileName);
        QLabel *codeLabel = errorLabel(code, code);
        // the reason in words takes the room the window has left
        QLabel *messageLabel = errorLabel(message, message, 300);
        auto *row = new QHBoxLayout;
        for (QLabel *label : {kind, name, codeLabel, messageLabel}) {
            row->addWidget(label);
            m_errorWidgets << label;
        }
        m_errorLayouts << row;
        m_layout->addLayout(row);
    }
    m_layout->addItem(m_spacer);
    // as wide as its rows need: a narrower window cut the code and the
    // message off at the right
    m_layout->activate();
    const int rows = m_scrollArea->widget()->minimumSizeHint().width() + 2 * m_scrollArea->frameWidth()
            + m_scrollArea->verticalScrollBar()->sizeHint().width();
    m_scrollArea->setMinimumWidth(qMin(rows, maximumWidth() - 6));
    layout()->activate();
    if (width() < minimumSizeHint().width())
        resize(minimumSizeHint().width(), height());
    if (unread) {
        show();
        raise();
        // it takes the keys as it opens, also when it was open already:
        // its Escape must not reach the window beneath
        activateWindow();
        m_btnConfirm->setFocus(Qt::OtherFocusReason);
    } else {
        hide();
    }

    db.transaction();
    QSqlQuery remove(db);
    remove.prepare(QStringLiteral("delete from upload_error where id = ?"));
    for (const QString &id : qAsConst(readIds)) {
        remove.bindValue(0, id);
        remove.exec();
    }
    db.commit();
}

void UploadDlg::doClearError()
{
    for (QWidget *widget : qAsConst(m_errorWidgets)) {
        m_layout->removeWidget(widget);
        delete widget;
    }
    m_errorWidgets.clear();
    for (QHBoxLayout *row : qAsConst(m_errorLayouts)) {
        m_layout->removeItem(row);
        delete row;
    }
    m_errorLayouts.clear();
}

void UploadDlg::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // the window only tells: the keys open on its answer, 确定
    if (!event->spontaneous())
        m_btnConfirm->setFocus(Qt::OtherFocusReason);
}

void UploadDlg::keyPressEvent(QKeyEvent *event)
{
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (enter && !(event->modifiers() & ~Qt::KeypadModifier)) {
        doClose();
        return;
    }
    QDialog::keyPressEvent(event);
}

void UploadDlg::doClose()
{
    close();
}
