#include "transcript/lawlookup/LawView.h"

#include "transcript/core/LawSearchText.h"
#include "transcript/core/LawTexts.h"

#include <QApplication>
#include <QPalette>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>

QTextEdit *createLawView(QWidget *parent) {
  auto *view = new QTextEdit(parent);
  view->setObjectName(QStringLiteral("lawView"));
  view->hide();
  view->setFont(QFont(QStringLiteral("宋体"), 10));
  view->setLineWrapMode(QTextEdit::WidgetWidth);
  view->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  view->setAcceptRichText(true);
  return view;
}

void showLawText(QTextEdit *view, const LawText &law) {
  if (law.kind == LawText::Rich)
    view->setHtml(law.text);
  else
    view->setPlainText(law.kind == LawText::Plain ? law.text : QString());
}

QString documentText(const QTextDocument *doc) {
  QString text(doc->characterCount(), QLatin1Char('\n'));
  for (QTextBlock b = doc->begin(); b.isValid(); b = b.next()) {
    const QString t = b.text();
    text.replace(b.position(), t.size(), t);
  }
  return text;
}

int highlightHits(QTextEdit *view, const QString &needle) {
  QTextDocument *doc = view->document();
  const QList<TextHit> hits = findHits(documentText(doc), needle);
  if (hits.isEmpty()) return 0;
  // The system's highlight colour, bold and nothing else.
  QTextCharFormat mark;
  mark.setForeground(QApplication::palette().color(QPalette::Highlight));
  mark.setFontWeight(QFont::Bold);
  mark.setFontItalic(false);
  mark.setFontUnderline(false);
  mark.setFontStrikeOut(false);
  QTextCursor cursor(doc);
  cursor.beginEditBlock();
  for (const TextHit &hit : hits) {
    cursor.setPosition(static_cast<int>(hit.start));
    cursor.setPosition(static_cast<int>(hit.start + hit.length), QTextCursor::KeepAnchor);
    cursor.mergeCharFormat(mark);
  }
  cursor.endEditBlock();
  // The view opens at the first hit (see revealFirstHit).
  QTextCursor first(doc);
  first.setPosition(static_cast<int>(hits.first().start));
  view->setTextCursor(first);
  return static_cast<int>(hits.size());
}

namespace {

// A view gets its final width only when its page shows, and a scroll made at
// another width leaves it elsewhere (at the law's end, since the text is
// taller while narrow). So the caret, at the first hit, is brought into view
// again once each new size is laid out, until the user moves on.
class FirstHitKeeper : public QObject {
public:
  explicit FirstHitKeeper(QTextEdit *view) : QObject(view), m_view(view) {
    setObjectName(QStringLiteral("FirstHitKeeper"));
    view->installEventFilter(this);
    view->viewport()->installEventFilter(this);
  }

protected:
  bool eventFilter(QObject *, QEvent *event) override {
    switch (event->type()) {
    case QEvent::Resize:
    case QEvent::Show:
      // The view lays its text out anew in its own resize handling: scroll after it.
      QMetaObject::invokeMethod(m_view, [view = m_view] { view->ensureCursorVisible(); },
                                Qt::QueuedConnection);
      break;
    case QEvent::MouseButtonPress:
    case QEvent::Wheel:
    case QEvent::KeyPress:
      deleteLater();  // the user reads on from here
      break;
    default:
      break;
    }
    return false;
  }

private:
  QTextEdit *m_view;
};

} // namespace

void revealFirstHit(QTextEdit *view) {
  view->ensureCursorVisible();
  if (!view->findChild<QObject *>(QStringLiteral("FirstHitKeeper"), Qt::FindDirectChildrenOnly))
    new FirstHitKeeper(view);
}
