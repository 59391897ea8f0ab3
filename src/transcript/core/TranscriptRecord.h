#pragma once
// One transcript as a row of table THXX. TranscriptFields.h describes its
// particulars; TranscriptStore.h reads and writes it.
#include <QString>

// The values of one THXX row, as texts in their stored form.
struct TranscriptRecord {
  QString id;    // row key as decimal text; empty before the row exists
  QString ajbh;  // transcript number, yyyyMMdd + three digits
  QString ajmc, thlx, rylx, thcs;
  QString thkssj, thjssj;  // canonical time texts (TranscriptTimeText)
  QString thdd, thr, jlr;
  QString thdx_xm, thdx_cym, thdx_xb, thdx_xl, thdx_csrq, thdx_nl, thdx_mz, thdx_zzmm, thdx_jg,
      thdx_gj, thdx_sfzm, thdx_zw, thdx_jtzz, thdx_lxfs, thdx_ay, thdx_rddb;
  QString thnr;  // the text exactly as typed (CR LF kept), or its cipher text
  int sfjm = 0;  // 1 while thnr holds cipher text
  QString cuserno;
};
