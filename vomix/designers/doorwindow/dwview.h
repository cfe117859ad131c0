#ifndef DWVIEW_H
#define DWVIEW_H

#include "dwsashlayout.h"

#include <QGraphicsView>

class QRandomGenerator;
class TipLabel;

namespace DoorWindow {

class Item;
class Scene;

// Shows the design, fits it, zooms and pans it, and saves it as a library
// product.
class View : public QGraphicsView {
  Q_OBJECT

public:
  explicit View(QWidget *parent = nullptr);

  Scene *designScene() const { return m_scene; }
  void setTool(int tool);
  void setLeafOpening(int value);
  void setSashLayout(const SashLayout &layout);
  Item *selectedItem() const;

  float zoomValue() const { return m_zoom; }
  float wheelScale() const { return m_wheelScale; }

  // The one source of the colour choice; tests seed it.
  static QRandomGenerator &colourRandom();
  // The colour picture every saved design's bars are painted with.
  static QPixmap *colourPicture();

signals:
  void sChangeWidget(int kind);
  // A design was saved as the product with this id.
  void productSaved(const QString &id);

public slots:
  void changeScale(double width, double height);
  void doClear();
  void doVomix();
  void scalingTime(double value);
  void animFinished();

protected:
  void wheelEvent(QWheelEvent *event) override;
  bool viewportEvent(QEvent *event) override;
  void mouseMoveEvent(QMouseEvent *event) override;
  void mouseReleaseEvent(QMouseEvent *event) override;

private:
  // `why` names a failure the user can act on; empty for the others.
  bool saveDesign(QString *productId, QString *why);
  void fail(const QString &why = QString());

  Scene *m_scene = nullptr;
  QPointF m_lastPos;
  float m_zoom = 1.0f;
  float m_wheelScale = 1.0f;
  bool m_pan = false;
  bool m_saving = false;
  TipLabel *m_notice = nullptr;
};

} // namespace DoorWindow

#endif // DWVIEW_H
