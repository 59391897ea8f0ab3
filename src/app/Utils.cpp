#include "app/PubTool.h"

#include "platform/text/Gbk.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QFileInfo>
#include <QFontDatabase>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

QString TrimText(const QString &text) {
  qsizetype b = 0;
  qsizetype e = text.size();
  while (b < e && text.at(b).unicode() <= 0x20) ++b;
  while (e > b && text.at(e - 1).unicode() <= 0x20) --e;
  return text.mid(b, e - b);
}

namespace {

// Light blue background of an edit control that cannot be edited.
const QColor ReadOnlyColor(214, 231, 255);

void setBase(QWidget *w, const QColor &color) {
  QPalette p = w->palette();
  p.setColor(QPalette::Base, color);
  w->setPalette(p);
}

QColor windowColor() { return QApplication::palette().color(QPalette::Base); }

void setEditable(QWidget *control, bool on) {
  if (!control) return;
  const QColor color = on ? windowColor() : ReadOnlyColor;
  if (qobject_cast<QDateTimeEdit *>(control) || qobject_cast<QComboBox *>(control)) {
    setBase(control, color);
    control->setEnabled(on);
  } else if (qobject_cast<QCheckBox *>(control)) {
    control->setEnabled(on);
  } else if (auto *edit = qobject_cast<QLineEdit *>(control)) {
    setBase(edit, color);
    edit->setReadOnly(!on);
  } else if (auto *memo = qobject_cast<QPlainTextEdit *>(control)) {
    setBase(memo, color);
    memo->setReadOnly(!on);
  } else if (auto *rich = qobject_cast<QTextEdit *>(control)) {
    setBase(rich, color);
    rich->setReadOnly(!on);
  }
}

} // namespace

void SelectComboItem(QComboBox *combo, const QString &text) {
  if (!combo) return;
  const QString wanted = TrimText(text);
  for (int i = 0; i < combo->count(); ++i) {
    if (TrimText(combo->itemText(i)) == wanted) {
      combo->setCurrentIndex(i);
      return;
    }
  }
}

void EnableEditControl(QWidget *control) { setEditable(control, true); }

void DisableEditControl(QWidget *control) { setEditable(control, false); }

bool FolderExists(const QString &path) {
  return !path.isEmpty() && QFileInfo(path).isDir();
}

bool IsFileInUse(const QString &path) {
  const QFileInfo info(path);
  if (path.isEmpty() || !info.exists() || info.isDir()) return false;
  // There are no share modes here. A file counts as in use when it cannot be
  // opened for reading and writing, or when someone holds a lock on it.
  const QByteArray native = QFile::encodeName(path);
  const int fd = ::open(native.constData(), O_RDWR | O_CLOEXEC);
  if (fd < 0) return true;

  bool inUse = false;
  // An open-file-description lock conflicts with record locks of other
  // processes and of other descriptors of this process, and taking it does
  // not disturb locks this process holds elsewhere.
  struct flock lock {};
  lock.l_type = F_WRLCK;
  lock.l_whence = SEEK_SET;
  lock.l_start = 0;
  lock.l_len = 0;
  if (::fcntl(fd, F_OFD_SETLK, &lock) != 0) {
    if (errno == EACCES || errno == EAGAIN) inUse = true;
  } else {
    lock.l_type = F_UNLCK;
    ::fcntl(fd, F_OFD_SETLK, &lock);
  }
  if (!inUse) {
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
      if (errno == EWOULDBLOCK) inUse = true;
    } else {
      ::flock(fd, LOCK_UN);
    }
  }
  ::close(fd);
  return inUse;
}

bool IsDoubleByteChar(const QString &text) {
  if (text.isEmpty()) return false;
  const qsizetype span = text.at(0).isHighSurrogate() && text.size() > 1 ? 2 : 1;
  const QByteArray bytes = gbk::encode(text.left(span));
  if (bytes.isEmpty()) return false;
  const auto lead = static_cast<unsigned char>(bytes.at(0));
  return lead >= 0x81 && lead <= 0xFE;
}

bool IsChineseFont(const QString &family) {
  return QFontDatabase::writingSystems(family).contains(QFontDatabase::SimplifiedChinese);
}

void SetFormTopMost(QWidget *window, bool on) {
  if (!window) return;
  if (window->windowFlags().testFlag(Qt::WindowStaysOnTopHint) == on) return;
  // Changing a window flag hides the window and may let the window manager
  // place it anew: keep where it is and whether it shows.
  const bool visible = window->isVisible();
  const QRect geometry = window->geometry();
  const Qt::WindowStates states = window->windowState();
  window->setWindowFlag(Qt::WindowStaysOnTopHint, on);
  if (states & (Qt::WindowMaximized | Qt::WindowFullScreen | Qt::WindowMinimized))
    window->setWindowState(states);
  else
    window->setGeometry(geometry);
  if (visible) window->show();
}
