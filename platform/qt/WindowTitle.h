// WindowTitle: a window title that names a file before the program's caption, "NAME - CAPTION",
// with a long name cut in its middle so that the whole title fits the window's title bar: the
// caption is never cut, and the name keeps its beginning and its end (the extension).
#pragma once

#include <QFont>
#include <QString>

namespace sorrelin {

// The title for a window Width pixels wide whose title bar draws its text in TitleFont. Name
// empty gives Caption alone. The name is cut to no fewer than a few characters, however
// narrow the window.
QString TitleNaming(const QString& Name, const QString& Caption, const QFont& TitleFont, int Width);

// The font window managers draw titles in, as far as the program can know it: the desktop's
// general font, bold.
QFont TitleBarFont();

}  // namespace sorrelin
