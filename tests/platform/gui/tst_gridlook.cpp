// The grids' shared look: columns filling the width in their proportions, and
// the find dialog's search (order, wrapping, case) driving the current row.
#include "platform/core/RecordSetModel.h"
#include "platform/gui/GridFind.h"
#include "platform/gui/GridLook.h"
#include "platform/gui/MessageGate.h"

#include <QApplication>
#include <QCheckBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QShortcut>
#include <QTableView>
#include <QtTest>

namespace {
// 张三 is a whole cell at (1,1) and part of the cell at (2,2), and "Note" at (0,2) differs from
// "note" at (1,2) only in case, which the find rows rely on.
db::RecordSet sample() {
  return db::RecordSet({"YHBH", "YHMC", "BZ"}, {{"admin", "系统管理员", "Note"},
                                                {"001", "张三", "note"},
                                                {"002", "李四", "张三的同事"}});
}
} // namespace

class TestGridLook : public QObject {
  Q_OBJECT
private slots:
  // In test mode message boxes are recorded rather than shown, so the find dialog's "not found"
  // message can be read back from gate::last.
  void initTestCase() { gate::setTestMode(true); }
  void findCell_data();
  void findCell();
  void findDialogMovesCurrentRow();
  void columnsFillWidthByWeight();
};

// A row gives the start cell and the expected hit, with -1 for no hit. The search begins after the
// start cell and wraps: from (2,2) nothing follows, so 张三 is found again at (1,1).
void TestGridLook::findCell_data() {
  QTest::addColumn<int>("fromRow");
  QTest::addColumn<int>("fromCol");
  QTest::addColumn<QString>("text");
  QTest::addColumn<bool>("caseSensitive");
  QTest::addColumn<int>("row");
  QTest::addColumn<int>("col");
  QTest::newRow("from nothing: first match") << -1 << -1 << "张三" << false << 1 << 1;
  QTest::newRow("after the current cell") << 1 << 1 << "张三" << false << 2 << 2;
  QTest::newRow("wraps round") << 2 << 2 << "张三" << false << 1 << 1;
  // Only (0,1) contains 管理员, so a search from it comes all the way round to the start cell.
  QTest::newRow("only itself matches") << 0 << 1 << "管理员" << false << 0 << 1;
  // From (0,2), "NOTE" ignoring case skips the start cell itself and first matches (1,2).
  QTest::newRow("case-insensitive") << 0 << 2 << "NOTE" << false << 1 << 2;
  QTest::newRow("case-sensitive") << 0 << 2 << "note" << true << 1 << 2;
  // With case, "Note" matches only (0,2), so the wrap ends on the start cell.
  QTest::newRow("case-sensitive wraps to itself") << 0 << 2 << "Note" << true << 0 << 2;
  QTest::newRow("no match") << 0 << 0 << "王五" << false << -1 << -1;
  // Empty text finds nothing rather than matching every cell.
  QTest::newRow("empty text") << 0 << 0 << "" << false << -1 << -1;
}

void TestGridLook::findCell() {
  QFETCH(int, fromRow);
  QFETCH(int, fromCol);
  QFETCH(QString, text);
  QFETCH(bool, caseSensitive);
  QFETCH(int, row);
  QFETCH(int, col);
  db::RecordSetModel model;
  model.setRecordSet(sample());
  // An invalid start index makes the search begin at the top, so the first match is (1,1).
  const QModelIndex from = fromRow < 0 ? QModelIndex() : model.index(fromRow, fromCol);
  const QModelIndex hit =
      grid::findCell(&model, from, text, caseSensitive ? Qt::CaseSensitive : Qt::CaseInsensitive);
  QCOMPARE(hit.isValid() ? hit.row() : -1, row);
  QCOMPARE(hit.isValid() ? hit.column() : -1, col);
}

void TestGridLook::findDialogMovesCurrentRow() {
  db::RecordSetModel model;
  model.setRecordSet(sample());
  QTableView view;
  view.setModel(&model);
  // applyGridLook must create a shortcut child named GridFindShortcut on the standard Find key.
  grid::applyGridLook(&view);
  QVERIFY(view.findChild<QShortcut *>("GridFindShortcut"));
  QCOMPARE(view.findChild<QShortcut *>("GridFindShortcut")->key(), QKeySequence(QKeySequence::Find));

  grid::GridFindDialog *dialog = grid::openFindDialog(&view);
  QVERIFY(dialog && dialog->isVisible());
  // A second call returns the dialog that is already open instead of creating another.
  QCOMPARE(grid::openFindDialog(&view), dialog);  // one per grid
  dialog->edtFind->setText("张三");
  dialog->btnFindNext->click();
  QCOMPARE(view.currentIndex().row(), 1);
  QCOMPARE(view.selectionModel()->selectedRows().value(0).row(), 1);  // the whole row
  dialog->btnFindNext->click();
  QCOMPARE(view.currentIndex().row(), 2);
  // Successful finds record no message.
  QVERIFY(gate::shown().isEmpty());
  dialog->edtFind->setText("王五");
  // A failed find returns false, leaves the current row where it was and records a message quoting
  // the text.
  QVERIFY(!dialog->findNext());
  QCOMPARE(view.currentIndex().row(), 2);
  QCOMPARE(gate::last().text, QStringLiteral("找不到“王五”"));
}

void TestGridLook::columnsFillWidthByWeight() {
  db::RecordSetModel model;
  model.setRecordSet(sample());
  QTableView view;
  view.setModel(&model);
  grid::applyGridLook(&view);
  view.resize(400, 200);
  view.show();
  QVERIFY(QTest::qWaitForWindowExposed(&view));
  QHeaderView *h = view.horizontalHeader();
  auto sum = [&] { return h->sectionSize(0) + h->sectionSize(1) + h->sectionSize(2); };
  // The three sections together must take the viewport width exactly, leaving no empty strip.
  QCOMPARE(sum(), view.viewport()->width());
  // With no weights set, the columns share the width equally, within a pixel.
  QVERIFY(qAbs(h->sectionSize(0) - h->sectionSize(1)) <= 1);  // equal without weights

  grid::setColumnWeights(&view, {60, 80, 60});
  QCOMPARE(sum(), view.viewport()->width());
  // The weights 60:80 want size1/size0 = 80/60. It is cross-multiplied to avoid division, and the
  // tolerance of 80 allows one pixel of rounding in section 0.
  QVERIFY(qAbs(h->sectionSize(1) * 60 - h->sectionSize(0) * 80) <= 80);

  view.resize(700, 200);
  // The relayout after a resize arrives through events, so QTRY polls until the widths sum up
  // again.
  QTRY_COMPARE(sum(), view.viewport()->width());
  QVERIFY(qAbs(h->sectionSize(1) * 60 - h->sectionSize(0) * 80) <= 80);
  QCOMPARE(view.font().pointSize(), 8);
  QCOMPARE(view.editTriggers(), QAbstractItemView::NoEditTriggers);
}

QTEST_MAIN(TestGridLook)
#include "tst_gridlook.moc"
