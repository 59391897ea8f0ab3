#include "transcript/core/PersonalSentence.h"

#include "app/core/Utils.h"
#include "transcript/core/QuestionTemplate.h"

bool AsksForParticulars(const QString &question) {
  return question.contains(QStringLiteral("个人情况")) ||
         question.contains(QStringLiteral("个人基本情况"));
}

QString PersonalSentence(const PersonalParticulars &p) {
  QString s = QStringLiteral("我叫") + TrimText(p.name);
  auto optional = [&s](const QString &before, const QString &field, const QString &after = {}) {
    const QString v = TrimText(field);
    if (!v.isEmpty()) s += before + v + after;
  };
  optional(QStringLiteral("，曾用名"), p.formerName);
  optional(QStringLiteral("，"), p.sex);
  s += QStringLiteral("，") + p.birthDate.toString(QStringLiteral("yyyy年MM月dd日")) +
       QStringLiteral("出生");
  optional(QStringLiteral("，"), p.ethnicGroup);
  optional(QStringLiteral("，"), p.education, QStringLiteral("文化程度"));
  optional(QStringLiteral("，"), p.nativePlace, QStringLiteral("人"));
  optional(QStringLiteral("，身份证号"), p.idNumber);
  optional(QStringLiteral("，职务"), p.post);
  optional(QStringLiteral("，家住"), p.address);
  optional(QStringLiteral("，联系方式"), p.contact);
  return s + QStringLiteral("。");
}

QStringList AnswerSuggestionsFor(const QString &questionRow, const QStringList &templateLines,
                                 const PersonalParticulars &particulars) {
  if (AsksForParticulars(questionRow)) return {PersonalSentence(particulars)};
  return CollectTemplateAnswers(templateLines, questionRow);
}
