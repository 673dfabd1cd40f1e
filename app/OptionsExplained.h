// OptionsExplained: what each control of the Options window says of itself when the mouse rests
// on it, and what a screen reader reads of it: what it does, and who needs it.
#pragma once

#include <QString>

class QWidget;
class TOptionsForm;

// Gives Control the tooltip Text (wrapped to a readable width) and the same words as its
// accessible description.
void ExplainControl(QWidget* Control, const QString& Text);

// Explains every button, radio group and check box of Form.
void ExplainOptionsControls(TOptionsForm& Form);

// The tooltip of "Write playlists for multi-disc games".
QString PlaylistsExplanation();
// Explains the preservation set's controls of Form.
void ExplainPreservationControls(TOptionsForm& Form);
