#pragma once
// The two narrow strips beside the transcript text that hide and show the
// particulars panel (left) and the template panel (right). Each click or F5
// turns a side over by itself; these give the strip's next state.
#include <QString>

// Left strip: "<<" while the particulars show, ">>" while hidden. After a
// toggle, ">>" becomes "<<" and any other caption ">>".
QString ToggledLeftStripCaption(const QString &caption);

// Right strip: ">>" while the templates show (the right panel 287 pixels
// wide), "<<" while hidden (the panel shrinks to its 12-pixel strip).
struct RightStripState {
  QString caption;
  int panelWidth;
};
constexpr int RightPanelWidth = 287;
constexpr int StripWidth = 12;
RightStripState ToggledRightStrip(const QString &caption);

// Widths of the particulars panel (left) and the template panel (right) in a
// window of the given width: the design's 390 and 287 pixels from 1366 pixels
// up; a narrower window takes width from both sides, down to 340 (the
// particulars' fields unclipped) and 200, so the text between them stays
// wide enough to write in.
struct SidePanelWidths {
  int left;
  int right;
};
constexpr int LeftPanelWidth = 390;
constexpr int LeftPanelMinWidth = 340;
constexpr int RightPanelMinWidth = 200;
constexpr int DesignWindowWidth = 1366;
SidePanelWidths SidePanelWidthsFor(int windowWidth);
