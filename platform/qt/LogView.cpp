// LogView: the run log's lines, whole, selectable and copied as text, with its hint.
#include "platform/qt/LogView.h"

#include <QApplication>
#include <QClipboard>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QPainter>
#include <QStyle>
#include <QToolTip>
#include <algorithm>

namespace sorrelin {

LogView::LogView(QWidget* Parent) : QListWidget(Parent) {
  // Every line whole: nothing is elided at the list's edge, and each line's own width (not the
  // first one's) sets how far the list scrolls sideways.
  setUniformItemSizes(false);
  setTextElideMode(Qt::ElideNone);
  setWordWrap(false);
  setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  setSelectionMode(QAbstractItemView::ExtendedSelection);
  connect(model(), &QAbstractItemModel::rowsInserted, this, &LogView::TellEmptiness);
  connect(model(), &QAbstractItemModel::rowsRemoved, this, &LogView::TellEmptiness);
  connect(model(), &QAbstractItemModel::modelReset, this, &LogView::TellEmptiness);
}

// The model goes with the view's children, after the view itself; what it says then is for no one.
LogView::~LogView() { disconnect(model(), nullptr, this, nullptr); }

void LogView::AppendLine(const QString& Line) { addItem(Line); }

QString LogView::TextOf(int Row) const { return item(Row)->text(); }

QString LogView::AllText() const {
  QString text;
  for (int row = 0; row < count(); ++row) text += TextOf(row) + '\n';
  return text;
}

QString LogView::SelectedText() const {
  // In the log's order, whatever order the lines were selected in.
  QList<int> rows;
  for (const QModelIndex& index : selectionModel()->selectedIndexes()) rows << index.row();
  std::sort(rows.begin(), rows.end());
  QString text;
  for (const int row : rows) text += TextOf(row) + '\n';
  return text;
}

void LogView::SetHint(const QString& Hint) {
  if (Hint == hint_) return;
  hint_ = Hint;
  viewport()->update();
}

void LogView::TellEmptiness() {
  const bool empty = count() == 0;
  if (empty == empty_) return;
  empty_ = empty;
  viewport()->update();  // the hint comes or goes
  emit EmptyChanged(empty);
}

void LogView::keyPressEvent(QKeyEvent* Event) {
  // The item view's own copy takes the current line alone.
  if (Event->matches(QKeySequence::Copy)) {
    const QString text = SelectedText();
    if (!text.isEmpty()) QGuiApplication::clipboard()->setText(text);
    Event->accept();
    return;
  }
  QListWidget::keyPressEvent(Event);
}

bool LogView::viewportEvent(QEvent* Event) {
  if (Event->type() != QEvent::ToolTip) return QListWidget::viewportEvent(Event);
  const auto* help = static_cast<QHelpEvent*>(Event);
  const QListWidgetItem* line = itemAt(help->pos());
  if (line != nullptr && CutByTheEdge(*line)) {
    QToolTip::showText(help->globalPos(), line->text(), viewport(), visualItemRect(line));
  } else {
    QToolTip::hideText();
  }
  Event->accept();
  return true;
}

bool LogView::CutByTheEdge(const QListWidgetItem& Line) const {
  // A line that is all in view needs no tooltip; one that runs past the log's left or right
  // edge shows whole in it. The text stands where the item delegate draws it.
  if (Line.text().isEmpty()) return false;
  const int margin = style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, this) + 1;
  const int left = visualItemRect(&Line).left() + margin;
  const int right = left + fontMetrics().horizontalAdvance(Line.text());
  return left < 0 || right > viewport()->width();
}

void LogView::paintEvent(QPaintEvent* Event) {
  QListWidget::paintEvent(Event);
  if (count() != 0 || hint_.isEmpty()) return;
  QPainter painter(viewport());
  painter.setPen(palette().color(QPalette::PlaceholderText));
  const int margin = fontMetrics().averageCharWidth() * 2;
  painter.drawText(viewport()->rect().adjusted(margin, margin, -margin, -margin),
                   Qt::AlignCenter | Qt::TextWordWrap, hint_);
}

}  // namespace sorrelin
