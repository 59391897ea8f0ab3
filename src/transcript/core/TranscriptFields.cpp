/*
 * Holds the single table of transcript particulars and a lookup of a row by its record member. The
 * table is built on the first call as a function-local static, so the returned reference stays
 * valid for the program's life and TranscriptFieldOf can hand out pointers into it. Its row order
 * is the order the store writes the columns in.
 */
#include "transcript/core/TranscriptFields.h"

const QVector<TranscriptField> &TranscriptFields() {
  using K = FieldKind;
  using R = TranscriptRecord;
  // Twenty-five rows, with only ajmc and thdx_xm required; a print key may differ from the column,
  // as thkssj prints under thsj and jlr under jls.
  static const QVector<TranscriptField> fields = {
      {"ajmc", "edtAJMC", "案件名称", "", 0, K::Line, true, &R::ajmc},
      {"thlx", "cmbTHLX", "询问类型", "", 0, K::FixedList, false, &R::thlx},
      {"rylx", "cmbRYLX", "人员类型", "", 0, K::FixedList, false, &R::rylx},
      {"thcs", "edtTHCS", "询问次数", "", 0, K::Line, false, &R::thcs},
      {"thkssj", "dtKSSJ", "开始时间", "thsj", 0, K::Time, false, &R::thkssj},
      {"thjssj", "dtJSSJ", "结束时间", "", 0, K::Time, false, &R::thjssj},
      {"thdd", "edtTHDD", "询问地点", "thdd", 100, K::Line, false, &R::thdd},
      {"thr", "edtTHR", "询问人", "thr", 100, K::Line, false, &R::thr},
      {"jlr", "edtJLR", "记录人", "jls", 100, K::Line, false, &R::jlr},
      {"thdx_xm", "edtXM", "姓名", "thdx", 16, K::Line, true, &R::thdx_xm},
      {"thdx_cym", "edtCYM", "曾用名", "", 16, K::Line, false, &R::thdx_cym},
      {"thdx_xb", "cmbXB", "性别", "xb", 0, K::FixedList, false, &R::thdx_xb},
      {"thdx_csrq", "dtCSRQ", "出生日期", "csny", 0, K::Date, false, &R::thdx_csrq},
      {"thdx_xl", "cmbXL", "学历", "xl", 10, K::EditableList, false, &R::thdx_xl},
      {"thdx_nl", "edtNL", "年龄", "", 2, K::Line, false, &R::thdx_nl},
      {"thdx_mz", "cmbMZ", "民族", "", 16, K::EditableList, false, &R::thdx_mz},
      {"thdx_zzmm", "cmbZZMM", "政治面貌", "zzmm", 16, K::EditableList, false, &R::thdx_zzmm},
      {"thdx_jg", "edtJG", "籍贯", "jg", 16, K::Line, false, &R::thdx_jg},
      {"thdx_gj", "cmbGJ", "国籍", "", 16, K::EditableList, false, &R::thdx_gj},
      {"thdx_sfzm", "edtSFZH", "身份证号", "sfzh", 21, K::Line, false, &R::thdx_sfzm},
      {"thdx_zw", "mZW", "工作单位及职务", "zw", 100, K::Memo, false, &R::thdx_zw},
      {"thdx_jtzz", "mJTZZ", "家庭住址", "jtzz", 100, K::Memo, false, &R::thdx_jtzz},
      {"thdx_lxfs", "mLXFS", "联系方式", "lxfs", 100, K::Memo, false, &R::thdx_lxfs},
      {"thdx_rddb", "rddb", "是否人大代表政协委员", "", 100, K::Memo, false, &R::thdx_rddb},
      {"thdx_ay", "ay", "案由", "", 100, K::Memo, false, &R::thdx_ay},
  };
  return fields;
}

// Linear search by pointer-to-member; members outside the table, such as id, ajbh, thnr or sfjm,
// give null.
const TranscriptField *TranscriptFieldOf(QString TranscriptRecord::*value) {
  for (const TranscriptField &f : TranscriptFields())
    if (f.value == value) return &f;
  return nullptr;
}
