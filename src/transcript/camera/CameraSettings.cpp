/*
 * Builds one form row for each camera control, with a check box, list or slider chosen by its
 * kind. Each editor sends its changes to the camera through the Apply callback at once. Each also
 * leaves a resetter closure, and the default button runs those closures in the order the rows were
 * built.
 */
#include "transcript/camera/CameraSettings.h"

#include "ui_CameraSettings.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QSlider>

TfrmCameraSettings::TfrmCameraSettings(const std::vector<video::Control> &controls, Apply apply,
                                       QWidget *parent)
    : QDialog(parent), ui(new Ui::TfrmCameraSettings), m_apply(std::move(apply)) {
  ui->setupUi(this);
  for (const video::Control &c : controls) {
    // The id is copied so the change lambdas hold a plain number rather than the whole control.
    const unsigned id = c.id;
    QWidget *editor = nullptr;
    switch (c.kind) {
    case video::Control::Boolean: {
      auto *box = new QCheckBox(ui->controlsPanel);
      box->setChecked(c.value != 0);
      connect(box, &QCheckBox::toggled, this, [this, id](bool on) { m_apply(id, on ? 1 : 0); });
      // The reset only sets the check; toggled, which fires only when the state really changes,
      // then carries the default to the camera.
      m_resetters.push_back([box, c] { box->setChecked(c.defaultValue != 0); });
      editor = box;
      break;
    }
    case video::Control::Menu: {
      auto *list = new QComboBox(ui->controlsPanel);
      for (const auto &[value, name] : c.menu) list->addItem(name, value);
      // When the current value is not among the menu's values, findData gives -1 and no entry is
      // selected.
      list->setCurrentIndex(list->findData(c.value));
      connect(list, &QComboBox::activated, this, [this, id, list] { m_apply(id, list->currentData().toInt()); });
      // QComboBox::activated fires only on a choice by the user, not on setCurrentIndex, so this
      // resetter calls m_apply itself, while the other two rely on their change signals.
      m_resetters.push_back([this, list, c] {
        list->setCurrentIndex(list->findData(c.defaultValue));
        m_apply(c.id, c.defaultValue);
      });
      editor = list;
      break;
    }
    case video::Control::Integer: {
      auto *row = new QWidget(ui->controlsPanel);
      auto *layout = new QHBoxLayout(row);
      layout->setContentsMargins(0, 0, 0, 0);
      auto *slider = new QSlider(Qt::Horizontal, row);
      auto *number = new QLabel(QString::number(c.value), row);
      number->setMinimumWidth(40);
      // The range is set before the value; set the other way, a value outside QSlider's default
      // 0..99 would be clamped.
      slider->setRange(c.minimum, c.maximum);
      slider->setSingleStep(c.step);
      slider->setValue(c.value);
      layout->addWidget(slider);
      layout->addWidget(number);
      connect(slider, &QSlider::valueChanged, this, [this, id, number](int value) {
        number->setNum(value);
        m_apply(id, value);
      });
      // setValue emits valueChanged only when the value differs, and that updates the label and
      // the camera.
      m_resetters.push_back([slider, c] { slider->setValue(c.defaultValue); });
      editor = row;
      break;
    }
    }
    ui->controlsLayout->addRow(c.name + QLatin1Char(':'), editor);
  }
  connect(ui->btnDefault, &QPushButton::clicked, this, &TfrmCameraSettings::btnDefaultClick);
  connect(ui->btnclose, &QPushButton::clicked, this, &QDialog::accept);
}

TfrmCameraSettings::~TfrmCameraSettings() { delete ui; }

void TfrmCameraSettings::btnDefaultClick() {
  for (const auto &reset : m_resetters) reset();
}
