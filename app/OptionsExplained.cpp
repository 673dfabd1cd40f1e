// OptionsExplained: the Options window's tooltips and accessible descriptions, in a user's words.
// They explain the captions; the help explains the same in its own words.
#include "app/OptionsExplained.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include "app/Marbleth_Options.h"

// Attaches an explanation to the Options window's controls, each text both as a tooltip and as an
// accessible description. ExplainControl does the attaching; the functions below it supply the
// texts and hold no state. ExplainOptionsControls calls ExplainMusicControls itself, while
// ExplainPreservationControls is a separate entry point and PlaylistsExplanation only returns its
// text, both left to the caller. The controls of the form must exist before any of them is handed
// over, since the pointers are used unchecked. Calling a function again just sets the same texts
// anew.
void ExplainControl(QWidget* Control, const QString& Text) {
  // As rich text, which a tooltip wraps to a readable width; plain text would run on one line.
  Control->setToolTip(QStringLiteral("<p>") + Text.toHtmlEscaped() + QStringLiteral("</p>"));
  // Stays plain, because a screen reader is handed this string as it is. Only the tooltip is
  // escaped, so that the > in "Edit > Copy Hashes" reads as a character there and not as part of a
  // tag.
  Control->setAccessibleDescription(Text);
}

// The audio formats of music players and the names of the track files.
void ExplainMusicControls(TOptionsForm& Form) {
  // Items are addressed by position, the same number that ItemIndex reports as the setting.
  // Reordering the buttons without changing these numbers would still compile, but put the texts
  // on the wrong choices. Items 0 and 1 of this group are explained in ExplainOptionsControls.
  ExplainControl(
      Form.AudioRadioGroup->Item(2),
      QStringLiteral("A FLAC file per audio track, lossless and about half the size, named and "
                     "tagged from the cue sheet: for keeping an album in a music player. "
                     "Encoded on every processor at once."));
  ExplainControl(
      Form.AudioRadioGroup->Item(3),
      QStringLiteral("A WavPack file per audio track, lossless, with tags from the cue sheet: "
                     "for players and archives that prefer WavPack."));
  ExplainControl(Form.FlacRadioGroup,
                 QStringLiteral("How hard FLAC files are compressed. Both keep every sample."));
  ExplainControl(Form.FlacRadioGroup->Item(0),
                 QStringLiteral("Level 5, as the flac tool does by default: fast, and nearly as "
                                "small as Best."));
  ExplainControl(Form.FlacRadioGroup->Item(1),
                 QStringLiteral("Level 8: a little smaller files, for a little more time."));
  // Held once for both the label and the edit box, so the two can't drift apart. The names in
  // braces are shown literally, as nothing is substituted into this string; a field added to or
  // dropped from the templates has to be changed here by hand.
  const QString names = QStringLiteral(
      "How the track files are named: {n} track number, {title}, {performer}, {album}, "
      "{albumperformer}, {date}, {genre}, {base} the name chosen in Save As; a / makes a "
      "folder. Characters other systems refuse are replaced.");
  ExplainControl(Form.NamesLabel, names);
  ExplainControl(Form.NamesComboBox, names);
  ExplainControl(Form.NamesPreview,
                 QStringLiteral("The names of the first two tracks of the cue sheet opened, as "
                                "the template gives them."));
}

// In a user's words: what each choice does, and who needs it.
void ExplainOptionsControls(TOptionsForm& Form) {
  ExplainControl(Form.OptionsOKButton,
                 QStringLiteral("Closes this window. Every choice here applies at once, also to a "
                                "conversion that is running; none is kept after Sorrelin ends."));
  ExplainControl(
      Form.Mode2RadioGroup,
      QStringLiteral("How tracks of raw 2352-byte MODE2 sectors are written: the data tracks "
                     "of PlayStation and other game discs, video CDs and CD-i."));
  ExplainControl(
      Form.Mode2RadioGroup->Item(0),
      QStringLiteral("Whole sectors, exactly as in the image: for burning the track back as a "
                     "raw MODE2 track or keeping an exact copy. Sorrelin warns about each such "
                     "track; the help says how to burn it."));
  // The three choices differ in bytes kept per sector: 2352 whole, 2352 - 16 = 2336 here, and 2048
  // for the next one. A track of 1000 sectors thus gives 2,352,000, 2,336,000 or 2,048,000 bytes.
  ExplainControl(
      Form.Mode2RadioGroup->Item(1),
      QStringLiteral("Drops each sector's 16 bytes of sync pattern and header, 2336 bytes a "
                     "sector: the form many PlayStation tools and emulators expect."));
  ExplainControl(
      Form.Mode2RadioGroup->Item(2),
      QStringLiteral("Only the 2048 bytes of file data of each sector: an ISO that the system "
                     "mounts and archive tools open, to look at or copy the disc's files. Not "
                     "for burning."));
  ExplainControl(Form.AudioRadioGroup, QStringLiteral("In which form audio tracks are written."));
  ExplainControl(
      Form.AudioRadioGroup->Item(0),
      QStringLiteral("A WAV file per audio track, which every music player plays and every "
                     "sound editor opens. The usual choice."));
  ExplainControl(
      Form.AudioRadioGroup->Item(1),
      QStringLiteral("The raw CD audio alone, without a WAV header: for burning programs "
                     "that take raw audio tracks."));
  // Completes the audio group with its items 2 and 3, so a caller of this function needs no second
  // call for them.
  ExplainMusicControls(Form);

  ExplainControl(
      Form.GapsRadioGroup,
      QStringLiteral("Where the pause before each track (from its INDEX 00 to its INDEX 01, "
                     "what a player counts down) is written."));
  ExplainControl(Form.GapsRadioGroup->Item(0),
                 QStringLiteral("In no file: each track starts where a player starts it. The usual "
                                "choice for listening."));
  // Example: with INDEX 00 at 03:58:00 and INDEX 01 at 04:00:00 the pause lasts 2 seconds, 150
  // sectors or 352,800 bytes of raw audio. The choice above leaves these out, this one appends
  // them to the previous track's file, and the next one puts them at the head of the track's own
  // file.
  ExplainControl(
      Form.GapsRadioGroup->Item(1),
      QStringLiteral("At the end of the track before it, as audio rippers do: played one "
                     "after another, the tracks give the whole disc, live albums without a "
                     "jump."));
  ExplainControl(
      Form.GapsRadioGroup->Item(2),
      QStringLiteral("At the start of its own track, track 1 from the image's first byte, as "
                     "disc-preservation sets of one BIN per track have them."));
  ExplainControl(
      Form.CueSheetCheckBox,
      QStringLiteral("Also writes NAME_Tracks.cue beside the track files, so that they can be "
                     "burned, mounted, loaded by an emulator or converted again."));
  ExplainControl(
      Form.CheckSectorsCheckBox,
      QStringLiteral("Checks each data sector as it is copied and names the tracks with "
                     "damaged sectors in the log; damaged sectors are still written. Turn it "
                     "off only to save the little time it takes."));
  ExplainControl(
      Form.ChdCheckBox,
      QStringLiteral("After the tracks, also makes NAME.chd of them with chdman (Debian package "
                     "mame-tools), the compressed image emulators read."));
}

// Takes no form and sets nothing: the text comes back plain and unescaped, for the caller to
// attach, and ExplainControl would do the escaping.
QString PlaylistsExplanation() {
  return QStringLiteral(
      "After a batch, writes a playlist beside the discs of each game of several discs, which "
      "emulators load to change discs. The cue sheets for the tracks are then written too.");
}

// Not reached through ExplainOptionsControls, so the form's set-up has to call it as well, or
// these controls stay without tooltips and descriptions.
void ExplainPreservationControls(TOptionsForm& Form) {
  ExplainControl(
      Form.PreservationCheckBox,
      QStringLiteral("Writes the disc as the preservation databases (Redump) list it: every "
                     "track whole and raw in NAME (Track N).bin, from its pause on, and NAME.cue. "
                     "The gap, cue sheet, MODE2 and audio choices do not apply to it. Read when a "
                     "conversion starts."));
  ExplainControl(
      Form.HashesCheckBox,
      QStringLiteral("Shows each track's size, CRC-32 and SHA-1 in the log, as a preservation "
                     "set holds the track, whatever is written: the numbers a DAT lists. Edit > "
                     "Copy Hashes copies them."));
  // One text for the edit box and its label, so pointing at either explains the field, including
  // what leaving it empty means. The browse button gets its own, as it performs an action.
  const QString dat = QStringLiteral(
      "A DAT file (Logiqx XML, .dat or .xml, or a .zip holding one) from a preservation "
      "database: after the last track the log says which of its files each track is, and "
      "whether the disc is verified. Empty: no verification.");
  ExplainControl(Form.DatEdit, dat);
  ExplainControl(Form.DatLabel, dat);
  ExplainControl(Form.DatBrowseButton, QStringLiteral("Chooses the DAT file."));
}
