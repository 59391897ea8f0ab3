/*
 * Finds the law list and the law files under a folder and reads one law into a LawText. Plain
 * files are decoded from GBK, and files that start as RTF go to rtfToHtml. Each refusal fills
 * problem with a Chinese message naming the path in native separators.
 */
#include "transcript/core/LawTexts.h"

#include "platform/core/IniFile.h"
#include "platform/core/Gbk.h"
#include "transcript/core/RtfToHtml.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

LawList readLawList(const QString &lawFolder) {
  LawList list;
  const QString listFile = QDir(lawFolder).filePath(QStringLiteral("zdxx.ini"));
  // The folder is tested first, so a missing folder gets its own message rather than the
  // missing-list-file one.
  if (!QFileInfo(lawFolder).isDir()) {
    list.problem = QStringLiteral("未找到法律法规文件夹“%1”，法规列表为空。")
                       .arg(QDir::toNativeSeparators(lawFolder));
    return list;
  }
  if (!QFileInfo::exists(listFile)) {
    list.problem = QStringLiteral("未找到法规目录文件“%1”，法规列表为空。")
                       .arg(QDir::toNativeSeparators(listFile));
    return list;
  }
  list.names = ini::sectionValues(listFile, QStringLiteral("法规类别"));
  return list;
}

QString lawFilePath(const QString &lawFolder, const QString &lawName) {
  return QDir(lawFolder).filePath(lawName + QStringLiteral(".txt"));
}

bool isRichText(const QByteArray &bytes) {
  // Some editors put a byte-order mark or blanks in front.
  QByteArray head = bytes.left(64);
  // The UTF-8 byte-order mark EF BB BF is stripped before trimming, so blanks after it are skipped
  // too.
  if (head.startsWith("\xEF\xBB\xBF")) head.remove(0, 3);
  return head.trimmed().startsWith("{\\rtf");
}

LawText readLawText(const QString &path, const std::function<void()> &converting) {
  LawText law;
  const QString shown = QDir::toNativeSeparators(path);
  // A missing file keeps kind Missing, while a file that exists but cannot be opened becomes
  // Failed.
  if (!QFileInfo::exists(path)) {
    law.problem = QStringLiteral("未找到法规文件“%1”。").arg(shown);
    return law;
  }
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) {
    law.kind = LawText::Failed;
    law.problem = QStringLiteral("无法读取法规文件“%1”：%2").arg(shown, file.errorString());
    return law;
  }
  const QByteArray bytes = file.readAll();
  if (!isRichText(bytes)) {
    law.kind = LawText::Plain;
    // Line breaks as the text view counts them (CR LF is one break).
    law.text = gbk::decodeTextFile(bytes).replace(QLatin1String("\r\n"), QLatin1String("\n"));
    return law;
  }
  QString problem;
  bool canceled = false;
  law.text = rtfToHtml(path, &problem, converting, &canceled);
  // With no problem the kind is Rich. Otherwise the canceled flag from rtfToHtml picks Canceled or
  // Failed, and problem is kept in both cases.
  law.kind = problem.isEmpty() ? LawText::Rich : canceled ? LawText::Canceled : LawText::Failed;
  law.problem = problem;
  return law;
}
