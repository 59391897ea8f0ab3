#pragma once
// What a word-processor document is made of: a template, the texts that
// replace its placeholder tags, and paragraphs appended after its end. Plain
// values, so the code that decides them needs no word processor.
#include <QString>
#include <QVector>

namespace wordproc {

// Every occurrence of tag becomes value. All replacements of a document are
// done in one pass over the template's text: a value is never searched again,
// so a value holding another tag's text stays as it is. Where two tags start
// at the same place, the one listed first wins. Tags match without regard to
// case.
struct Replacement {
  QString tag;
  QString value;
  bool operator==(const Replacement &o) const { return tag == o.tag && value == o.value; }
};

// A paragraph appended after the template's last one.
struct Paragraph {
  QString text;
  bool boldFirst = false;  // its first character bold, the rest not
  bool newPage = false;    // it begins a new page
  bool operator==(const Paragraph &o) const {
    return text == o.text && boldFirst == o.boldFirst && newPage == o.newPage;
  }
};

struct DocumentContent {
  QVector<Replacement> replacements;
  QVector<Paragraph> body;
};

struct DocumentJob {
  QString templatePath;  // read only, never changed
  QString targetPath;    // the filled document is written here (.doc, .docx or .odt)
  QString caption;       // shown in the word processor's window title
  DocumentContent content;
  // A copy of the target open in the word processor with unsaved changes is
  // closed without saving them (the user agreed).
  bool dropUnsavedCopy = false;
};

} // namespace wordproc
