// WindowTitle: a file's name before the caption, cut in its middle to fit the title bar.
#include "platform/qt/WindowTitle.h"

#include <QFontMetrics>
#include <QGuiApplication>
#include <algorithm>

namespace sorrelin {

namespace {

// The title bar's icon and buttons, in lines of the title's font.
constexpr int kTitleBarControlLines = 5;
// The fewest characters a cut name keeps.
constexpr int kShortestName = 8;

}  // namespace

QString TitleNaming(const QString& Name, const QString& Caption, const QFont& TitleFont,
                    int Width) {
  if (Name.isEmpty()) return Caption;
  const QString tail = QStringLiteral(" - ") + Caption;
  const QFontMetrics metrics(TitleFont);
  const int room =
      Width - kTitleBarControlLines * metrics.height() - metrics.horizontalAdvance(tail);
  const int shortest = metrics.averageCharWidth() * kShortestName;
  return metrics.elidedText(Name, Qt::ElideMiddle, std::max(room, shortest)) + tail;
}

QFont TitleBarFont() {
  QFont font = QGuiApplication::font();
  font.setBold(true);
  return font;
}

}  // namespace sorrelin
