// LogView: the run log's list of lines. Every line is shown whole (a horizontal scroll bar
// where one is wider than the list, and a tooltip with a line that is not wholly in view);
// several lines can be selected and Ctrl+C copies them; while it holds no line it shows a
// greyed hint in its middle that is no line of its own. It sets no font of its own: placed in
// a window that sets none either, it shows the desktop's font, and follows it when it changes.
#pragma once

#include <QListWidget>
#include <QString>

namespace sorrelin {

class LogView : public QListWidget {
  Q_OBJECT

 public:
  explicit LogView(QWidget* Parent = nullptr);
  ~LogView() override;

  // Appends Line as the new last line; the view does not scroll to it.
  void AppendLine(const QString& Line);
  // The lines, each followed by a line feed: all of them, or the selected ones in log order.
  QString AllText() const;
  QString SelectedText() const;

  // The hint shown while the log is empty.
  void SetHint(const QString& Hint);
  const QString& Hint() const { return hint_; }

 signals:
  // The log went from empty to holding lines or back.
  void EmptyChanged(bool Empty);

 protected:
  void keyPressEvent(QKeyEvent* Event) override;
  bool viewportEvent(QEvent* Event) override;
  void paintEvent(QPaintEvent* Event) override;

 private:
  void TellEmptiness();
  QString TextOf(int Row) const;
  // True when part of Line's text lies outside the visible part of the log.
  bool CutByTheEdge(const QListWidgetItem& Line) const;

  QString hint_;
  bool empty_ = true;
};

}  // namespace sorrelin
