/*
 * Builds the designer window and translates between its buttons and the view. Clicks go to the
 * view as numbers found by button text, or as the sash layout held by the label beside the checked
 * picture. In the other direction the view's sChangeWidget signal picks the left panel through
 * changeWidget, which also sets that panel's buttons to match the selected item.
 */
#include "dwwidget.h"

#include "dwitem.h"
#include "dwsash.h"
#include "dwsashlabel.h"
#include "dwview.h"
#include "titlebar.h"
#include "vjson.h"
#include "vsetting.h"

#include <QButtonGroup>
#include <QDesktopServices>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QMessageBox>
#include <QNetworkReply>
#include <QPushButton>
#include <QRadioButton>
#include <QShortcut>
#include <QUrl>
#include <QVBoxLayout>
#include <QVersionNumber>

namespace DoorWindow {

namespace {

// One way to arrange sliding sashes, with the picture that shows it. fillChoices copies count,
// mask and order into a SashLayout.
struct Choice {
  int count;
  const char *picture;
  int mask;
  // Always four places; with fewer sashes the places at the end are 0.
  unsigned char order[4];
};

// Rows appear in the panel in table order, and the first one for a count is what doSashCount
// selects. There are two entries for two sashes, eight for three and two for four. Eight is also
// the number of picture rows the constructor builds, so a ninth entry for one count would need
// another row there.
const Choice Choices[] = {
    {2, "two_2_io.png", 1, {2, 1, 0, 0}},
    {2, "two_2_oi.png", 1, {1, 2, 0, 0}},
    {3, "three_00-10-21.jpg", 2, {1, 2, 3, 0}},
    {3, "three_00-11-20.jpg", 3, {1, 3, 2, 0}},
    {3, "three_00-11-21.jpg", 3, {2, 3, 1, 0}},
    {3, "three_01-11-20.jpg", 2, {3, 1, 2, 0}},
    {3, "three_10-21-31.jpg", 1, {1, 2, 3, 0}},
    {3, "three_10-21-32.jpg", 3, {1, 2, 3, 0}},
    {3, "three_11-20-30.jpg", 1, {2, 3, 1, 0}},
    {3, "three_12-21-30.jpg", 3, {3, 2, 1, 0}},
    {4, "four_4_io.png", 5, {2, 3, 1, 4}},
    {4, "four_4_oi.png", 5, {1, 4, 2, 3}},
};

QPushButton *addButton(QVBoxLayout *layout, QWidget *parent, const char *name,
                       const QString &text) {
  auto *button = new QPushButton(text, parent);
  button->setObjectName(QLatin1String(name));
  layout->addWidget(button);
  return button;
}

} // namespace

// The panels and the view are built first and the signals connected last, so nothing set up in
// here runs the slots by way of a button.
Widget::Widget(QWidget *parent) : QWidget(parent) {
  // the program's own caption bar: without a window manager's frame the
  // window could not otherwise be closed
  setWindowFlags(windowFlags() | Qt::FramelessWindowHint);
  resize(821, 581);
  auto *outer = new QVBoxLayout(this);
  outer->setSpacing(0);
  outer->setContentsMargins(0, 0, 0, 0);
  m_title = new TitleBar(this);
  m_title->setObjectName(QStringLiteral("title"));
  m_title->setDialogMode(1);
  m_title->hideHelpButton();
  m_title->setTitle(tr("门窗设计"));
  if (windowTitle().isEmpty())
    setWindowTitle(QStringLiteral("Vomix"));
  outer->addWidget(m_title);
  auto *main = new QHBoxLayout;
  main->setSpacing(30);
  main->setContentsMargins(11, 11, 11, 11);
  outer->addLayout(main, 1);
  auto *escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
  escape->setContext(Qt::WindowShortcut);
  connect(escape, &QShortcut::activated, this, &QWidget::close);

  m_btnWidget = new QWidget(this);
  m_btnWidget->setObjectName(QStringLiteral("btnWidget"));
  m_btnWidget->setMinimumWidth(50);
  auto *tools = new QVBoxLayout(m_btnWidget);
  QPushButton *btnClear =
      addButton(tools, m_btnWidget, "btnClear", QStringLiteral("清除"));
  // These buttons share btnClicked, which tells them apart by their text. Clear, render and send
  // have targets of their own and stay out of the list.
  const QList<QPushButton *> toolButtons{
      addButton(tools, m_btnWidget, "btnFrame", QStringLiteral("外框")),
      addButton(tools, m_btnWidget, "btnVerBar", QStringLiteral("竖梃")),
      addButton(tools, m_btnWidget, "btnHorBar", QStringLiteral("横梃")),
      addButton(tools, m_btnWidget, "btnGlass", QStringLiteral("玻璃")),
      addButton(tools, m_btnWidget, "btnGlassLeaf", QStringLiteral("玻扇")),
      addButton(tools, m_btnWidget, "btnSash", QStringLiteral("推拉窗")),
  };
  QPushButton *btnVomix =
      addButton(tools, m_btnWidget, "btnVomix", QStringLiteral("渲染"));
  QPushButton *btnSend =
      addButton(tools, m_btnWidget, "btnSend", QStringLiteral("发送"));
  tools->addStretch();
  main->addWidget(m_btnWidget);

  m_openWidget = new QWidget(this);
  m_openWidget->setObjectName(QStringLiteral("openWidget"));
  m_openWidget->setMinimumWidth(50);
  auto *openings = new QVBoxLayout(m_openWidget);
  m_btnDirection =
      addButton(openings, m_openWidget, "btnDirection", QStringLiteral("内开"));
  // The direction button is in the same list as the eight ways to open; btnOpenClicked separates
  // it by its text.
  const QList<QPushButton *> openButtons{
      m_btnDirection,
      addButton(openings, m_openWidget, "btnRight", QStringLiteral("右开")),
      addButton(openings, m_openWidget, "btnLeft", QStringLiteral("左开")),
      addButton(openings, m_openWidget, "btnTop", QStringLiteral("上开")),
      addButton(openings, m_openWidget, "btnBottom", QStringLiteral("下开")),
      addButton(openings, m_openWidget, "btnRightBottom",
                QStringLiteral("右下开")),
      addButton(openings, m_openWidget, "btnLeftBottom",
                QStringLiteral("左下开")),
      addButton(openings, m_openWidget, "btnRightTop",
                QStringLiteral("右上开")),
      addButton(openings, m_openWidget, "btnLeftTop", QStringLiteral("左上开")),
  };
  openings->addStretch();
  main->addWidget(m_openWidget);

  m_sashWidget = new QWidget(this);
  m_sashWidget->setObjectName(QStringLiteral("sashWiget"));
  auto *sash = new QVBoxLayout(m_sashWidget);
  auto *countRow = new QHBoxLayout;
  auto *countGroup = new QButtonGroup(this);
  const char *countTexts[] = {"两扇", "三扇", "四扇"};
  for (int i = 0; i < 3; ++i) {
    auto *radio =
        new QRadioButton(QString::fromUtf8(countTexts[i]), m_sashWidget);
    // The position plus 2 is the number of sashes, here in the name and again in doSashCount and
    // changeWidget.
    radio->setObjectName(QStringLiteral("radSashCount%1").arg(i + 2));
    countGroup->addButton(radio);
    countRow->addWidget(radio);
    m_countButtons << radio;
  }
  sash->addLayout(countRow);
  // A second group is needed because all these radio buttons have the same parent: without groups,
  // choosing a picture would uncheck the sash count.
  auto *picGroup = new QButtonGroup(this);
  auto *rows = new QGridLayout;
  for (int i = 0; i < 8; ++i) {
    auto *radio = new QRadioButton(m_sashWidget);
    radio->setObjectName(QStringLiteral("radPic%1").arg(i + 1));
    picGroup->addButton(radio);
    auto *label = new SashLabel(m_sashWidget);
    label->setObjectName(QStringLiteral("sashPic%1").arg(i + 1));
    rows->addWidget(radio, i, 0);
    rows->addWidget(label, i, 1);
    m_picButtons << radio;
    m_picLabels << label;
  }
  sash->addLayout(rows);
  sash->addItem(
      new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding));
  main->addWidget(m_sashWidget);

  m_view = new View(this);
  m_view->setObjectName(QStringLiteral("graphicsView"));
  main->addWidget(m_view, 1);

  // Has to follow the creation of the three panels and the view, since changeWidget uses them. It
  // leaves a single panel visible before the window first appears.
  changeWidget(0);
  showMaximized();

  for (QPushButton *button : toolButtons)
    connect(button, &QPushButton::clicked, this, &Widget::btnClicked);
  connect(btnClear, &QPushButton::clicked, m_view, &View::doClear);
  connect(btnVomix, &QPushButton::clicked, m_view, &View::doVomix);
  for (QRadioButton *radio : qAsConst(m_countButtons))
    connect(radio, &QRadioButton::clicked, this, &Widget::doSashCount);
  for (QRadioButton *radio : qAsConst(m_picButtons))
    connect(radio, &QRadioButton::clicked, this, &Widget::doSashPic);
  connect(btnSend, &QPushButton::clicked, this, &Widget::doSend);
  for (QPushButton *button : openButtons)
    connect(button, &QPushButton::clicked, this, &Widget::btnOpenClicked);
  connect(m_view, &View::sChangeWidget, this, &Widget::changeWidget);
  connect(m_view, &View::productSaved, this, &Widget::productSaved);
}

void Widget::btnClicked() {
  auto *button = qobject_cast<QAbstractButton *>(sender());
  if (!button)
    return;
  // The position in this list is the tool number given to the view, so its order matters and
  // differs from the order of the buttons: 横梃 is 1 and 竖梃 is 2. A text changed on a button must be
  // changed here too, or the click falls back to 1.
  static const QStringList tools{"外框", "横梃", "竖梃",
                                 "玻璃", "玻扇", "推拉窗"};
  const int tool = tools.indexOf(button->text());
  m_view->setTool(tool < 0 ? 1 : tool);
}

void Widget::btnOpenClicked() {
  auto *button = qobject_cast<QAbstractButton *>(sender());
  if (!button)
    return;
  const QString text = button->text();
  int value = 1;
  // The direction button sends -1 for either text and swaps its label, so it then offers the
  // opposite direction.
  if (text == QStringLiteral("内开")) {
    m_btnDirection->setText(QStringLiteral("外开"));
    value = -1;
  } else if (text == QStringLiteral("外开")) {
    m_btnDirection->setText(QStringLiteral("内开"));
    value = -1;
  } else {
    // Here too the position is the value sent: 左开 gives 0, 右开 gives 1 and 右上开 gives 7.
    static const QStringList ways{"左开",   "右开",   "上开",   "下开",
                                  "左下开", "右下开", "左上开", "右上开"};
    const int way = ways.indexOf(text);
    value = way < 0 ? 1 : way;
  }
  m_view->setLeafOpening(value);
}

// Fills the top rows with the choices for this number of sashes and hides the remaining ones. No
// picture is checked afterwards, so the caller has to check one.
void Widget::fillChoices(int count) {
  int row = 0;
  for (const Choice &choice : Choices) {
    if (choice.count != count)
      continue;
    SashLayout layout;
    layout.count = choice.count;
    layout.overlapMask = choice.mask;
    for (int i = 0; i < 4; ++i)
      layout.order[i] = choice.order[i];
    const QPixmap picture(QStringLiteral(":/images/sashopenway/") +
                          QLatin1String(choice.picture));
    m_picLabels[row]->setPixmap(
        picture.scaledToWidth(160, Qt::FastTransformation));
    m_picLabels[row]->setFixedSize(160, 64);
    // The label carries the layout its picture shows; doSashPic and changeWidget read it back from
    // there.
    m_picLabels[row]->setLayout(layout);
    ++row;
  }
  for (int i = 0; i < m_picButtons.size(); ++i) {
    // an exclusive group keeps one button checked: lift it for a moment
    m_picButtons[i]->group()->setExclusive(false);
    m_picButtons[i]->setChecked(false);
    m_picButtons[i]->group()->setExclusive(true);
    m_picButtons[i]->setVisible(i < row);
    m_picLabels[i]->setVisible(i < row);
  }
}

void Widget::doSashCount() {
  for (int i = 0; i < m_countButtons.size(); ++i) {
    if (!m_countButtons[i]->isChecked())
      continue;
    fillChoices(i + 2);
    // setChecked does not emit clicked, so doSashPic is called directly to pass the layout to the
    // view.
    m_picButtons.first()->setChecked(true);
    doSashPic();
    return;
  }
}

// Sends the layout of the checked row; with none checked the view keeps what it has.
void Widget::doSashPic() {
  for (int i = 0; i < m_picButtons.size(); ++i) {
    if (m_picButtons[i]->isChecked()) {
      m_view->setSashLayout(m_picLabels[i]->layout());
      return;
    }
  }
}

void Widget::changeWidget(int kind) {
  QWidget *shown = m_btnWidget;
  if (kind == Item::LeafKind) {
    // The label names the direction the button would switch to: with dirOpenOut set it reads 内开.
    const bool out =
        Fendal::VSetting().value(QStringLiteral("dirOpenOut")).toBool();
    m_btnDirection->setText(out ? QStringLiteral("内开")
                                : QStringLiteral("外开"));
    shown = m_openWidget;
  } else if (kind == Item::SashKind) {
    Item *item = m_view->selectedItem();
    // The cast below is valid only for a sash, so the kind is checked on the item itself and not
    // taken from the argument.
    if (item && item->kind() == Item::SashKind) {
      const SashLayout layout = static_cast<Sash *>(item)->layout();
      for (int i = 0; i < m_countButtons.size(); ++i)
        m_countButtons[i]->setChecked(i + 2 == layout.count);
      fillChoices(layout.count);
      for (int i = 0; i < m_picButtons.size(); ++i) {
        // The sash panel may still be hidden, since it is shown only at the end, and isVisible is
        // then false for every button. isVisibleTo asks whether the label would show together with
        // its panel, which leaves out the rows fillChoices has hidden.
        if (m_picButtons[i]->isVisible() ||
            m_picLabels[i]->isVisibleTo(m_sashWidget)) {
          if (m_picLabels[i]->layout() == layout)
            m_picButtons[i]->setChecked(true);
        }
      }
      // If no row has the item's layout, none is checked and this sends nothing.
      doSashPic();
    }
    shown = m_sashWidget;
  }
  for (QWidget *panel : {m_btnWidget, m_openWidget, m_sashWidget})
    panel->setVisible(panel == shown);
}

void Widget::doVomix() {}

void Widget::doSend() {}

// Numbers are compared, not characters: "0.10" is above 0.2 because 10 is greater than 2, while
// "0.2" itself is not newer. Text that does not begin with a number gives a null version and
// counts as not newer.
bool Widget::isNewerVersion(const QString &version) {
  const QVersionNumber theirs = QVersionNumber::fromString(version.trimmed());
  return !theirs.isNull() &&
         QVersionNumber::compare(theirs, QVersionNumber(0, 2)) > 0;
}

void Widget::loadVersionDone(QNetworkReply *reply) {
  if (!reply)
    return;
  bool ok = false;
  const QVariantMap map =
      ::parse(QString::fromUtf8(reply->readAll()), ok).toMap();
  // The body has been read by now; deleteLater comes before the early return so that the reply is
  // released on each path.
  reply->deleteLater();
  if (!ok || !isNewerVersion(map.value(QStringLiteral("version")).toString()))
    return;
  // The message box blocks until it is answered, so the browser opens only afterwards.
  QMessageBox::warning(window(), QStringLiteral("提示"),
                       QStringLiteral("有新版本：") +
                           map.value(QStringLiteral("text")).toString(),
                       QMessageBox::Ok);
  // only a web address goes to the browser, never a file or a program
  const QUrl address(map.value(QStringLiteral("ios")).toString());
  if (address.isValid() && (address.scheme() == QLatin1String("http") ||
                            address.scheme() == QLatin1String("https")))
    QDesktopServices::openUrl(address);
}

} // namespace DoorWindow
