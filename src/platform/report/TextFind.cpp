#include "platform/report/TextFind.h"
namespace report {
QVector<FindHit> FindText(const Document &, const QString &, Qt::CaseSensitivity) { return {}; }
} // namespace report
