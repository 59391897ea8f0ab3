#include "transcript/ContentCipher.h"

#include "app/kit/PubTool.h"
#include "transcript/textedit/TranscriptEdit.h"
#include "transcript/XWBL.h"
#include "transcript/cipher/JMS.h"
#include "transcript/core/ContentSeal.h"

#include <QPushButton>

ContentCipher::ContentCipher(TfrmXWBL *editor, QPushButton *button)
    : QObject(editor), m_editor(editor), m_button(button) {}

void ContentCipher::btnjmClick() {
  if (contentIsEmpty(m_editor->textEditor()->text())) {
    ReportEmptyField(QStringLiteral("询问内容"));
    return;
  }
  if (m_editor->contentCiphered() == 0)
    encrypt();
  else
    decrypt();
}

QString ContentCipher::askPassword(const QString &prompt) {
  TfrmJMS dialog;  // no owner; it centres itself over the main window
  dialog.setPrompt(prompt);
  dialog.exec();
  return dialog.Password;
}

void ContentCipher::showText(const QString &text, bool readOnly) {
  TranscriptEdit *ed = m_editor->textEditor();
  ed->setReadOnly(false);
  ed->setText(text);
  // Undo must not bring back the other state's text (the placeholder would
  // then be saved as the plain text).
  ed->SendScintilla(QsciScintillaBase::SCI_EMPTYUNDOBUFFER);
  ed->setReadOnly(readOnly);
}

void ContentCipher::showState() {
  const bool ciphered = m_editor->contentCiphered() != 0;
  TranscriptEdit *ed = m_editor->textEditor();
  if (ciphered)
    showText(TfrmXWBL::cipherPlaceholder(), true);  // also after loading: no undo to the empty text
  ed->setReadOnly(ciphered);
  m_button->setText(ciphered ? QStringLiteral("解密") : QStringLiteral("加密"));
}

void ContentCipher::encrypt() {
  const QString password = askPassword(QStringLiteral("请输入6位(英文+数字)加密密码。"));
  if (password.isEmpty()) return;
  m_editor->setCipherState(1, sealContent(m_editor->textEditor()->text(), password));
  showState();
  m_editor->SaveTranscript(TfrmXWBL::SaveMode::Silent);
}

void ContentCipher::decrypt() {
  const QString password = askPassword(QStringLiteral("请输入6位(英文+数字)解密密码。"));
  if (password.isEmpty()) return;
  const OpenedContent opened = openContent(m_editor->cipheredContent(), password);
  switch (opened.status) {
  case OpenedContent::WrongPassword:
    ShowHint(QStringLiteral("解密密码不正确，询问内容未解密。"), QMessageBox::Critical);
    return;
  case OpenedContent::Damaged:
    ShowHint(QStringLiteral("询问内容无法解密：保存的密文已损坏。"), QMessageBox::Critical);
    return;
  case OpenedContent::Unchecked:
    // Nothing can tell a wrong password here: the user judges the text
    // before it replaces the stored cipher text.
    showText(opened.text, true);
    if (ShowHint(QStringLiteral("该笔录加密时未保存密码校验值，无法确认密码是否正确。\n"
                                "请核对窗口中解密后的内容：内容正确请按“确定”，将以明文保存；"
                                "内容不对请按“取消”，笔录保持加密。"),
                 QMessageBox::Question, QMessageBox::Ok | QMessageBox::Cancel) != QMessageBox::Ok) {
      showState();
      return;
    }
    break;
  case OpenedContent::Opened:
    break;
  }
  // The old cipher text stays beside the plain state; nothing reads it again.
  m_editor->setCipherState(0, m_editor->cipheredContent());
  showText(opened.text, false);
  showState();
  m_editor->SaveTranscript(TfrmXWBL::SaveMode::Silent);
}
