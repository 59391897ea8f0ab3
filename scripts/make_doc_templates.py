#!/usr/bin/env python3
"""Writes the word-processor templates of the installation kit: the transcript
export template 提问模板/询问模版.doc and the petition templates listed in
呈报模板/zdxx.ini (written GBK). Each is laid out as a flat OpenDocument text,
then turned into a Word 97 file by a headless LibreOffice.

Run from anywhere: scripts/make_doc_templates.py [kit folder]
"""
import os
import re
import shutil
import subprocess
import sys
import tempfile
from xml.sax.saxutils import escape

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
KIT = sys.argv[1] if len(sys.argv) > 1 else os.path.join(ROOT, "install")

HEAD = """<?xml version="1.0" encoding="UTF-8"?>
<office:document xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0"
 xmlns:style="urn:oasis:names:tc:opendocument:xmlns:style:1.0"
 xmlns:text="urn:oasis:names:tc:opendocument:xmlns:text:1.0"
 xmlns:fo="urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0"
 office:version="1.2" office:mimetype="application/vnd.oasis.opendocument.text">
<office:font-face-decls>
 <style:font-face style:name="宋体" svg:font-family="宋体" xmlns:svg="urn:oasis:names:tc:opendocument:xmlns:svg-compatible:1.0"/>
 <style:font-face style:name="仿宋" svg:font-family="仿宋" xmlns:svg="urn:oasis:names:tc:opendocument:xmlns:svg-compatible:1.0"/>
</office:font-face-decls>
<office:styles>
 <style:style style:name="Standard" style:family="paragraph">
  <style:paragraph-properties fo:line-height="150%"/>
  <style:text-properties style:font-name="仿宋" fo:font-size="14pt" style:font-name-asian="仿宋" style:font-size-asian="14pt"/>
 </style:style>
</office:styles>
<office:automatic-styles>
 <style:page-layout style:name="A4">
  <style:page-layout-properties fo:page-width="21cm" fo:page-height="29.7cm"
   fo:margin-top="2.5cm" fo:margin-bottom="2.5cm" fo:margin-left="2.8cm" fo:margin-right="2.6cm"/>
 </style:page-layout>
 <style:style style:name="Title" style:family="paragraph" style:parent-style-name="Standard">
  <style:paragraph-properties fo:text-align="center" fo:margin-bottom="0.4cm"/>
  <style:text-properties style:font-name="宋体" fo:font-size="22pt" fo:font-weight="bold"
   style:font-name-asian="宋体" style:font-size-asian="22pt" style:font-weight-asian="bold"/>
 </style:style>
 <style:style style:name="Unit" style:family="paragraph" style:parent-style-name="Standard">
  <style:paragraph-properties fo:text-align="center"/>
  <style:text-properties fo:font-size="16pt" style:font-size-asian="16pt"/>
 </style:style>
 <style:style style:name="Right" style:family="paragraph" style:parent-style-name="Standard">
  <style:paragraph-properties fo:text-align="end"/>
 </style:style>
 <style:style style:name="Indent" style:family="paragraph" style:parent-style-name="Standard">
  <style:paragraph-properties fo:text-indent="0.99cm"/>
 </style:style>
 <style:style style:name="Head" style:family="paragraph" style:parent-style-name="Standard">
  <style:text-properties fo:font-weight="bold" style:font-weight-asian="bold"/>
 </style:style>
</office:automatic-styles>
<office:master-styles>
 <style:master-page style:name="Standard" style:page-layout-name="A4"/>
</office:master-styles>
<office:body><office:text>
"""
TAIL = "</office:text></office:body></office:document>\n"


def para(style, text=""):
    # Runs of blanks are kept as such (plain XML blanks would collapse).
    body = re.sub(r"  +", lambda m: ' <text:s text:c="%d"/>' % (len(m.group(0)) - 1), escape(text))
    return '<text:p text:style-name="%s">%s</text:p>\n' % (style, body)


# The export template: eleven paragraphs of particulars and notice; the
# transcript's text is written from the twelfth, the empty last paragraph.
EXPORT = [
    ("Title", "询 问 笔 录"),
    ("Standard", "时间：<#THSJ>"),
    ("Standard", "地点：<#THDD>"),
    ("Standard", "询问人：<#THR>    记录人：<#JLR>    工作单位：<#DW>"),
    ("Standard", "被询问人：<#XM>    性别：<#XB>    年龄：<#NL>    出生日期：<#CSRQ>"),
    ("Standard", "民族：<#MZ>    政治面貌：<#ZZMM>    籍贯：<#JG>    文化程度：<#XL>"),
    ("Standard", "身份证号码：<#SFZH>    职务：<#ZW>"),
    ("Standard", "现住址：<#JTZZ>    联系方式：<#LXFS>"),
    ("Indent", "我们是<#BADW>的执法人员，现依法向你进行询问调查，请你如实回答所问问题。"
               "执法人员与你有直接利害关系的，你可以申请回避。"),
    ("Indent", "你有如实提供证据、陈述事实的义务，对与本案无关的问题有拒绝回答的权利；"
               "作伪证或隐匿证据的，将承担相应的法律责任。"),
    ("Head", "询问记录："),
    ("Standard", ""),
]

KINDS = [
    ("呈请立案报告书", "拟对上述当事人涉嫌违反安全生产法律法规的行为立案调查。",
     "根据现场检查及询问调查，当事人涉嫌存在安全生产违法行为，符合立案条件。"),
    ("呈请调查取证报告书", "拟对上述当事人所涉事项进一步调查取证。",
     "为查明案件事实，需要向有关单位和个人调取证据材料。"),
    ("呈请行政处罚报告书", "拟对上述当事人依法给予行政处罚。",
     "经调查，当事人的违法事实清楚，证据确凿，应当依法给予行政处罚。"),
    ("呈请结案报告书", "拟对本案予以结案。",
     "本案已调查终结，处理决定已执行完毕，符合结案条件。"),
]


def petition(kind, request, facts):
    return [
        ("Unit", "<#BADW>"),
        ("Title", kind),
        ("Right", "<#yyyymmdd>"),
        ("Head", "一、当事人基本情况"),
        ("Indent", "姓名：<#XM>  性别：<#XB>  出生日期：<#CSRQ>  年龄：<#NL>岁"),
        ("Indent", "民族：<#MZ>  政治面貌：<#ZZMM>  籍贯：<#JG>  文化程度：<#XL>"),
        ("Indent", "身份证号码：<#SFZH>  职务：<#ZW>"),
        ("Indent", "家庭住址：<#JTZZ>  联系方式：<#LXFS>"),
        ("Head", "二、询问情况"),
        ("Indent", "<#BADW>于<#THSJ>对<#XM>进行了询问，制作了询问笔录。"),
        ("Head", "三、事实和理由"),
        ("Indent", facts),
        ("Standard", ""),
        ("Head", "四、呈请事项"),
        ("Indent", request),
        ("Indent", "妥否，请批示。"),
        ("Standard", ""),
        ("Right", "承办人：            "),
        ("Right", "承办单位：<#BADW>"),
        ("Right", "<#yyyymmdd>"),
        ("Standard", ""),
        ("Head", "领导审批意见："),
        ("Standard", ""),
        ("Standard", ""),
        ("Right", "签名：            年    月    日"),
    ]


def write_doc(paragraphs, target, work, profile):
    stem = os.path.splitext(os.path.basename(target))[0]
    fodt = os.path.join(work, stem + ".fodt")
    with open(fodt, "w", encoding="utf-8") as f:
        f.write(HEAD + "".join(para(s, t) for s, t in paragraphs) + TAIL)
    subprocess.run(["soffice", "-env:UserInstallation=file://" + profile, "--headless",
                    "--convert-to", "doc:MS Word 97", "--outdir", work, fodt],
                   check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=120)
    os.makedirs(os.path.dirname(target), exist_ok=True)
    shutil.copyfile(os.path.join(work, stem + ".doc"), target)


def main():
    work = tempfile.mkdtemp(prefix="tarvelon-templates-")
    try:
        profile = os.path.join(work, "profile")
        write_doc(EXPORT, os.path.join(KIT, "提问模板", "询问模版.doc"), work, profile)
        for kind, request, facts in KINDS:
            write_doc(petition(kind, request, facts), os.path.join(KIT, "呈报模板", kind + ".doc"),
                      work, profile)
        lines = ["[文书呈请类别]"] + ["%d=%s" % (i + 1, k) for i, (k, _, _) in enumerate(KINDS)]
        with open(os.path.join(KIT, "呈报模板", "zdxx.ini"), "wb") as f:
            f.write(("\r\n".join(lines) + "\r\n").encode("gb18030"))
    finally:
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    main()
