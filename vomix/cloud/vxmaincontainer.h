#ifndef VXMAINCONTAINER_H
#define VXMAINCONTAINER_H

#include <QWidget>

class QListView;
class QStandardItemModel;

// The product's presentation page: a news line, the title over a
// background picture and the five module tiles. It only shows.
class VXMainContainer : public QWidget {
  Q_OBJECT

public:
  explicit VXMainContainer(QWidget *parent = nullptr);

  QStandardItemModel *tileModel() const { return m_model; }
  QListView *tileList() const { return m_list; }

private:
  void buildForm();

  QListView *m_list = nullptr;
  QStandardItemModel *m_model = nullptr;
  int m_spacing = 0;
};

#endif // VXMAINCONTAINER_H
