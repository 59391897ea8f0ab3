#pragma once
// The editor's read-aloud: "朗读》" opens the read menu (whole text, the
// selection, from the caret's line on, faster / standard / slower), and
// "暂停朗读" / "继续朗读" pause and resume the voice. Once something was
// read, "朗读》" stays disabled for the rest of this editor window.
#include <QObject>
#include <QStringList>

#include <functional>
#include <memory>

class QMenu;
class QPoint;
class QPushButton;
class TranscriptEdit;
namespace speech {
class Voice;
}

class ReadAloud : public QObject {
  Q_OBJECT
public:
  enum class Mode { WholeText, Selection, FromCaretLine };

  // closePopup runs first in every handler (the editor's answer popup).
  ReadAloud(QPushButton *btn_play, QPushButton *btn_stop, QPushButton *btn_resume, TranscriptEdit *text,
            std::function<void()> closePopup, QObject *parent = nullptr);
  ~ReadAloud() override;

  // BaseSpeechRate := the voice's current rate (at the editor's creation).
  void takeBaseSpeechRate();
  int baseSpeechRate() const { return m_baseSpeechRate; }
  QMenu *menu() const { return m_menu; }  // PopupMenu3

  // The pieces handed to the voice, in order: one per line (one for the
  // selection), every "." replaced by "。".
  static QStringList piecesToRead(Mode mode, const QString &text, int caretLine, const QString &selection);

public slots:
  void N5Click();   // "全文朗读"
  void N6Click();   // "选取指定内容朗读"
  void N7Click();   // "光标位置开始朗读"
  void N8Click();   // "朗读速递-快"
  void N10Click();  // "朗读速递-标准"
  void N11Click();  // "朗读速递-慢"
  void btn_stopClick();
  void btn_resumeClick();

protected:
  bool eventFilter(QObject *watched, QEvent *event) override;

private:
  void btn_playMouseDown(bool leftButton, const QPoint &globalPos);
  void read(Mode mode);
  void setRate(int rate);

  QPushButton *m_play, *m_stop, *m_resume;
  TranscriptEdit *m_text;
  std::function<void()> m_closePopup;
  QMenu *m_menu;
  std::unique_ptr<speech::Voice> m_voice;
  int m_baseSpeechRate = 0;
  bool m_pressFailed = false;  // the last press found no voice: its context menu stays shut
};
