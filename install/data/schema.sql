-- Tarvelon database: system tables, the transcript table and the built-in
-- administrator. Run once, in one transaction, into a new keyed database.
--
-- Texts compare without regard to case (COLLATE NOCASE), as the program's
-- statements expect. Dates and times are stored as text in the forms
-- "yyyy-MM-dd" and "yyyy-MM-dd HH:mm", which sort and compare like the values
-- they stand for.

-- User accounts.
CREATE TABLE sysuser (
  YHBH  TEXT COLLATE NOCASE NOT NULL PRIMARY KEY,  -- user number
  YHMC  TEXT COLLATE NOCASE,                       -- user name
  YHMM  TEXT,                                      -- password: salted PBKDF2-SHA256 hash
  BMBH  TEXT COLLATE NOCASE,                       -- department number
  SFYX  INTEGER DEFAULT 1,                         -- 1 valid, 0 not
  BZ    TEXT COLLATE NOCASE                        -- comment
);

-- One row per successful login; the login names only YHBH, YHMC and DLIP.
CREATE TABLE sysLog (
  id    INTEGER PRIMARY KEY AUTOINCREMENT,
  YHBH  TEXT COLLATE NOCASE,
  YHMC  TEXT COLLATE NOCASE,
  DLIP  TEXT COLLATE NOCASE,
  DLSJ  TEXT DEFAULT (strftime('%Y-%m-%d %H:%M:%S', 'now', 'localtime'))
);
-- A user who has logged in is looked up here before the user is deleted.
CREATE INDEX idx_sysLog_YHBH ON sysLog (YHBH);

-- System parameters: one row.
CREATE TABLE sysParam (
  skqsrq TEXT   -- start date, "yyyy-MM-dd"
);

-- Transcripts: one row each.
CREATE TABLE THXX (
  id         INTEGER PRIMARY KEY AUTOINCREMENT,
  AJBH       TEXT COLLATE NOCASE NOT NULL UNIQUE,  -- transcript number yyyyMMdd + 3 digits
  ajmc       TEXT COLLATE NOCASE,                  -- case name
  thlx       TEXT COLLATE NOCASE,                  -- interview type
  rylx       TEXT COLLATE NOCASE,                  -- person type
  thcs       TEXT COLLATE NOCASE,                  -- interview count
  thkssj     TEXT,                                 -- start, "yyyy-MM-dd" or "yyyy-MM-dd HH:mm"
  thjssj     TEXT,                                 -- end, in the same forms
  thdd       TEXT COLLATE NOCASE,                  -- place
  thr        TEXT COLLATE NOCASE,                  -- interviewer
  jlr        TEXT COLLATE NOCASE,                  -- recorder
  thdx_xm    TEXT COLLATE NOCASE,                  -- interviewee: name
  thdx_cym   TEXT COLLATE NOCASE,                  -- former name
  thdx_xb    TEXT COLLATE NOCASE,                  -- sex
  thdx_xl    TEXT COLLATE NOCASE,                  -- education
  thdx_csrq  TEXT,                                 -- birth date, "yyyy-MM-dd"
  thdx_nl    TEXT COLLATE NOCASE,                  -- age
  thdx_mz    TEXT COLLATE NOCASE,                  -- ethnic group
  thdx_zzmm  TEXT COLLATE NOCASE,                  -- political status
  thdx_jg    TEXT COLLATE NOCASE,                  -- native place
  thdx_gj    TEXT COLLATE NOCASE,                  -- nationality
  thdx_sfzm  TEXT COLLATE NOCASE,                  -- identity card number
  thdx_zw    TEXT COLLATE NOCASE,                  -- work unit and post
  thdx_jtzz  TEXT COLLATE NOCASE,                  -- home address
  thdx_lxfs  TEXT COLLATE NOCASE,                  -- contact
  thdx_ay    TEXT COLLATE NOCASE,                  -- cause of the case
  thdx_rddb  TEXT COLLATE NOCASE,                  -- deputy or committee member
  thnr       TEXT,                                 -- the text, or its cipher text while sfjm is 1
  sfjm       CHAR(1),                              -- 1 when thnr is cipher text
  cuserno    TEXT COLLATE NOCASE                   -- user number of the creator
);

-- The list walks AJBH backwards and stops at its row limit; the UNIQUE
-- constraint's index (NOCASE, like the column) serves that order and also the
-- prefix search of today's numbers (LIKE 'yyyyMMdd%').
-- A chosen interview type narrows the same walk:
CREATE INDEX idx_THXX_thlx_AJBH ON THXX (thlx, AJBH);
-- Interviewee name and the date ranges on start and end time:
CREATE INDEX idx_THXX_thdx_xm ON THXX (thdx_xm);
CREATE INDEX idx_THXX_thkssj ON THXX (thkssj);
CREATE INDEX idx_THXX_thjssj ON THXX (thjssj);

-- The list's searches read only these columns, so these indexes answer them
-- without touching the table rows, whose long text spills into overflow
-- pages: a LIKE on a name or case name walks the first index newest first
-- and stops at the row limit; a range of end times, and an interview type,
-- walk the other two.
CREATE INDEX IF NOT EXISTS idx_THXX_list
  ON THXX (AJBH, ajmc, thlx, thdx_xm, thdx_xb, thkssj, thjssj, thcs, thdx_csrq, thdx_lxfs);
CREATE INDEX IF NOT EXISTS idx_THXX_thjssj_list
  ON THXX (thjssj, AJBH, ajmc, thlx, thdx_xm, thdx_xb, thkssj, thcs, thdx_csrq, thdx_lxfs);
CREATE INDEX IF NOT EXISTS idx_THXX_thlx_list
  ON THXX (thlx, AJBH, ajmc, thdx_xm, thdx_xb, thkssj, thjssj, thcs, thdx_csrq, thdx_lxfs);

INSERT INTO sysParam (skqsrq) VALUES (strftime('%Y-%m-%d', 'now', 'localtime'));

-- The built-in administrator. YHMM is the hash of the initial password 907381.
INSERT INTO sysuser (YHBH, YHMC, YHMM, BMBH, SFYX, BZ)
VALUES ('admin', '系统管理员',
        '$pbkdf2-sha256$600000$Bajk+gmuANP+6nFvt1DDuQ==$vpSJ/u4uRdFxKACgvtDlzj/qR2niAK/949mltcm2J04=',
        '', 1, '');
