#pragma once
// The ready-made answer to a question about the interviewee's particulars.
#include <QDate>
#include <QString>
#include <QStringList>

struct PersonalParticulars {
  QString name, formerName, sex;
  QDate birthDate;
  QString ethnicGroup, education, nativePlace, idNumber, post, address, contact;
};

// True when the question asks for the interviewee's particulars
// ("个人情况" or "个人基本情况" anywhere in it).
bool AsksForParticulars(const QString &question);

// "我叫<name>，曾用名…，<sex>，yyyy年MM月dd日出生，…。": every field trimmed; an
// empty optional field leaves its piece out.
QString PersonalSentence(const PersonalParticulars &p);

// The entries offered under a just inserted question: the sentence for a
// particulars question, else the answers stored under it in the template.
QStringList AnswerSuggestionsFor(const QString &questionRow, const QStringList &templateLines,
                                 const PersonalParticulars &particulars);
