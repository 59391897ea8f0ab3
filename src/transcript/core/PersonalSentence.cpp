#include "transcript/core/PersonalSentence.h"

#include "app/core/Utils.h"
#include "transcript/core/BirthDate.h"
#include "transcript/core/QuestionTemplate.h"

bool AsksForParticulars(const QString &question) {
  return question.contains(QStringLiteral("个人情况")) ||
         question.contains(QStringLiteral("个人基本情况"));
}

QString PersonalSentence(const TranscriptRecord &t) {
  QString s = QStringLiteral("我叫") + TrimText(t.thdx_xm);
  auto optional = [&s](const QString &before, const QString &field, const QString &after = {}) {
    // Every line break of the text is CR LF; a box of several lines may hand a bare LF.
    const QString v = CrLfBreaks(TrimText(field));
    if (!v.isEmpty()) s += before + v + after;
  };
  optional(QStringLiteral("，曾用名"), t.thdx_cym);
  optional(QStringLiteral("，"), t.thdx_xb);
  // An empty birth date names no day: the sentence leaves it out, as the
  // content view does.
  optional(QStringLiteral("，"), ShownBirthDate(t.thdx_csrq, QStringLiteral("yyyy年MM月dd日")),
           QStringLiteral("出生"));
  optional(QStringLiteral("，"), t.thdx_mz);
  optional(QStringLiteral("，"), t.thdx_xl, QStringLiteral("文化程度"));
  optional(QStringLiteral("，"), t.thdx_jg, QStringLiteral("人"));
  optional(QStringLiteral("，身份证号"), t.thdx_sfzm);
  optional(QStringLiteral("，职务"), t.thdx_zw);
  optional(QStringLiteral("，家住"), t.thdx_jtzz);
  optional(QStringLiteral("，联系方式"), t.thdx_lxfs);
  return s + QStringLiteral("。");
}

QStringList AnswerSuggestionsFor(const QString &questionRow, const QStringList &templateLines,
                                 const TranscriptRecord &transcript) {
  if (AsksForParticulars(questionRow)) return {PersonalSentence(transcript)};
  return CollectTemplateAnswers(templateLines, questionRow);
}
