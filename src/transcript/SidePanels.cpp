/*
 * Flips the strips' captions: ">>" becomes "<<", anything else becomes ">>"; the right strip's
 * flip also picks its width.
 */
#include "transcript/SidePanels.h"

QString ToggledLeftStripCaption(const QString &caption) {
  return caption == QLatin1String(">>") ? QStringLiteral("<<") : QStringLiteral(">>");
}

RightStripState ToggledRightStrip(const QString &caption) {
  if (caption == QLatin1String(">>")) return {QStringLiteral("<<"), StripWidth};
  return {QStringLiteral(">>"), RightPanelWidth};
}
