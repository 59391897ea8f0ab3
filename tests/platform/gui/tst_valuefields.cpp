// The rules of the value fields on a panel that scrolls: the wheel over a
// field without the focus scrolls the panel and changes nothing, a field
// with the focus takes it, and a list's open drop-down still scrolls with it.
#include "platform/gui/ValueFields.h"
#include "support/gui/GuiDriver.h"

#include <QApplication>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QLineEdit>
#include <QListView>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QTimeEdit>
#include <QVBoxLayout>
#include <QtTest>
#include <memory>

namespace {

QString valueOf(QWidget *w) {
  if (auto *list = qobject_cast<QComboBox *>(w)) return list->currentText();
  return static_cast<QAbstractSpinBox *>(w)->text();
}

} // namespace

class TestValueFields : public QObject {
  Q_OBJECT
  std::unique_ptr<QWidget> m_window;
  QScrollArea *m_panel = nullptr;
  QLineEdit *m_other = nullptr;

  QWidget *field(const QString &kind) {
    return m_panel->widget()->findChild<QWidget *>(kind);
  }

private slots:
  void initTestCase() {
    InstallValueFieldRules();
    InstallValueFieldRules();  // twice does no harm
  }

  void init() {
    m_window = std::make_unique<QWidget>();
    auto *rows = new QVBoxLayout(m_window.get());
    m_other = new QLineEdit;
    rows->addWidget(m_other);
    m_panel = new QScrollArea;
    rows->addWidget(m_panel);
    auto *inner = new QWidget;
    auto *fields = new QVBoxLayout(inner);
    auto *list = new QComboBox;
    list->setObjectName("list");
    list->addItems({"男", "女", "其他"});
    auto *editable = new QComboBox;
    editable->setObjectName("editable list");
    editable->setEditable(true);
    editable->addItems({"专科", "本科", "高中"});
    auto *number = new QSpinBox;
    number->setObjectName("number");
    number->setValue(5);
    auto *date = new QDateEdit(QDate(1980, 5, 7));
    date->setObjectName("date");
    date->setDisplayFormat("yyyy-MM-dd");
    auto *time = new QTimeEdit(QTime(9, 5));
    time->setObjectName("time");
    time->setDisplayFormat("HH:mm");
    for (QWidget *w : std::initializer_list<QWidget *>{list, editable, number, date, time}) {
      fields->addWidget(w);
      fields->addSpacing(150);
    }
    m_panel->setWidget(inner);
    m_window->resize(300, 300);
    m_window->show();
    QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
    m_other->setFocus();
    QTRY_VERIFY(m_other->hasFocus());
    QVERIFY(m_panel->verticalScrollBar()->maximum() > 0);
  }
  void cleanup() { m_window.reset(); }

  void wheel_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("focused");  // the value after a notch with the focus
    QTest::newRow("list") << "list" << "女";
    QTest::newRow("editable list") << "editable list" << "本科";
    QTest::newRow("number") << "number" << "4";
    QTest::newRow("date") << "date" << "1979-05-07";
    QTest::newRow("time") << "time" << "08:05";
  }
  void wheel() {
    QFETCH(QString, kind);
    QFETCH(QString, focused);
    QWidget *w = field(kind);
    m_panel->ensureWidgetVisible(w);
    QScrollBar *bar = m_panel->verticalScrollBar();
    const QString before = valueOf(w);
    const int scrolled = bar->value();
    const int notches = scrolled < bar->maximum() ? -1 : 1;
    QVERIFY(turnWheel(w, w->rect().center(), notches));
    QCOMPARE(valueOf(w), before);
    QVERIFY(!w->hasFocus());
    QVERIFY(m_other->hasFocus());
    QVERIFY(bar->value() != scrolled);

    // Tab brings the focus; a notch towards the user now steps the value.
    w->setFocus(Qt::TabFocusReason);
    QTRY_VERIFY(w->hasFocus());
    m_panel->ensureWidgetVisible(w);
    const int still = bar->value();
    QVERIFY(turnWheel(w, w->rect().center(), -1));
    QCOMPARE(valueOf(w), focused);
    QCOMPARE(bar->value(), still);
  }

  // The open drop-down is a window of its own: its rows scroll with the wheel.
  void openDropDownScrolls() {
    auto *list = static_cast<QComboBox *>(field("list"));
    list->clear();
    for (int i = 0; i < 60; ++i) list->addItem(QString::number(i));
    list->setMaxVisibleItems(5);
    m_panel->ensureWidgetVisible(list);
    list->setFocus(Qt::TabFocusReason);
    list->showPopup();
    auto *rows = qobject_cast<QListView *>(list->view());
    QTRY_VERIFY(rows->isVisible());
    QScrollBar *bar = rows->verticalScrollBar();
    QVERIFY(bar->maximum() > 0);
    const int scrolled = bar->value();
    QVERIFY(turnWheel(rows->viewport(), rows->viewport()->rect().center(), -1));
    QVERIFY(bar->value() > scrolled);
    list->hidePopup();
  }
};

QTEST_MAIN(TestValueFields)
#include "tst_valuefields.moc"
