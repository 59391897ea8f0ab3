#pragma once
// Where the office that converts rich-text law files keeps everything of its
// own: its profile, its temporary files and the files of each conversion.
// One folder per run of the program, in the temporary folder, held by that
// run while it lives. What the office leaves when it is killed (temporary
// files, the socket of its pipe) goes once it has ended; the folder of a run
// that ended without removing it (killed, or ended by a signal) goes at the
// next conversion of any run, once no office works in it.
#include <QString>

class ConversionFolder {
public:
  // This run's folder, made at first use.
  static ConversionFolder &ofThisRun();
  ~ConversionFolder();
  ConversionFolder(const ConversionFolder &) = delete;
  ConversionFolder &operator=(const ConversionFolder &) = delete;

  // Whether the folder could be made; empty paths when not.
  bool ready() const { return !m_root.isEmpty(); }
  QString profile() const;  // the office's profile
  QString temp() const;     // the office's temporary folder (TMPDIR)
  QString root() const { return m_root; }

  // Whether an office of the profile still runs (it answers on its pipe,
  // also while it is stopped). One that was just killed is given graceMs to
  // stop answering.
  bool officeRuns(int graceMs = 0) const;
  // What ended offices left goes: their temporary files, their pipes'
  // sockets and their earlier profiles; with freshProfile the current
  // profile too (it may be half written), so that the next office starts on
  // a new one. While an office works in the current profile, the next one
  // is given a new profile; nothing an office still uses goes. Right after
  // an office ended, ended is true: its pipe is given a moment to close.
  void clearAfterOffice(bool freshProfile, bool ended = false);

  // Removes the folders of ended runs of this user on which no office works.
  static void clearEndedRuns();

private:
  ConversionFolder();
  QString m_root;
  int m_profile = 0;  // the number of the current profile
  int m_hold = -1;  // the open lock file that says the run lives
};
