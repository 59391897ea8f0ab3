#pragma once
// The lines the read-only content view shows for one stored transcript. No
// widgets here.
#include "transcript/core/TranscriptStore.h"

#include <QString>
#include <QStringList>

namespace records {

// The banner shown in place of an encrypted text.
QString encryptedBanner();  // "****************内容已加密*******************"

struct ContentLines {
  QStringList lines;
  // Empty when every line was built; otherwise why building stopped. The
  // lines built before the failure are kept (the view shows them).
  QString error;
};

// Builds the view's lines from one stored transcript: the case, the
// interviewee with the interview type, the person line and the text; a
// transcript whose cipher flag is 1 shows the banner alone, any other flag
// but 0 the banner in place of the text.
ContentLines buildContentLines(const TranscriptRecord &transcript);

// "name，曾用名…，男，1980年01月02日出生，…": the one-line summary of the
// interviewee. A birth date that names no day stands there as stored.
QString personLine(const TranscriptRecord &transcript);

} // namespace records
