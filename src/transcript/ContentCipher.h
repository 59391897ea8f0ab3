#pragma once
// The editor's content encryption behind "加密" / "解密": the text is locked
// with a password typed twice (TfrmJMS), shown as a placeholder and saved at
// once as its cipher text; unlocking gives it back and saves it plain.
//
// While encrypted, the text area is read-only, so nothing typed into the
// placeholder is silently dropped at the next save. A wrong password is
// refused and the stored cipher text is left as it is; a cipher text stored
// without a check value is shown deciphered and saved plain only when the
// user confirms that it reads right.
#include <QObject>
#include <QString>

class QPushButton;
class TfrmXWBL;

class ContentCipher : public QObject {
  Q_OBJECT
public:
  // button: the editor's btnjm, whose caption shows the state.
  ContentCipher(TfrmXWBL *editor, QPushButton *button);

  // The click of btnjm (the editor closes the answer popup first).
  void btnjmClick();

  // Shows the editor's cipher state: the placeholder, "解密" and a read-only
  // text while encrypted; "加密" and an editable text while plain.
  void showState();

private:
  void encrypt();
  void decrypt();
  QString askPassword(const QString &prompt);
  void showText(const QString &text, bool readOnly);

  TfrmXWBL *m_editor;
  QPushButton *m_button;
};
