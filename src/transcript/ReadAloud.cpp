#include "transcript/ReadAloud.h"

#include "app/kit/PubTool.h"
#include "platform/speech/Voice.h"
#include "app/core/Utils.h"
#include "transcript/textedit/TranscriptEdit.h"

#include <QAction>
#include <QCursor>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>

ReadAloud::ReadAloud(QPushButton *btn_play, QPushButton *btn_stop, QPushButton *btn_resume,
                     TranscriptEdit *text, std::function<void()> closePopup, QObject *parent)
    : QObject(parent), m_play(btn_play), m_stop(btn_stop), m_resume(btn_resume), m_text(text),
      m_closePopup(std::move(closePopup)), m_menu(new QMenu(btn_play)), m_voice(speech::createVoice()) {
  m_menu->setObjectName(QStringLiteral("PopupMenu3"));
  auto add = [this](const char *name, const QString &caption, void (ReadAloud::*slot)()) {
    QAction *a = m_menu->addAction(caption, this, slot);
    a->setObjectName(QString::fromLatin1(name));
  };
  add("N5", QStringLiteral("全文朗读"), &ReadAloud::N5Click);
  add("N6", QStringLiteral("选取指定内容朗读"), &ReadAloud::N6Click);
  add("N7", QStringLiteral("光标位置开始朗读"), &ReadAloud::N7Click);
  m_menu->addSeparator();
  add("N8", QStringLiteral("朗读速递-快"), &ReadAloud::N8Click);
  add("N10", QStringLiteral("朗读速递-标准"), &ReadAloud::N10Click);
  add("N11", QStringLiteral("朗读速递-慢"), &ReadAloud::N11Click);

  m_play->setEnabled(true);
  m_stop->setEnabled(false);
  m_resume->setEnabled(false);
  // Any mouse button pressed on "朗读》" reads the rate; the left one opens
  // the menu, the right one the same menu as context menu. Keys do nothing.
  m_play->installEventFilter(this);
  m_play->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(m_play, &QWidget::customContextMenuRequested, this, [this](const QPoint &pos) {
    if (!m_pressFailed) m_menu->popup(m_play->mapToGlobal(pos));  // no menu after the message
  });
  connect(m_stop, &QPushButton::clicked, this, &ReadAloud::btn_stopClick);
  connect(m_resume, &QPushButton::clicked, this, &ReadAloud::btn_resumeClick);
}

ReadAloud::~ReadAloud() = default;

void ReadAloud::takeBaseSpeechRate() { m_baseSpeechRate = m_voice->rate(); }

bool ReadAloud::eventFilter(QObject *watched, QEvent *event) {
  if (watched == m_play && m_play->isEnabled()) {
    if (event->type() == QEvent::MouseButtonPress) {
      auto *press = static_cast<QMouseEvent *>(event);
      btn_playMouseDown(press->button() == Qt::LeftButton, press->globalPosition().toPoint());
      return press->button() == Qt::LeftButton;  // the right button goes on to the context menu
    }
    if (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease) {
      const int key = static_cast<QKeyEvent *>(event)->key();
      if (key == Qt::Key_Space || key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Select)
        return true;
    }
  }
  return QObject::eventFilter(watched, event);
}

void ReadAloud::btn_playMouseDown(bool leftButton, const QPoint &globalPos) {
  m_closePopup();
  QString error;
  const speech::Reply reply = m_voice->connect(&error);
  m_pressFailed = reply != speech::Reply::Done;
  if (reply == speech::Reply::Failed)
    ShowMsg(26, QStringLiteral("电脑语音组件异常：%1。安装完成后，重新运行程序！").arg(error));
  else if (reply == speech::Reply::NoAnswer)
    ShowMsg(26, QStringLiteral("电脑语音组件异常：%1，请稍后再试。").arg(error));
  if (m_pressFailed) return;
  m_baseSpeechRate = m_voice->rate();
  if (leftButton) m_menu->popup(globalPos);
}

QStringList ReadAloud::piecesToRead(Mode mode, const QString &text, int caretLine, const QString &selection) {
  QStringList pieces;
  if (mode == Mode::Selection) {
    pieces << selection;
  } else {
    // The lines as the editor counts them: a final line break ends the last
    // line, it does not start another one.
    const QStringList lines = TextLines(text);
    const int first = mode == Mode::WholeText ? 0 : caretLine;
    for (int i = std::max(first, 0); i < lines.size(); ++i) pieces << lines[i];
  }
  for (QString &piece : pieces) piece.replace(QLatin1Char('.'), QChar(0x3002));
  return pieces;
}

void ReadAloud::read(Mode mode) {
  m_closePopup();
  m_play->setEnabled(false);
  m_resume->setEnabled(false);
  m_stop->setEnabled(true);
  // Normally connected by the press that opened the menu; a voice that
  // cannot be had reads nothing, without a word unless it does not answer.
  QString error;
  if (m_voice->connect(&error) == speech::Reply::NoAnswer) {
    ShowMsg(26, QStringLiteral("电脑语音组件异常：%1，请稍后再试。").arg(error));
    return;
  }
  int caretLine = 0, caretIndex = 0;
  m_text->getCursorPosition(&caretLine, &caretIndex);
  for (const QString &piece : piecesToRead(mode, m_text->text(), caretLine, m_text->selectedText()))
    m_voice->speak(piece);
}

void ReadAloud::N5Click() { read(Mode::WholeText); }
void ReadAloud::N6Click() { read(Mode::Selection); }
void ReadAloud::N7Click() { read(Mode::FromCaretLine); }

void ReadAloud::setRate(int rate) {
  m_closePopup();
  m_voice->setRate(rate);  // a rate the voice refuses leaves it as it was
}

void ReadAloud::N8Click() { setRate(m_baseSpeechRate + 5); }
void ReadAloud::N10Click() { setRate(m_baseSpeechRate); }
void ReadAloud::N11Click() { setRate(m_baseSpeechRate - 5); }

void ReadAloud::btn_stopClick() {
  m_closePopup();
  QString why;
  const speech::Reply reply = m_voice->pause(&why);
  m_stop->setEnabled(false);
  m_resume->setEnabled(true);
  m_play->setEnabled(false);
  // Other failures pass silently; a device that does not answer pauses
  // when it answers again.
  if (reply == speech::Reply::NoAnswer)
    ShowMsg(26, QStringLiteral("暂停朗读：%1，声音设备恢复响应后朗读即暂停。").arg(why));
}

void ReadAloud::btn_resumeClick() {
  m_closePopup();
  QString why;
  const speech::Reply reply = m_voice->resume(&why);
  m_resume->setEnabled(false);
  m_stop->setEnabled(true);
  m_play->setEnabled(false);
  if (reply == speech::Reply::NoAnswer)
    ShowMsg(26, QStringLiteral("继续朗读：%1，声音设备恢复响应后朗读即继续。").arg(why));
}
