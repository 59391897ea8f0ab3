/*
 * Builds sample input for the report tests and the benchmark. SampleRecord fills one interview's
 * particulars and a chosen number of question-and-answer pairs. SampleSettings returns the print
 * options that are passed with the record to BuildTranscriptReport. Both return plain values and
 * share no state, so callers may build them in any order.
 */
#pragma once
// A realistic transcript for the report tests and the benchmark: particulars
// of one interview and question-and-answer text of a chosen length.
#include "transcript/report/TranscriptReport.h"

// Each pair adds one question line and one answer line, so the record holds 2 × qaPairs lines, and
// zero or a negative count gives none.
inline TranscriptPrintRecord SampleRecord(int qaPairs) {
  TranscriptPrintRecord r;
  TranscriptRecord &t = r.transcript;
  t.thcs = QStringLiteral("2");
  r.start = QDateTime(QDate(2017, 3, 5), QTime(9, 5));
  r.end = QDateTime(QDate(2017, 3, 5), QTime(10, 30));
  t.thdd = QStringLiteral("县公安局执法办案中心第三询问室");
  t.thr = QStringLiteral("王建国、李明");
  t.jlr = QStringLiteral("赵晓燕");
  t.thdx_xm = QStringLiteral("张伟");
  t.thdx_xb = QStringLiteral("男");
  t.thdx_csrq = QStringLiteral("1985-07-12");
  t.thdx_jg = QStringLiteral("河南省郑州市");
  t.thdx_zzmm = QStringLiteral("群众");
  t.thdx_xl = QStringLiteral("大学本科");
  t.thdx_sfzm = QStringLiteral("410102198507121234");
  t.thdx_zw = QStringLiteral("郑州市某贸易有限公司销售经理");
  t.thdx_jtzz = QStringLiteral("郑州市金水区花园路88号3单元502室");
  t.thdx_lxfs = QStringLiteral("13800138000");
  static const QStringList questions = {
      "我们是县公安局的工作人员，现依法对你进行询问，你要如实回答，对与本案无关的问题，你有拒绝回答的权利，你听清楚了吗？",
      "请你把当天发生的事情经过详细说一下。",
      "你与对方以前认识吗？有没有经济往来或者其他纠纷？",
      "事发时现场还有哪些人？他们能否证明你刚才所说的情况？",
      "你还有什么需要补充的吗？"};
  static const QStringList answers = {
      "听清楚了，我会如实回答。",
      "那天下午三点左右，我开车到公司楼下的停车场，发现我的车位被一辆白色轿车占了，我就给车主打电话让他挪车，车主下来以后态度很不好，我们两个人就吵了起来，后来他先动手推了我一下，我没有还手，保安过来把我们拉开了。",
      "以前不认识，也没有任何经济往来，这是第一次见面。",
      "当时停车场的保安老刘在场，还有我们公司的同事小陈，他们都看到了整个过程，可以给我作证。",
      "没有了，我说的都是实话。"};
  // Pairs cycle through the five questions and answers by index modulo their count: pair 7 uses
  // the third of each (7 % 5 = 2), so the text grows linearly with qaPairs.
  for (int i = 0; i < qaPairs; ++i) {
    r.lines << QStringLiteral("问：") + questions.at(i % questions.size());
    r.lines << QStringLiteral("答：") + answers.at(i % answers.size());
  }
  return r;
}

inline PrintSettings SampleSettings() {
  PrintSettings s;
  s.longDatetime = QStringLiteral("1");
  s.UnitName = QStringLiteral("某某县公安局");
  s.PrintTitle = QStringLiteral("询 问 笔 录");
  s.PrintBodyFontName = QStringLiteral("仿宋");
  s.PrintBodyFontSize = QStringLiteral("小三");
  s.PrintIndent = QStringLiteral("有");
  s.PrintSignBlock = QStringLiteral("有");
  s.PrintSignLabel = QStringLiteral("签名左下角");
  s.PrintCountStyle = QStringLiteral("打印(中文数字[一])");
  s.PrintRuling = QStringLiteral("带虚线");
  s.PrintLine = QStringLiteral("1");
  return s;
}
