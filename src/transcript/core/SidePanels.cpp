/*
 * Pure functions give a side strip's next caption and width after a toggle, and both panels'
 * widths for a window width. They read only the header's constants and keep no state, so the
 * caller stores each result and passes the current caption back on the next toggle.
 */
#include "transcript/core/SidePanels.h"

#include <QtGlobal>

QString ToggledLeftStripCaption(const QString &caption) {
  return caption == QLatin1String(">>") ? QStringLiteral("<<") : QStringLiteral(">>");
}

RightStripState ToggledRightStrip(const QString &caption) {
  if (caption == QLatin1String(">>")) return {QStringLiteral("<<"), StripWidth};
  return {QStringLiteral(">>"), RightPanelWidth};
}

SidePanelWidths SidePanelWidthsFor(int windowWidth) {
  const int shortfall = qMax(0, DesignWindowWidth - windowWidth);
  const int both = LeftPanelWidth + RightPanelWidth;
  // Each side gives up its share of the shortfall, by its own width.
  const int left = LeftPanelWidth - shortfall * LeftPanelWidth / both;
  const int right = RightPanelWidth - shortfall * RightPanelWidth / both;
  // Worked example: a 1166-pixel window has a shortfall of 200, so left 390−115=275 is raised to
  // 340 and right 287−84=203 stays, while 1366 or wider gives 390 and 287.
  return {qBound(LeftPanelMinWidth, left, LeftPanelWidth), qBound(RightPanelMinWidth, right, RightPanelWidth)};
}
