#pragma once
// A small writer of Excel 97 workbooks (.xls): one sheet, the column titles in
// the first row and the rows below. The file is a compound document holding a
// "Workbook" stream in BIFF8; texts go to the shared string table as UTF-16,
// numbers as numbers.
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>
#include <stdexcept>

namespace xls {

class XlsError : public std::runtime_error {
public:
  explicit XlsError(const QString &message) : std::runtime_error(message.toStdString()) {}
  QString message() const { return QString::fromStdString(what()); }
};

struct Sheet {
  QString name = QStringLiteral("Sheet1");
  QStringList titles;              // the first row; none when empty
  QVector<QVector<QVariant>> rows;
};

// The limits of the format: 65536 rows (titles included), 256 columns, 32767
// characters in a cell.
constexpr int MaxRows = 65536;
constexpr int MaxColumns = 256;
constexpr int MaxCellChars = 32767;

// How a value lands in a cell: integers and real numbers (finite) as numbers;
// dates as "yyyy-MM-dd", date-times as "yyyy-MM-dd HH:mm:ss"; null and empty
// texts leave the cell empty; everything else as its text.
QByteArray workbookStream(const Sheet &sheet);            // throws XlsError
QByteArray compoundFile(const QString &streamName, const QByteArray &stream);

// Writes the workbook to path, replacing the file only when all was written.
// Throws XlsError with the reason on failure.
void writeXls(const QString &path, const Sheet &sheet);

} // namespace xls
