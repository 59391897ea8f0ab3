#pragma once
// One law's text on a result page: a text view that shows the law whole
// (rich text with its formatting) and sets every hit of the search text in
// bold in the highlight colour.
#include <QString>

class QTextDocument;
class QTextEdit;
class QWidget;
struct LawText;

// A text view with the look of the result pages (宋体 10 pt, word wrap,
// vertical scroll bar). Editable: the user may mark up the shown text, which
// is never saved.
QTextEdit *createLawView(QWidget *parent);

void showLawText(QTextEdit *view, const LawText &law);

// The document's text with every character at its document position (block
// breaks and frame marks as line breaks), so hits found in it can be
// selected in the document.
QString documentText(const QTextDocument *doc);

// Highlights every hit of needle in the view and puts the caret at the
// first; returns how many there are.
int highlightHits(QTextEdit *view, const QString &needle);

// Brings the caret (the first hit) into view, now and again whenever the view
// is laid out at a new size, until the user clicks, scrolls or types in it:
// a page opens at its first hit whenever it comes to the front.
void revealFirstHit(QTextEdit *view);
