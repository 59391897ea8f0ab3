#include "app/ProgramEnd.h"

#include "platform/wordproc/WordProcessor.h"

#include <QApplication>
#include <QLabel>
#include <QPointer>
#include <QTimer>

void EndProgram(QWidget *mainWindow) {
  // An office that hangs is waited for up to its answer limit before it is
  // ended. Meanwhile the main window stays, closed to the user, and says
  // what the program still does; it is drawn again over the question just
  // answered. A quick end shows nothing of it.
  QPointer<QWidget> shown = mainWindow;
  // A window of its own: a child of the closed main window would be drawn
  // closed too.
  QLabel notice(QStringLiteral("正在关闭LibreOffice，请稍候……"), nullptr,
                Qt::Dialog | Qt::WindowStaysOnTopHint);
  notice.setObjectName(QStringLiteral("officeEndNotice"));
  notice.setWindowTitle(QStringLiteral("Tarvelon"));
  // Framed, as where no window manager draws a frame around it.
  notice.setFrameStyle(QFrame::Panel | QFrame::Raised);
  notice.setLineWidth(2);
  notice.setAlignment(Qt::AlignCenter);
  notice.setMargin(24);
  notice.setMinimumWidth(320);
  QTimer later;
  later.setSingleShot(true);
  QObject::connect(&later, &QTimer::timeout, &notice, [&notice, shown] {
    if (shown) {
      shown->setEnabled(false);
      shown->show();
      notice.adjustSize();
      notice.move(shown->geometry().center() - notice.rect().center());
    }
    notice.show();
  });
  later.start(300);
  wordproc::ShutdownOffice();
  later.stop();
  notice.hide();
  if (shown) shown->hide();
  // The window system learns it now, before the program's last steps.
  QGuiApplication::sync();
}
