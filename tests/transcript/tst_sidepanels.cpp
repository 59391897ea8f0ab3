// The strips beside the transcript text: each toggle turns its side over.
#include "transcript/core/SidePanels.h"

#include <QtTest>

class TstSidePanels : public QObject {
  Q_OBJECT

private slots:
  void leftStrip_data() {
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("next");
    QTest::newRow("shown → hidden") << "<<" << ">>";
    QTest::newRow("hidden → shown") << ">>" << "<<";
    QTest::newRow("any other caption") << "" << ">>";
  }
  void leftStrip() {
    QFETCH(QString, caption);
    QFETCH(QString, next);
    QCOMPARE(ToggledLeftStripCaption(caption), next);
  }

  void rightStrip_data() {
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("next");
    QTest::addColumn<int>("width");
    QTest::newRow("shown → hidden") << ">>" << "<<" << 12;
    QTest::newRow("hidden → shown") << "<<" << ">>" << 287;
    QTest::newRow("any other caption") << "x" << ">>" << 287;
  }
  void rightStrip() {
    QFETCH(QString, caption);
    QFETCH(QString, next);
    QFETCH(int, width);
    const RightStripState s = ToggledRightStrip(caption);
    QCOMPARE(s.caption, next);
    QCOMPARE(s.panelWidth, width);
  }

  // F5 turns each side over by itself: twice restores, one side hidden swaps.
  void fullScreenTwiceRestores() {
    QString left = "<<", right = ">>";
    for (int i = 0; i < 2; ++i) {
      left = ToggledLeftStripCaption(left);
      right = ToggledRightStrip(right).caption;
    }
    QCOMPARE(left, QString("<<"));
    QCOMPARE(right, QString(">>"));
    left = ToggledLeftStripCaption(left);  // strip click hides the left side
    left = ToggledLeftStripCaption(left);  // F5
    right = ToggledRightStrip(right).caption;
    QCOMPARE(left, QString("<<"));
    QCOMPARE(right, QString("<<"));
  }

  // The side panels by window width: full from the design's 1366 pixels up,
  // each side giving up its share below, never under its least width.
  void widthsByWindow_data() {
    QTest::addColumn<int>("window");
    QTest::addColumn<int>("left");
    QTest::addColumn<int>("right");
    QTest::newRow("1920") << 1920 << 390 << 287;
    QTest::newRow("1366") << 1366 << 390 << 287;
    QTest::newRow("1300") << 1300 << 352 << 260;
    QTest::newRow("1024") << 1024 << 340 << 200;
    QTest::newRow("800") << 800 << 340 << 200;
  }
  void widthsByWindow() {
    QFETCH(int, window);
    QFETCH(int, left);
    QFETCH(int, right);
    const SidePanelWidths w = SidePanelWidthsFor(window);
    QCOMPARE(w.left, left);
    QCOMPARE(w.right, right);
  }
};

QTEST_MAIN(TstSidePanels)
#include "tst_sidepanels.moc"
