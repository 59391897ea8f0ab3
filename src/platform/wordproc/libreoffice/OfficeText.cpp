/*
 * Prepares text going both ways between the program and the office. ShownText filters characters
 * one by one before text enters a document. OfficeText rewrites an office error message for the
 * user.
 */
#include "platform/wordproc/libreoffice/OfficeText.h"

#include <QDir>
#include <QHash>
#include <QRegularExpression>
#include <QUrl>

namespace wordproc {

QString ShownText(const QString &text) {
  QString out;
  out.reserve(text.size());
  for (int i = 0; i < text.size(); ++i) {
    const QChar c = text.at(i);
    // A valid surrogate pair is copied whole. A lone half falls through to the next check and is
    // dropped.
    if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
      out += c;
      out += text.at(++i);
      continue;
    }
    if (c.isSurrogate() || c.isNonCharacter()) continue;
    if (c == QLatin1Char('\t')) {
      out += c;
      continue;
    }
    // Newlines and carriage returns are Other_Control too, so "a\nb" and "a\fb" both give "ab",
    // while "a\tb" keeps its tab.
    switch (c.category()) {
    case QChar::Other_Control:
    case QChar::Separator_Line:
    case QChar::Separator_Paragraph:
      continue;
    default:
      break;
    }
    out += c;
  }
  return out;
}

QString OfficeText(const QString &message) {
  // A blank message gives an empty result rather than the prefix alone.
  if (message.trimmed().isEmpty()) return QString();
  QString text = message;
  static const QRegularExpression url(QStringLiteral("file://[^\\s<>\"']+"));
  for (;;) {
    const QRegularExpressionMatch m = url.match(text);
    if (!m.hasMatch()) break;
    text.replace(m.capturedStart(), m.capturedLength(),
                 QDir::toNativeSeparators(QUrl(m.captured()).toLocalFile()));
  }
  static const QHash<QString, QString> reasons{
      {QStringLiteral("Access"), QStringLiteral("没有访问权限")},
      {QStringLiteral("NotExists"), QStringLiteral("文件或文件夹不存在")},
      {QStringLiteral("AlreadyExists"), QStringLiteral("文件已存在或已被打开")},
      {QStringLiteral("Path"), QStringLiteral("路径无效")},
      {QStringLiteral("Locking"), QStringLiteral("文件被锁定")},
      {QStringLiteral("Space"), QStringLiteral("磁盘空间不足")},
      {QStringLiteral("Read"), QStringLiteral("读取出错")},
      {QStringLiteral("Write"), QStringLiteral("写入出错")},
      {QStringLiteral("Format"), QStringLiteral("文件格式不对")},
      {QStringLiteral("Create"), QStringLiteral("无法创建文件")},
      {QStringLiteral("Import"), QStringLiteral("无法读入文件")},
      {QStringLiteral("Export"), QStringLiteral("无法写出文件")},
  };
  static const QRegularExpression errClass(QStringLiteral("Class:\\s*(\\w+)"));
  // The word after "Class:" picks the reason. A missing or unknown class gives an empty reason,
  // and then only the prefixed office text is returned.
  const QString reason = reasons.value(errClass.match(text).captured(1));
  return (reason.isEmpty() ? QString() : reason + QStringLiteral("。")) + QStringLiteral("LibreOffice的信息：") + text;
}

} // namespace wordproc
