// RadioGroup: a framed, captioned group of radio buttons in one column, exactly one of which is
// always selected. Its selected item's index is the setting it stands for.
#pragma once

#include <QGroupBox>
#include <QStringList>
#include <vector>

class QRadioButton;

namespace sorrelin {

class RadioGroup : public QGroupBox {
  Q_OBJECT

 public:
  // A group captioned Caption with one radio button per entry of Items; the first is selected.
  RadioGroup(const QString& Caption, const QStringList& Items, QWidget* Parent);

  // The index of the selected item, from 0. Reading it is cheap: the conversion asks per track.
  int ItemIndex() const { return itemIndex_; }
  // Selects item Index (0 to the item count - 1).
  void SetItemIndex(int Index);

  // The radio button of item Index, for layout and for tests that click it.
  QRadioButton* Item(int Index) const { return buttons_.at(static_cast<std::size_t>(Index)); }

 protected:
  void resizeEvent(QResizeEvent* Event) override;

 private:
  void PlaceItems();

  std::vector<QRadioButton*> buttons_;
  int itemIndex_ = 0;
};

}  // namespace sorrelin
