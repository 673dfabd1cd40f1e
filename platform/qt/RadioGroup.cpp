// RadioGroup: the items share the space below the caption evenly, one row each, as a designed
// radio group lays them out.
#include "platform/qt/RadioGroup.h"

#include <QFontMetrics>
#include <QRadioButton>

namespace sorrelin {

RadioGroup::RadioGroup(const QString& Caption, const QStringList& Items, QWidget* Parent)
    : QGroupBox(Caption, Parent) {
  for (int i = 0; i < Items.size(); ++i) {
    auto* button = new QRadioButton(Items.at(i), this);
    connect(button, &QRadioButton::toggled, this, [this, i](bool Checked) {
      if (Checked) itemIndex_ = i;
    });
    buttons_.push_back(button);
  }
  if (!buttons_.empty()) buttons_.front()->setChecked(true);
  PlaceItems();
}

void RadioGroup::SetItemIndex(int Index) { Item(Index)->setChecked(true); }

void RadioGroup::resizeEvent(QResizeEvent* Event) {
  QGroupBox::resizeEvent(Event);
  PlaceItems();
}

void RadioGroup::PlaceItems() {
  if (buttons_.empty()) return;
  const int textHeight = fontMetrics().height();
  const int top = textHeight;  // below the caption in the frame's top edge
  const int left = textHeight / 4;
  const int rowHeight = (height() - top - textHeight / 4) / static_cast<int>(buttons_.size());
  for (std::size_t i = 0; i < buttons_.size(); ++i) {
    const int rowTop = top + static_cast<int>(i) * rowHeight;
    const int buttonHeight = buttons_[i]->sizeHint().height();
    buttons_[i]->setGeometry(left, rowTop + (rowHeight - buttonHeight) / 2, width() - 2 * left,
                             buttonHeight);
  }
}

}  // namespace sorrelin
