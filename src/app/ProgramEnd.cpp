#include "app/ProgramEnd.h"

#include "platform/wordproc/WordProcessor.h"

#include <QApplication>
#include <QLabel>
#include <QScreen>
#include <QTimer>

void EndProgram() {
  // The windows were hidden when the program was ended; the window system
  // learns it now, not once the office has answered.
  for (QWidget *w : QApplication::topLevelWidgets()) w->hide();
  QGuiApplication::sync();
  // An office that hangs is waited for up to its answer limit before it is
  // ended: the user is told what the program still does. A quick end shows
  // nothing.
  QLabel notice(QStringLiteral("正在关闭LibreOffice，请稍候……"));
  notice.setObjectName(QStringLiteral("officeEndNotice"));
  notice.setWindowTitle(QStringLiteral("Tarvelon"));
  notice.setWindowFlags(Qt::Dialog | Qt::WindowStaysOnTopHint | Qt::WindowTitleHint);
  notice.setAlignment(Qt::AlignCenter);
  notice.setMargin(24);
  QTimer later;
  later.setSingleShot(true);
  QObject::connect(&later, &QTimer::timeout, &notice, [&notice] {
    notice.adjustSize();
    if (const QScreen *screen = QGuiApplication::primaryScreen())
      notice.move(screen->availableGeometry().center() - notice.rect().center());
    notice.show();
  });
  later.start(300);
  wordproc::ShutdownOffice();
}
