// Every command of the main window opens its own window, in the program as
// it is put together: child windows in the frame, dialogs run over it. Every
// child window leaves the frame without a trace, Esc in one of its open
// drop-downs closes the drop-down alone, its buttons answer their access keys,
// and the widest ones fit a 1024 x 768 screen.
#include "records/Register.h"
#include "records/petition/Register.h"
#include "support/frame/FrameSession.h"
#include "support/gui/GuiDriver.h"
#include "support/gui/GuiTestCase.h"
#include "transcript/Register.h"

#include "platform/gui/MessageGate.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QDialog>
#include <QLineEdit>
#include <QScrollBar>
#include <QSignalSpy>
#include <QStyle>
#include <QStyleOptionTitleBar>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QToolBar>
#include <QToolButton>
#include <QPointer>
#include <QtTest>

namespace {

// Clicks the command where the user reaches it: its tool button, or its entry
// in the drop-down menu of the menu bar.
void clickCommand(TfrmMain &frame, QAction *action) {
  for (QObject *o : action->associatedObjects()) {
    if (auto *bar = qobject_cast<QToolBar *>(o)) {
      QWidget *button = bar->widgetForAction(action);
      QVERIFY(button && button->isVisible());
      QTest::mouseClick(button, Qt::LeftButton);
      return;
    }
  }
  for (QObject *o : action->associatedObjects()) {
    if (auto *menu = qobject_cast<QMenu *>(o)) {
      menu->popup(frame.mapToGlobal(QPoint(0, 0)));
      QVERIFY(QTest::qWaitForWindowExposed(menu));
      const QRect entry = menu->actionGeometry(action);
      QVERIFY(!entry.isEmpty());
      QTest::mouseClick(menu, Qt::LeftButton, {}, entry.center());
      return;
    }
  }
  QFAIL(qPrintable("no button or menu entry for " + action->objectName()));
}

void registerEverything() {
  RegisterTranscriptWindows();
  RegisterRecordWindows();
  RegisterPetitionWindow();
}

// Opens a child window through its command, in the frame of the program as
// it is put together; returns its sub-window (null when it did not open).
QMdiSubWindow *openChild(TfrmMain &frame, const QString &command) {
  registerEverything();
  auto *action = frame.findChild<QAction *>(command);
  if (!action || !QTest::qWaitForWindowActive(&frame)) return nullptr;
  clickCommand(frame, action);
  QMdiSubWindow *sub = frame.mdiArea()->activeSubWindow();
  return sub && sub->widget() ? sub : nullptr;
}

// Where the close box of a sub-window's caption lies, as the sub-window's
// style draws it.
QPoint closeBoxOf(QMdiSubWindow *sub) {
  QStyleOptionTitleBar opt;
  opt.initFrom(sub);
  opt.text = sub->windowTitle();
  opt.titleBarFlags = sub->windowFlags();
  opt.titleBarState = sub->windowState() | Qt::WindowActive;
  opt.state |= QStyle::State_Active;
  opt.subControls = QStyle::SC_All;
  const int border = sub->style()->pixelMetric(QStyle::PM_MdiSubWindowFrameWidth, nullptr, sub);
  const int height = sub->style()->pixelMetric(QStyle::PM_TitleBarHeight, &opt, sub);
  opt.rect = QRect(border, border, sub->width() - 2 * border, height);
  return sub->style()->subControlRect(QStyle::CC_TitleBar, &opt, QStyle::SC_TitleBarCloseButton, sub).center();
}

// The key goes where the window system sends it: the focused control.
QWidget *keyTarget(QMdiSubWindow *sub) {
  QWidget *focus = QApplication::focusWidget();
  return focus ? focus : sub->widget();
}

// The list opened through its command, then the editor through the list's
// 新建(&N); the editor (null when it did not come to the front).
QWidget *editorFromList(TfrmMain &frame, QMdiSubWindow **list) {
  *list = openChild(frame, QStringLiteral("actXWBL"));
  if (!*list) return nullptr;
  QTest::keyClick(keyTarget(*list), Qt::Key_N, Qt::AltModifier);
  QWidget *editor = nullptr;
  const bool came = QTest::qWaitFor([&] { return (editor = QApplication::activeWindow()) && editor != &frame; });
  return came ? editor : nullptr;
}

// A widget's rectangle in the frame's coordinates.
QRect inFrame(const QWidget *w, const TfrmMain &frame) {
  return QRect(w->mapTo(&frame, QPoint(0, 0)), w->size());
}

} // namespace

class TestMainCommands : public GuiTestCase {
  Q_OBJECT
private slots:
  void commandOpensItsWindow_data() {
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("window");
    QTest::addColumn<bool>("dialog");
    QTest::newRow("询问笔录 (menu)") << "actXWBL" << "TfrmSearchTHDX" << false;
    QTest::newRow("询问笔录 (tool bar)") << "tbBill" << "TfrmSearchTHDX" << false;
    QTest::newRow("呈请文书 (menu)") << "A_CQBG" << "TfrmCQBG" << false;
    QTest::newRow("呈请文书 (tool bar)") << "ToolButton1" << "TfrmCQBG" << false;
    QTest::newRow("模板管理 (menu)") << "A_MBGL" << "TfrmMBSZ" << false;
    QTest::newRow("模板管理 (tool bar)") << "tbSearchTax" << "TfrmMBSZ" << false;
    QTest::newRow("空白笔录 (menu)") << "actKBBL" << "TfrmKBBL" << false;
    QTest::newRow("空白笔录 (tool bar)") << "ToolButton2" << "TfrmKBBL" << false;
    QTest::newRow("法规查询") << "tbFLCX" << "TfrmFLCX" << false;
    QTest::newRow("单位设置") << "A_DWSZ" << "TfrmSysDWSZ" << false;
    QTest::newRow("用户管理") << "A_YHGL" << "TfrmUser" << false;
    QTest::newRow("修改密码") << "tbEditPassword" << "TfrmEditPass" << true;
    QTest::newRow("关于") << "actAbout" << "TfrmAbout" << true;
    QTest::newRow("锁定") << "tbLock" << "TfrmLock" << true;
  }
  void commandOpensItsWindow() {
    QFETCH(QString, command);
    QFETCH(QString, window);
    QFETCH(bool, dialog);
    FrameSession session(QSize(1366, 768));
    RegisterTranscriptWindows();
    RegisterRecordWindows();
    RegisterPetitionWindow();
    QVERIFY(QTest::qWaitForWindowExposed(&session.frame));
    auto *action = session.frame.findChild<QAction *>(command);
    QVERIFY(action);

    QString shown;
    if (dialog)
      whenModal([&shown](QWidget *modal) {
        shown = QString::fromLatin1(modal->metaObject()->className());
        qobject_cast<QDialog *>(modal)->done(QDialog::Rejected);
      });
    clickCommand(session.frame, action);
    if (!dialog) {
      QMdiSubWindow *sub = session.frame.mdiArea()->activeSubWindow();
      QVERIFY(sub && sub->widget());
      shown = QString::fromLatin1(sub->widget()->metaObject()->className());
      QCOMPARE(session.frame.mdiArea()->subWindowList().size(), 1);
    }
    QTRY_COMPARE(shown, window);
  }

  // Whichever way the user leaves a child window, the frame keeps nothing of
  // it, and the command opens it afresh.
  void leavingLeavesNoFrame_data() {
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("way");  // a button's name, "Esc" or "close box"
    const struct {
      const char *name, *command, *exitButton;
    } windows[] = {
        {"询问笔录", "actXWBL", "Button3"}, {"呈请文书", "A_CQBG", "btnexit"},
        {"模板管理", "A_MBGL", "btnExit"},  {"空白笔录", "actKBBL", "btnExit"},
        {"法规查询", "tbFLCX", "btnExit"},  {"单位设置", "A_DWSZ", "btnCancel"},
        {"用户管理", "A_YHGL", "TbtnExit"},
    };
    for (const auto &w : windows) {
      QTest::newRow(qPrintable(QStringLiteral("%1 退出").arg(QString::fromUtf8(w.name))))
          << w.command << w.exitButton;
      QTest::newRow(qPrintable(QStringLiteral("%1 Esc").arg(QString::fromUtf8(w.name)))) << w.command << "Esc";
      QTest::newRow(qPrintable(QStringLiteral("%1 close box").arg(QString::fromUtf8(w.name))))
          << w.command << "close box";
    }
  }
  void leavingLeavesNoFrame() {
    QFETCH(QString, command);
    QFETCH(QString, way);
    FrameSession session(QSize(1366, 768));
    QMdiArea *area = session.frame.mdiArea();

    for (int round = 0; round < 2; ++round) {
      QPointer<QMdiSubWindow> sub = openChild(session.frame, command);
      QVERIFY(sub);
      QCOMPARE(area->subWindowList().size(), 1);
      if (way == QLatin1String("Esc")) {
        QTest::keyClick(keyTarget(sub), Qt::Key_Escape);
      } else if (way == QLatin1String("close box")) {
        const QPoint box = closeBoxOf(sub);
        // The mouse comes from inside the window onto the box.
        QTest::mouseMove(sub, sub->rect().center());
        QTest::mouseMove(sub, box);
        QTest::mouseClick(sub, Qt::LeftButton, {}, box);
      } else {
        auto *button = sub->widget()->findChild<QAbstractButton *>(way);
        QVERIFY(button && button->isVisible());
        QTest::mouseClick(button, Qt::LeftButton);
      }
      QTRY_VERIFY(!sub);
      QCOMPARE(area->subWindowList().size(), 0);
    }
    QVERIFY(gate::shown().isEmpty());
  }

  // Esc in an open drop-down (a list, a date field's calendar) closes the
  // drop-down alone: the window stays with what the user typed and chose; a
  // second Esc closes the window.
  void escapeClosesOnlyTheOpenDropDown_data() {
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("dropDown");  // a list, or a date field with its check box
    QTest::addColumn<QString>("field");     // a line field typed into first
    QTest::addColumn<QString>("typed");
    const struct {
      const char *name, *command, *field, *typed;
      QStringList dropDowns;
    } windows[] = {
        {"询问笔录", "actXWBL", "edtAJMC", "张三盗窃", {"dtPk_B", "dtPk_E", "cmbTHLX", "cmbXB"}},
        {"呈请文书", "A_CQBG", "edtAJMC", "李四诈骗", {"dtPk_B", "dtPk_E", "cmbTHLX", "cmbXB"}},
        {"空白笔录", "actKBBL", "edttk", "7", {"cmbTHLX"}},
        {"法规查询", "tbFLCX", "edtWhere", "盗窃", {"cmbFLLB"}},
    };
    for (const auto &w : windows)
      for (const QString &d : w.dropDowns)
        QTest::newRow(qPrintable(QStringLiteral("%1 %2").arg(QString::fromUtf8(w.name), d)))
            << w.command << d << w.field << QString::fromUtf8(w.typed);
  }
  void escapeClosesOnlyTheOpenDropDown() {
    QFETCH(QString, command);
    QFETCH(QString, dropDown);
    QFETCH(QString, field);
    QFETCH(QString, typed);
    FrameSession session(QSize(1366, 768));
    QPointer<QMdiSubWindow> sub = openChild(session.frame, command);
    QVERIFY(sub);
    QWidget *form = sub->widget();

    auto *edit = form->findChild<QLineEdit *>(field);
    QVERIFY(edit && edit->isVisible());
    QTest::mouseClick(edit, Qt::LeftButton);
    QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
    typeText(edit, typed);

    // The list opens on a click anywhere on it, the calendar on its arrow.
    auto *box = form->findChild<QWidget *>(dropDown);
    QVERIFY(box && box->isVisible());
    auto *combo = qobject_cast<QComboBox *>(box);
    auto *date = box->findChild<QDateEdit *>();
    QVERIFY(combo || date);
    const QString shown = combo ? combo->currentText() : date->text();
    if (combo)
      QTest::mouseClick(combo, Qt::LeftButton);
    else
      QTest::mouseClick(date, Qt::LeftButton, {}, QPoint(date->width() - 6, date->height() / 2));
    QTRY_VERIFY(QApplication::activePopupWidget());
    QPointer<QWidget> popup = QApplication::activePopupWidget();
    QVERIFY(popup->isVisible());

    // The key goes where the keyboard sends it: the control with the focus,
    // inside the open drop-down, once the drop-down has the keyboard.
    QTRY_COMPARE(QGuiApplication::focusWindow(), popup->windowHandle());
    QWidget *focus = QApplication::focusWidget();
    QVERIFY(focus);
    QCOMPARE(focus->window(), popup.data());
    QTest::keyClick(focus, Qt::Key_Escape);
    QTRY_VERIFY(!popup || !popup->isVisible());
    QVERIFY(!QApplication::activePopupWidget());
    QTRY_COMPARE(QApplication::activeWindow(), &session.frame);
    QVERIFY(sub && sub->isVisible());
    QCOMPARE(edit->text(), typed);
    QCOMPARE(combo ? combo->currentText() : date->text(), shown);
    QVERIFY(gate::shown().isEmpty());

    QTest::keyClick(keyTarget(sub), Qt::Key_Escape);
    QTRY_VERIFY(!sub);
    QCOMPARE(session.frame.mdiArea()->subWindowList().size(), 0);
  }

  // Alt and a button's underlined letter, pressed in the window the user
  // works in, press that button, also where the frame's menu bar has a title
  // with the same letter.
  void accessKeysPressTheirButtons_data() {
    QTest::addColumn<QString>("command");
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("button");
    QTest::addColumn<int>("after");  // 0: the window stays, 1: it closes, 2: the program ends
    QTest::newRow("询问笔录 查询(&R)") << "actXWBL" << int(Qt::Key_R) << "btnSearch" << 0;
    QTest::newRow("询问笔录 取消(&C)") << "actXWBL" << int(Qt::Key_C) << "btnCancel" << 0;
    QTest::newRow("询问笔录 再次询问(&V)") << "actXWBL" << int(Qt::Key_V) << "btnViewVeh" << 0;
    QTest::newRow("询问笔录 修改(&M)") << "actXWBL" << int(Qt::Key_M) << "Button2" << 0;
    QTest::newRow("询问笔录 删除(&D)") << "actXWBL" << int(Qt::Key_D) << "btnDelete" << 0;
    QTest::newRow("询问笔录 退出(&X)") << "actXWBL" << int(Qt::Key_X) << "Button3" << 1;
    QTest::newRow("呈请文书 查询(&R)") << "A_CQBG" << int(Qt::Key_R) << "btnSearch" << 0;
    QTest::newRow("呈请文书 取消(&C)") << "A_CQBG" << int(Qt::Key_C) << "btnCancel" << 0;
    QTest::newRow("呈请文书 退出(&Q)") << "A_CQBG" << int(Qt::Key_Q) << "Button3" << 1;
    QTest::newRow("单位设置 保存(&S)") << "A_DWSZ" << int(Qt::Key_S) << "btnSave" << 2;
    QTest::newRow("单位设置 退出(&Q)") << "A_DWSZ" << int(Qt::Key_Q) << "btnCancel" << 1;
    QTest::newRow("用户管理 增加&N") << "A_YHGL" << int(Qt::Key_N) << "TbtnAdd" << 0;
    QTest::newRow("用户管理 修改&E") << "A_YHGL" << int(Qt::Key_E) << "TbtnEdit" << 0;
    QTest::newRow("用户管理 删除&D") << "A_YHGL" << int(Qt::Key_D) << "TbtnDelete" << 0;
    QTest::newRow("用户管理 退出&Q") << "A_YHGL" << int(Qt::Key_Q) << "TbtnExit" << 1;
  }
  void accessKeysPressTheirButtons() {
    QFETCH(QString, command);
    QFETCH(int, key);
    QFETCH(QString, button);
    QFETCH(int, after);
    FrameSession session(QSize(1366, 768));
    QPointer<QMdiSubWindow> sub = openChild(session.frame, command);
    QVERIFY(sub);
    auto *target = sub->widget()->findChild<QAbstractButton *>(button);
    QVERIFY(target);
    QSignalSpy clicked(target, &QAbstractButton::clicked);
    gate::queueAnswer(QMessageBox::No);  // a question (delete?) is declined
    // An edit box with the focus takes no letter from the key.
    QPointer<QLineEdit> edit = qobject_cast<QLineEdit *>(keyTarget(sub));
    const QString typed = edit ? edit->text() : QString();
    QTest::keyClick(keyTarget(sub), Qt::Key(key), Qt::AltModifier);
    QTRY_COMPARE(clicked.size(), 1);
    if (edit) QCOMPARE(edit->text(), typed);
    if (after == 2) {
      QCOMPARE(gate::last().text, QStringLiteral("保存成功！系统将关闭，关闭后请重新登录系统!"));
    } else if (after == 1) {
      QTRY_VERIFY(!sub);
    } else {
      QVERIFY(sub && sub->isVisible());
    }
  }

  // The editor, opened from the list by its access key, answers its own.
  void editorAccessKeys_data() {
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("button");
    QTest::newRow("保存(&S)") << int(Qt::Key_S) << "btnSave";
    QTest::newRow("退出(&X)") << int(Qt::Key_X) << "btnEXIT";
  }
  void editorAccessKeys() {
    QFETCH(int, key);
    QFETCH(QString, button);
    FrameSession session(QSize(1366, 768));
    QMdiSubWindow *sub = nullptr;
    QWidget *editor = editorFromList(session.frame, &sub);
    QVERIFY(editor);
    QCOMPARE(editor->metaObject()->className(), "TfrmXWBL");
    auto *target = editor->findChild<QAbstractButton *>(button);
    QVERIFY(target);
    QSignalSpy clicked(target, &QAbstractButton::clicked);
    gate::queueAnswer(QMessageBox::No);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key(key), Qt::AltModifier);
    QTRY_COMPARE(clicked.size(), 1);
    QPointer<QWidget> open(editor);
    delete open;
  }

  // With the editor open (a window of its own that the list owns), the keys
  // pressed in the list are the list's: Alt+X is its 退出(&X), which refuses
  // while the editor shows, and Alt+S presses nothing of the editor's.
  void listKeepsItsKeysBesideTheEditor_data() {
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("editorButton");
    QTest::addColumn<int>("listExits");  // presses of the list's 退出(&X)
    QTest::newRow("Alt+X") << int(Qt::Key_X) << "btnEXIT" << 1;
    QTest::newRow("Alt+S") << int(Qt::Key_S) << "btnSave" << 0;
  }
  void listKeepsItsKeysBesideTheEditor() {
    QFETCH(int, key);
    QFETCH(QString, editorButton);
    QFETCH(int, listExits);
    FrameSession session(QSize(1366, 768));
    QMdiSubWindow *sub = nullptr;
    QWidget *editor = editorFromList(session.frame, &sub);
    QVERIFY(editor);
    QSignalSpy editorPressed(editor->findChild<QAbstractButton *>(editorButton), &QAbstractButton::pressed);
    QSignalSpy listExit(sub->widget()->findChild<QAbstractButton *>("Button3"), &QAbstractButton::pressed);
    // The user puts the editor aside and goes back to the list.
    editor->showMinimized();
    QVERIFY(editor->isVisible());
    session.frame.activateWindow();
    QTRY_COMPARE(QApplication::activeWindow(), &session.frame);
    sub->widget()->findChild<QWidget *>("edtAJMC")->setFocus();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key(key), Qt::AltModifier);
    // A button shows itself pressed at once and clicks a moment later.
    QCOMPARE(listExit.size(), listExits);
    QCOMPARE(editorPressed.size(), 0);
    if (listExits) QTRY_COMPARE(gate::last().text, QStringLiteral("请先关闭询问笔录窗口！"));
    QVERIFY(sub->isVisible());
    delete editor;
  }

  // At 1024 x 768 the two widest windows take the frame's width: every
  // button lies inside the frame's area, the area needs no scroll bar, and
  // the grid scrolls its own rows. At 1366 x 768 they keep their own size.
  void widestWindowsFitTheScreen_data() {
    QTest::addColumn<QString>("command");
    QTest::addColumn<QSize>("screen");
    QTest::addColumn<QSize>("size");  // the form's size; 0 wide: the area's width less the frame
    QTest::newRow("询问笔录 1366") << "actXWBL" << QSize(1366, 768) << QSize(1252, 533);
    QTest::newRow("呈请文书 1366") << "A_CQBG" << QSize(1366, 768) << QSize(1108, 576);
    QTest::newRow("询问笔录 1024") << "actXWBL" << QSize(1024, 768) << QSize(0, 533);
    QTest::newRow("呈请文书 1024") << "A_CQBG" << QSize(1024, 768) << QSize(0, 576);
  }
  void widestWindowsFitTheScreen() {
    QFETCH(QString, command);
    QFETCH(QSize, screen);
    QFETCH(QSize, size);
    FrameSession session(screen);
    QMdiSubWindow *sub = openChild(session.frame, command);
    QVERIFY(sub);
    QWidget *form = sub->widget();
    QMdiArea *area = session.frame.mdiArea();
    const QRect shown = inFrame(area->viewport(), session.frame);
    QVERIFY(shown.right() < screen.width());
    if (size.width() == 0) {
      QVERIFY(form->width() < 1024);
      // The whole width the area shows, less the sub-window's borders.
      QCOMPARE(sub->width(), area->viewport()->width());
    } else {
      QCOMPARE(form->width(), size.width());
    }
    QCOMPARE(form->height(), size.height());
    QVERIFY(shown.contains(inFrame(sub, session.frame)));
    QVERIFY(!area->horizontalScrollBar()->isVisible());
    QVERIFY(!area->verticalScrollBar()->isVisible());
    const auto buttons = form->findChildren<QAbstractButton *>();
    int seen = 0;
    for (QAbstractButton *b : buttons) {
      if (!b->isVisible() || b->objectName().isEmpty()) continue;
      ++seen;
      QVERIFY2(shown.contains(inFrame(b, session.frame)), qPrintable(b->objectName()));
    }
    QVERIFY(seen >= 3);
  }
};

QTEST_MAIN(TestMainCommands)
#include "tst_maincommands.moc"
