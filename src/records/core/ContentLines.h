#pragma once
// The lines the read-only content view shows for one stored transcript, and
// reading that row. No widgets here.
#include <QString>
#include <QStringList>
#include <QVariantMap>

namespace records {

// The banner shown in place of an encrypted text.
QString encryptedBanner();  // "****************内容已加密*******************"

struct ContentLines {
  QStringList lines;
  // Empty when every line was built; otherwise why building stopped. The
  // lines built before the failure are kept (the view shows them).
  QString error;
};

// Builds the view's lines from one row of THXX. Keys are lower-case column
// names (sfjm, ajmc, thdx_xm, thlx, thdx_cym, thdx_xb, thdx_csrq, thdx_mz,
// thdx_zzmm, thdx_xl, thdx_jg, thdx_zw, thdx_jtzz, thdx_lxfs, thnr); a
// missing key reads as null.
ContentLines buildContentLines(const QVariantMap &row);

// "name，曾用名…，男，1980年01月02日出生，…": the one-line summary of the
// interviewee. Throws std::invalid_argument when the birth date is not a date.
QString personLine(const QVariantMap &row);

// The encryption flag of a row: 0 for null or blank, else the whole number
// its text holds. Throws std::invalid_argument for any other text.
int cipherFlag(const QVariant &sfjm);


// The columns of one THXX row by its id, keyed by lower-case column name;
// empty when there is no such row. Throws db::Error.
QVariantMap readContentRow(qint64 id);

} // namespace records
